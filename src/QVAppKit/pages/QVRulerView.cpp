/*
 * Draws a horizontal or vertical ruler with marks and numbers for each page span that m_pageSpans
 * reports. The unit and the zoom determine a hash spec: the distance between marks, how many marks
 * lie between labels, and a repeating cycle of mark lengths. hashSpec computes it when first
 * needed and keeps it until invalidateHashMarks drops it, so whatever changes the unit or the zoom
 * must call that.
 */
#include "QVAppKit/pages/QVRulerView.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace qvruler {

// Gives the points per unit and the two step cycles; a name not listed gets 72 points.
Unit unitNamed(const QString& name)
{
    if (name == QLatin1String("Centimeters"))
        return { 28.35, { 2.0 }, { 0.5, 0.2 } };
    if (name == QLatin1String("Points"))
        return { 1.0, { 10.0 }, { 0.5 } };
    if (name == QLatin1String("Picas"))
        return { 12.0, { 10.0 }, { 0.5 } };
    return { 72.0, { 2.0 }, { 0.5 } };
}

// Steps above level 0 come from `up`, the others are one over an entry of `down`. With `down` {
// 0.5, 0.2 } index 0 gives 2, -1 gives 5 and -2 gives 2 again. Neither list may be empty.
double stepForIndex(int index, const std::vector<double>& up, const std::vector<double>& down)
{
    if (index >= 1)
        return up[size_t(index - 1) % up.size()];
    return 1.0 / down[size_t(-index) % down.size()];
}

// Finds a mark spacing of at least 5 for a unit that is `u` long on the ruler. With 72: halved to
// 4.5 at level -4, then back up to 9 at level -3, so eight marks to the unit. `u` must be above 0,
// or the spacing would never reach 5.
HashSpec calculateHashSpec(const Unit& unit, double u)
{
    auto step = [&](int index) { return stepForIndex(index, unit.stepUpCycle, unit.stepDownCycle); };
    double m = u;
    int level = 0;
    while (m > 5.0) {
        m /= step(level);
        --level;
    }
    while (m < 5.0) {
        ++level;
        m *= step(level);
    }
    // Labels need at least 50 between them, so this climbs the same steps: 9, 18, 36, 72.
    double l = m;
    for (int next = level + 1; l < 50.0; ++next)
        l *= step(next);
    HashSpec spec;
    spec.docViewToRulerConversion = u;
    spec.hashSpacing = m;
    // Labels are never closer than one unit, because only whole numbers are written. With `u` 288
    // and spacing 9, `l` stops at 72, but the interval is 288 / 9 = 32 marks.
    spec.labelInterval = std::nearbyint(std::max(l, u) / m);
    spec.hashSizeCycle = { 0.5 };
    if (level < 0) {
        const double n = -4.0 * level;
        double a = n / 2;
        for (int k = 0; k > level; --k) {
            // Each round puts shorter marks between the existing ones. At level -3 the cycle grows
            // from one entry to 2, 4 and 8, the last marks added having length 0.25.
            a -= 1;
            const int s = int(std::nearbyint(step(k)));
            std::vector<double> grown;
            for (double value : spec.hashSizeCycle) {
                grown.push_back(value);
                grown.insert(grown.end(), size_t(std::max(0, s - 1)), float(a / n));
            }
            spec.hashSizeCycle = std::move(grown);
        }
    }
    return spec;
}

} // namespace qvruler

QVRulerView::QVRulerView(QAbstractScrollArea& scrollView, Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_scrollView(&scrollView)
    , m_orientation(orientation)
{
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
}

void QVRulerView::setMeasurementUnits(const QString& units)
{
    m_units = units;
    invalidateHashMarks();
}

void QVRulerView::setZoom(double zoom)
{
    m_zoom = zoom;
    invalidateHashMarks();
}

void QVRulerView::setPageColor(const QColor& color)
{
    m_pageColor = color;
    update();
}

void QVRulerView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QVRulerView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    update();
}

void QVRulerView::setInPageMode(bool pageMode)
{
    m_pageMode = pageMode;
    update();
}

// Computed on demand, so several changes before a repaint cost one calculation.
const qvruler::HashSpec& QVRulerView::hashSpec()
{
    if (!m_hashSpec) {
        const qvruler::Unit unit = qvruler::unitNamed(m_units);
        m_hashSpec = qvruler::calculateHashSpec(unit, unit.pointsPerUnit * m_zoom);
    }
    return *m_hashSpec;
}

void QVRulerView::invalidateHashMarks()
{
    m_hashSpec.reset();
    update();
}

QSize QVRulerView::sizeHint() const { return m_orientation == Horizontal ? QSize(200, Thickness) : QSize(Thickness, 200); }

void QVRulerView::drawPage(QPainter& painter, const PageSpan& span, const QRect& clip)
{
    const bool horizontal = m_orientation == Horizontal;
    // Leaves the last row or column free for the separator line that paintEvent draws.
    const QRectF area = horizontal ? QRectF(span.start, 0, span.length, height() - 1) : QRectF(0, span.start, width() - 1, span.length);
    painter.fillRect(area.intersected(clip), m_pageColor);
    painter.setPen(hashMarkColor());
    const qvruler::HashSpec& spec = hashSpec();
    const double thickness = horizontal ? height() - 1 : width() - 1;
    const double end = std::min(span.start + span.length, double(horizontal ? clip.right() + 1 : clip.bottom() + 1));
    int mark = 0;
    // Starts at the page's edge even if that is out of sight, since labels and mark lengths depend
    // on the count from there.
    for (double offset = span.start; offset <= end; offset += spec.hashSpacing, ++mark) {
        // Marks up to 40 before the clip are still drawn, as their number can reach into it.
        if (offset < (horizontal ? clip.left() : clip.top()) - 40)
            continue;
        const bool label = mark % int(std::max(1.0, spec.labelInterval)) == 0;
        const double cycle = spec.hashSizeCycle[size_t(mark) % spec.hashSizeCycle.size()];
        // Labelled marks cross the whole ruler. Others follow the cycle: a thickness of 20 and a
        // value of 0.25 give ceil(3.5), which is 4.
        const double length = label ? thickness : std::ceil(cycle * thickness * 0.5 + 1);
        const double at = std::floor(offset);
        if (horizontal)
            painter.fillRect(QRectF(at, thickness - length, 1, length), hashMarkColor());
        else
            painter.fillRect(QRectF(thickness - length, at, length, 1), hashMarkColor());
        if (!label || mark == 0)
            continue;
        // The offset is a running sum, so the 0.01 keeps a value just under 3 from being written
        // as 2.
        const QString number = QString::number(int(std::floor((offset - span.start) / spec.docViewToRulerConversion + 0.01)));
        painter.setPen(Qt::darkGray);
        if (horizontal) {
            painter.drawText(QRectF(at + 2, 1, 40, thickness / 2 + 2), Qt::AlignLeft | Qt::AlignTop, number);
        } else {
            painter.save();
            painter.translate(1, at + 2);
            painter.drawText(QRectF(0, 0, thickness / 2 + 2, 40), Qt::AlignLeft | Qt::AlignTop, number);
            painter.restore();
        }
        painter.setPen(hashMarkColor());
    }
}

void QVRulerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // In page mode the space between pages shows the background colour; otherwise the ruler is one
    // strip in the page colour.
    painter.fillRect(event->rect(), m_pageMode ? m_backgroundColor : m_pageColor);
    const std::vector<PageSpan> spans = m_pageSpans ? m_pageSpans() : std::vector<PageSpan> {};
    for (const PageSpan& span : spans)
        drawPage(painter, span, event->rect());
    painter.setPen(m_separatorColor);
    if (m_orientation == Horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
}
