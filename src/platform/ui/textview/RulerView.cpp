/*
 * Draws a ruler for a text view, with a scale and markers, and lets the user drag the markers. The
 * markers are not stored but put together by markers() on each call, from the paragraph style at
 * the selection and the client's own list. Marker locations are measured from the text's left
 * edge, and originX() turns them into widget coordinates for painting and hit testing. A drag
 * keeps only an index into that list and a location; on release the result goes to the
 * m_markerMoved callback, and the ruler itself changes no paragraph.
 */
#include "platform/ui/textview/RulerView.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {

// 72 points to the inch divided by 2.54, rounded.
constexpr double PointsPerCentimetre = 28.35;
constexpr double PointsPerInch = 72.0;
constexpr double MarkerHalfWidth = 4.5;

// The kind of the represented object tells the markers apart: a string means an indent, anything
// else is drawn as a tab stop.
bool isIndent(const RulerMarker& marker) { return marker.representedObject.kind() == Value::Kind::String; }

} // namespace

RulerView::RulerView(TextView& view, QWidget* parent)
    : QWidget(parent), m_view(&view)
{
    m_pointsPerUnit = QLocale().measurementSystem() == QLocale::MetricSystem ? PointsPerCentimetre : PointsPerInch;
    setObjectName(QStringLiteral("RulerView"));
    // Asks for a repaint when the view goes away; with m_view null, markers() gives just the
    // client's markers and originX() gives 0.
    connect(&view, &QObject::destroyed, this, [this] { update(); });
}

QSize RulerView::sizeHint() const { return { 200, 22 }; }

void RulerView::setPointsPerUnit(double points)
{
    // Zero or less falls back to inches. The scale in paintEvent advances by a quarter of this
    // value and would never reach the right edge with a step of 0.
    m_pointsPerUnit = points > 0 ? points : PointsPerInch;
    update();
}

QList<RulerMarker> RulerView::markers() const
{
    QList<RulerMarker> all;
    if (m_view && m_view->textStorage() && m_view->layoutManager()) {
        TextStorage& storage = *m_view->textStorage();
        // An insertion point at the end of the text has no character of its own, so the last one
        // is read: at 10 in a text of length 10, index 9. Empty text has no character at all and
        // uses the typing attributes.
        const qint64 at = std::min(m_view->selectedRange().location, std::max<qint64>(0, storage.length() - 1));
        const ValueDictionary attributes = storage.length() > 0 ? storage.attributesAtIndex(at) : m_view->typingAttributes();
        all = m_view->layoutManager()->rulerMarkersForParagraphStyle(TextLayoutFormats::paragraphStyleForAttributes(attributes),
            m_view->textContainer());
        // A tail indent of 0 or below counts from the trailing edge.
        const double width = m_view->textContainer() ? m_view->textContainer()->containerSize().width() - 2 * m_view->textContainer()->lineFragmentPadding() : 0;
        // For a container 400 wide with a padding of 5, the width is 390: a tail indent of -20 is
        // shown at 370 and one of 0 at 390.
        for (RulerMarker& marker : all) {
            if (marker.representedObject.toString() == TailIndentRulerMarkerTag && marker.markerLocation <= 0)
                marker.markerLocation += width;
        }
    }
    // Client markers come last, so they are painted over the style's markers and are hit first by
    // markerAt.
    all.append(m_clientMarkers);
    return all;
}

void RulerView::addMarker(const RulerMarker& marker)
{
    m_clientMarkers.append(marker);
    update();
}

void RulerView::removeMarker(const RulerMarker& marker)
{
    // Removes every client marker with the same location and object; markers that come from the
    // paragraph style are not affected.
    m_clientMarkers.removeIf([&](const RulerMarker& m) { return m.markerLocation == marker.markerLocation && m.representedObject == marker.representedObject; });
    update();
}

void RulerView::setClientMarkers(const QList<RulerMarker>& markers)
{
    m_clientMarkers = markers;
    update();
}

double RulerView::originX() const
{
    if (!m_view || !m_view->textContainer())
        return 0;
    // Ruler and viewport are compared by way of their window, which needs both to be in the same
    // one. With the viewport at 30, the ruler at 10, a container origin of 5 and a padding of 5,
    // location 0 lies at 30 - 10 + 5 + 5 = 30.
    const QPoint viewport = m_view->viewport()->mapTo(window(), QPoint(0, 0));
    const QPoint mine = mapTo(window(), QPoint(0, 0));
    return viewport.x() - mine.x() + m_view->textContainerOrigin().x() + m_view->textContainer()->lineFragmentPadding();
}

void RulerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    const double origin = originX();
    // The scale: a long tick and a number per unit, short ticks per quarter.
    painter.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    // A font set in pixels reports a point size of -1; the lower limit turns that into 6.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    painter.setFont(small);
    const double quarter = m_pointsPerUnit / 4;
    // `i` counts quarters. In inches a quarter is 18 points, so i = 4 falls 72 after the origin
    // and carries the number 1; the origin itself has no number.
    for (int i = 0; origin + i * quarter < width(); ++i) {
        const double x = origin + i * quarter;
        const int tick = i % 4 == 0 ? 8 : (i % 2 == 0 ? 5 : 3);
        painter.drawLine(QPointF(x, height() - 1), QPointF(x, height() - 1 - tick));
        if (i % 4 == 0 && i > 0)
            painter.drawText(QPointF(x + 2, height() - 9), QString::number(i / 4));
    }
    // The markers: triangles for indents, an L for tab stops.
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<RulerMarker> all = markers();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The marker being dragged is drawn at the pointer's location, the others at their own.
        const double x = origin + (i == m_dragged ? m_dragX : all[i].markerLocation);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::Dark));
        if (isIndent(all[i])) {
            const bool firstLine = all[i].representedObject.toString() == FirstLineHeadIndentRulerMarkerTag;
            QPainterPath triangle;
            // The first-line indent hangs from the top edge and the others sit near the bottom, so
            // two indents at the same location both stay visible.
            const double top = firstLine ? 1 : height() - 10, tip = firstLine ? 9 : height() - 2;
            triangle.moveTo(x - MarkerHalfWidth, top);
            triangle.lineTo(x + MarkerHalfWidth, top);
            triangle.lineTo(x, tip);
            triangle.closeSubpath();
            painter.drawPath(triangle);
        } else {
            painter.drawLine(QPointF(x, height() - 12), QPointF(x, height() - 4));
            painter.drawLine(QPointF(x, height() - 4), QPointF(x + 5, height() - 4));
        }
    }
}

int RulerView::markerAt(double x) const
{
    const QList<RulerMarker> all = markers();
    // Goes from the last marker to the first, so that where markers overlap the one painted on top
    // is taken. The reach is 5.5 to either side; -1 means that none is near enough.
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        if (std::abs(originX() + all[i].markerLocation - x) <= MarkerHalfWidth + 1)
            return int(i);
    }
    return -1;
}

void RulerView::mousePressEvent(QMouseEvent* event)
{
    m_dragged = markerAt(event->position().x());
    // Starting from the marker's own location keeps it in place until the pointer moves.
    if (m_dragged >= 0)
        m_dragX = markers().at(m_dragged).markerLocation;
}

void RulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged < 0)
        return;
    // Markers cannot be dragged to the left of the text's edge; to the right there is no limit.
    m_dragX = std::max(0.0, event->position().x() - originX());
    update();
}

void RulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged < 0)
        return;
    const QList<RulerMarker> all = markers();
    // The drag is ended before the callback runs, so a repaint it causes already shows the markers
    // at their own locations; the index is copied first for that reason.
    const int dragged = m_dragged;
    m_dragged = -1;
    update();
    // The list has been rebuilt since the press and may be shorter, hence the check. The marker
    // passed on still has its old location, and the new one is the second argument.
    if (dragged < all.size() && m_markerMoved)
        m_markerMoved(all[dragged], std::max(0.0, event->position().x() - originX()));
}

} // namespace qv
