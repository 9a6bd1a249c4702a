#pragma once

// A horizontal ruler over a text view: a scale in the user's units (centimetres or inches, by the
// locale's measurement system, in points) starting at the text's leading edge, and markers for the
// paragraph at the insertion point: the indents and tab stops the layout manager reports, followed by
// the markers a client adds. Dragging a marker reports its new place to the marker-moved handler; the owner
// changes the paragraph style (the ruler changes nothing itself). Page rulers derive from it and move
// the scale's origin (`originX`).

#include "platform/layout/RulerMarker.h"
#include "platform/ui/textview/TextView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qv {

class TextView;

class RulerView : public QWidget {
public:
    explicit RulerView(TextView& view, QWidget* parent = nullptr);

    TextView* textView() const { return m_view; }
    // The markers shown: the paragraph's, then the client's.
    QList<RulerMarker> markers() const;
    QList<RulerMarker> clientMarkers() const { return m_clientMarkers; }
    void addMarker(const RulerMarker& marker);
    void removeMarker(const RulerMarker& marker);
    void setClientMarkers(const QList<RulerMarker>& markers);

    // Points per labelled unit (28.35 for centimetres, 72 for inches).
    double pointsPerUnit() const { return m_pointsPerUnit; }
    void setPointsPerUnit(double points);

    QSize sizeHint() const override;

    // Told when the user drags a marker to a new location.
    using MarkerMovedHandler = std::function<void(const RulerMarker& marker, double newLocation)>;
    void setMarkerMovedHandler(MarkerMovedHandler handler) { m_markerMoved = std::move(handler); }

protected:
    // Where location 0 of the scale lies in the ruler's coordinates.
    virtual double originX() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int markerAt(double x) const;

    QPointer<TextView> m_view;
    QList<RulerMarker> m_clientMarkers;
    double m_pointsPerUnit;
    MarkerMovedHandler m_markerMoved;
    int m_dragged { -1 };
    double m_dragX { 0 };
};

} // namespace qv
