#pragma once

// The ruler of the text pages, horizontal or vertical, drawn page by page: in the page modes every page
// has its own stretch of ruler in the page colour that counts from 0 at the page's edge, and the gaps
// between pages show the background colour; in the scrolling view the whole ruler is one page.
//
// Marks: the length of one unit on the ruler (points per unit times the zoom) is divided by the unit's
// step-down cycle until marks would come closer than 5 ruler points, and labels are placed every so many
// marks that they stand at least one unit and 50 ruler points apart. Inches at 100%: a mark every 1/8
// inch, a label every inch.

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

} // namespace qvruler

class QVRulerView : public QWidget {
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPage(QPainter& painter, const PageSpan& span, const QRect& clip);

    QPointer<QAbstractScrollArea> m_scrollView;
    Orientation m_orientation;
    QString m_units { QStringLiteral("Inches") };
    double m_zoom { 1.0 };
    std::optional<qvruler::HashSpec> m_hashSpec;
    QColor m_pageColor { Qt::white };
    QColor m_backgroundColor { QColor::fromRgbF(0.9098039215686274, 0.9098039215686274, 0.9098039215686274) };
    QColor m_separatorColor { Qt::darkGray };
    PageSpans m_pageSpans;
    bool m_pageMode { false };
};
