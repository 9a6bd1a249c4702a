#pragma once

// The ruler of the text pages, horizontal or vertical, drawn page by page: in the page modes every page
// has its own stretch of ruler in the page colour that counts from 0 at the page's edge, and the gaps
// between pages show the background colour; in the scrolling view the whole ruler is one page.
//
// Marks: the length of one unit on the ruler (points per unit times the zoom) is divided by the unit's
// step-down cycle until marks would come closer than 5 ruler points, and labels are placed every so many
// marks that they stand at least one unit and 50 ruler points apart. Inches at 100%: a mark every 1/8
// inch, a label every inch.
//
// Markers: a horizontal ruler with a marker client shows the paragraph markers of the text the user
// works in (first-line indent, head indent, right indent, tab stops). A marker is dragged with the mouse;
// only the release changes the text, so one drag is one undo step. A press where no marker is makes a
// new left tab stop that follows the mouse and is added where it is let go; a tab stop dragged off the
// ruler (above or below it) disappears and is removed when it is let go, as is a new one let go there.
// The units start as the desktop's measurement units and are chosen from the ruler's context menu.

#include "platform/ui/responder/Responder.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace qvruler {

struct Unit {
    double pointsPerUnit;
    std::vector<double> stepUpCycle;
    std::vector<double> stepDownCycle;
};
// "Inches", "Centimeters", "Points", "Picas"; any other name counts as inches.
Unit unitNamed(const QString& name);
double stepForIndex(int index, const std::vector<double>& stepUpCycle, const std::vector<double>& stepDownCycle);

struct HashSpec {
    double docViewToRulerConversion { 0 }; // ruler length of one unit
    std::vector<double> hashSizeCycle;
    double hashSpacing { 0 };
    double labelInterval { 0 }; // in marks
};
// The marks for a unit whose length on the ruler is `unitLength`.
HashSpec calculateHashSpec(const Unit& unit, double unitLength);

// A paragraph marker on the ruler; `location` is in the ruler's own coordinates, `index` numbers the tab
// stops and `tabType` is a tab stop's alignment (a qv::TextTab::Type: 0 left, 1 right, 2 centre, 3
// decimal).
struct Marker {
    enum Kind { FirstLineIndent,
        HeadIndent,
        TailIndent,
        TabStop };
    Kind kind;
    double location;
    int index { 0 };
    int tabType { 0 };
    friend bool operator==(const Marker&, const Marker&) = default;
};

// Who supplies the markers and takes their changes.
class MarkerClient {
public:
    virtual ~MarkerClient() = default;
    virtual std::vector<Marker> rulerMarkers() const = 0;
    // The user dropped `marker` at `location` (ruler coordinates).
    virtual void rulerDidMoveMarker(const Marker& marker, double location) = 0;
    // The user let a new left tab stop go at `location` (ruler coordinates).
    virtual void rulerDidAddTabStop(double location) = 0;
    // The user dragged the tab stop `marker` off the ruler.
    virtual void rulerDidRemoveMarker(const Marker& marker) = 0;
};

} // namespace qvruler

// A responder for its context menu's "changeRulerUnits" (the item's tag: 1 inches, 2 centimeters, 3
// points, 4 picas).
class QVRulerView : public QWidget, public qv::Responder {
public:
    enum Orientation { Horizontal,
        Vertical };
    static constexpr int Thickness = 22;

    QVRulerView(QAbstractScrollArea& scrollView, Orientation orientation, QWidget* parent = nullptr);

    Orientation orientation() const { return m_orientation; }
    QString measurementUnits() const { return m_units; }
    void setMeasurementUnits(const QString& units);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    static QColor hashMarkColor() { return QColor::fromRgbF(0.4, 0.4, 0.4); }

    const qvruler::HashSpec& hashSpec();
    void invalidateHashMarks();

    // The pages to draw along the ruler, in the ruler's own coordinates (a start and a length each);
    // the ruler asks for them each time it paints.
    struct PageSpan {
        double start;
        double length;
    };
    using PageSpans = std::function<std::vector<PageSpan>()>;
    void setPageSpans(PageSpans spans) { m_pageSpans = std::move(spans); }
    bool isInPageMode() const { return m_pageMode; }
    void setInPageMode(bool pageMode);

    QSize sizeHint() const override;
    bool validateMenuItem(qv::MenuItem& item) override;

    // The units the context menu offers, in order.
    static QStringList unitNames();

    // Paragraph markers (horizontal rulers only); the client is not owned.
    void setMarkerClient(qvruler::MarkerClient* client);
    qvruler::MarkerClient* markerClient() const { return m_markerClient; }
    std::vector<qvruler::Marker> markers() const;
    // The marker under a point of the ruler (the nearest within a few points), if any.
    std::optional<qvruler::Marker> markerAt(QPointF point) const;
    // The marker being dragged and where it is now, while a drag lasts (a new tab stop too).
    const std::optional<qvruler::Marker>& draggedMarker() const { return m_dragged; }
    // Whether a point is so far above or below the ruler that a tab stop dragged there goes.
    bool isOffRuler(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void drawPage(QPainter& painter, const PageSpan& span, const QRect& clip);
    void drawMarker(QPainter& painter, const qvruler::Marker& marker) const;

    QPointer<QAbstractScrollArea> m_scrollView;
    Orientation m_orientation;
    QString m_units;
    double m_zoom { 1.0 };
    std::optional<qvruler::HashSpec> m_hashSpec;
    QColor m_pageColor { Qt::white };
    QColor m_backgroundColor { QColor::fromRgbF(0.9098039215686274, 0.9098039215686274, 0.9098039215686274) };
    QColor m_separatorColor { Qt::darkGray };
    PageSpans m_pageSpans;
    bool m_pageMode { false };
    qvruler::MarkerClient* m_markerClient { nullptr };
    std::optional<qvruler::Marker> m_pressed;
    std::optional<qvruler::Marker> m_dragged;
    bool m_newTab { false }; // the pressed marker is a tab stop being made
    bool m_off { false }; // the pressed tab stop is dragged off the ruler
};
