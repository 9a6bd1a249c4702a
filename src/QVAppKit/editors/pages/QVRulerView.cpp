/*
 * Draws a ruler with unit marks and numbers for the visible pages, and lets the user drag
 * paragraph markers on a horizontal one. Units and zoom determine a hash spec, which is computed
 * on first use, kept, and dropped when either changes. Markers belong to the client: they are
 * fetched at each paint and hit test, while the ruler holds just the state of the current drag. A
 * press sets that state, moves update it and the paint shows it; the client hears of the result at
 * the release.
 */
#include "QVAppKit/editors/pages/QVRulerView.h"

#include "QVWP/formatters/QXMeasurementUnits.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qvruler {

// The three values are the points in a unit, the factors for growing the mark spacing and the
// fractions for dividing it. Centimetres divide by two and then by five, giving halves and then
// tenths. An unknown name is measured in inches.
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

// Indexes from 1 up walk the growing cycle; 0 and below walk the dividing one, returned as a
// factor above 1. For centimetres, index 0 gives 2, -1 gives 5 and -2 gives 2 again. Both cycles
// must have an entry.
double stepForIndex(int index, const std::vector<double>& up, const std::vector<double>& down)
{
    if (index >= 1)
        return up[size_t(index - 1) % up.size()];
    return 1.0 / down[size_t(-index) % down.size()];
}

// `u` is the length of one unit in ruler pixels and must be above 0, since multiplying 0 would not
// reach the spacing of 5.
HashSpec calculateHashSpec(const Unit& unit, double u)
{
    auto step = [&](int index) { return stepForIndex(index, unit.stepUpCycle, unit.stepDownCycle); };
    double m = u;
    int level = 0;
    // Divides until the spacing is 5 or less, then goes back up to the first spacing of at least
    // 5. For an inch of 72 pixels: 36, 18, 9, 4.5, then back to 9 with `level` at -3. Points at 1
    // pixel grow straight to 10 with `level` at 1.
    while (m > 5.0) {
        m /= step(level);
        --level;
    }
    while (m < 5.0) {
        ++level;
        m *= step(level);
    }
    // Carries on up the same steps from the mark spacing to a label distance of at least 50: 9
    // becomes 18, 36 and then 72.
    double l = m;
    for (int next = level + 1; l < 50.0; ++next)
        l *= step(next);
    HashSpec spec;
    spec.docViewToRulerConversion = u;
    spec.hashSpacing = m;
    // Labels are whole units, so they stand at least one unit apart. At 108 pixels to the inch the
    // spacing is 6.75 and `l` stops at 54, half an inch; taking `u` instead gives 108 / 6.75 = 16
    // marks to a label.
    spec.labelInterval = std::nearbyint(std::max(l, u) / m);
    spec.hashSizeCycle = { 0.5 };
    // Builds the relative mark lengths within one unit, with finer divisions shorter. Each pass
    // puts the new, shorter marks after the existing ones. For inches at level -3, `n` is 12 and
    // `a` runs 5, 4, 3, which gives eight entries: 0.5, 0.25, 0.33, 0.25, 0.42, 0.25, 0.33, 0.25.
    // The half-inch mark is the fifth, at 0.42.
    if (level < 0) {
        const double n = -4.0 * level;
        double a = n / 2;
        for (int k = 0; k > level; --k) {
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

namespace {

// A press this close to a marker (ruler points) picks it.
constexpr double MarkerSlop = 5.0;
// A tab stop dragged further than this above or below the ruler goes.
constexpr double OffRulerDistance = 6.0;

} // namespace

// The current measurement unit is a number counted from 1 into `unitNames`; one outside the list
// falls back to inches.
QVRulerView::QVRulerView(QAbstractScrollArea& scrollView, Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_scrollView(&scrollView)
    , m_orientation(orientation)
    , m_units(unitNames().value(int(QXMeasurementUnits::currentUnits()) - 1, QStringLiteral("Inches")))
{
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
    // The menu items from `contextMenuEvent` arrive here, and their tag, also counted from 1,
    // picks the unit.
    addActionHandler(QStringLiteral("changeRulerUnits"), [this](QObject* sender) {
        if (auto* item = dynamic_cast<qv::MenuItem*>(sender); item && item->tag() >= 1 && item->tag() <= unitNames().size())
            setMeasurementUnits(unitNames().at(int(item->tag()) - 1));
    });
}

QStringList QVRulerView::unitNames()
{
    // The order is part of the contract: menu tags and the numbers of the measurement units both
    // index this list. The strings are also the keys of `unitNamed`.
    return { QStringLiteral("Inches"), QStringLiteral("Centimeters"), QStringLiteral("Points"), QStringLiteral("Picas") };
}

bool QVRulerView::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() == QLatin1String("changeRulerUnits")) {
        const bool chosen = unitNames().value(int(item.tag()) - 1) == m_units;
        item.setState(chosen ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
    return qv::Responder::validateMenuItem(item);
}

// Changes this ruler's units, leaving the shared measurement setting alone.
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

// Colours play no part in the hash spec, so this setter and the next two just repaint.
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

// In page mode the stretches outside the page spans show the background colour; otherwise the page
// colour fills the whole ruler.
void QVRulerView::setInPageMode(bool pageMode)
{
    m_pageMode = pageMode;
    update();
}

// The reference stays good until the units or the zoom change, as both setters discard the stored
// spec.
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
    // The last pixel row (or column) is left out, because `paintEvent` draws the separator there.
    const QRectF area = horizontal ? QRectF(span.start, 0, span.length, height() - 1) : QRectF(0, span.start, width() - 1, span.length);
    painter.fillRect(area.intersected(clip), m_pageColor);
    painter.setPen(hashMarkColor());
    const qvruler::HashSpec& spec = hashSpec();
    const double thickness = horizontal ? height() - 1 : width() - 1;
    // Both ends of the page: a line at its starting edge and one a point beyond its far edge.
    for (double edge : { std::floor(span.start), std::floor(span.start + span.length) + 1 }) {
        if (horizontal)
            painter.fillRect(QRectF(edge, 0, 1, thickness), hashMarkColor());
        else
            painter.fillRect(QRectF(0, edge, thickness, 1), hashMarkColor());
    }
    // `QRect::right` and `bottom` name the last pixel inside, hence the added 1.
    const double end = std::min(span.start + span.length, double(horizontal ? clip.right() + 1 : clip.bottom() + 1));
    int mark = 0;
    for (double offset = span.start; offset <= end; offset += spec.hashSpacing, ++mark) {
        // A number reaches up to 42 pixels past its mark, so marks just before the clip are still
        // drawn. Skipped marks go on counting, which keeps the labels and lengths in step with the
        // page's start.
        if (offset < (horizontal ? clip.left() : clip.top()) - 40)
            continue;
        const bool label = mark % int(std::max(1.0, spec.labelInterval)) == 0;
        const double cycle = spec.hashSizeCycle[size_t(mark) % spec.hashSizeCycle.size()];
        // On a bar 16 pixels thick, a label mark is 16 long, a cycle value of 0.5 gives 5 and one
        // of 0.25 gives 3.
        const double length = label ? thickness : std::ceil(cycle * thickness * 0.5 + 1);
        const double at = std::floor(offset);
        if (horizontal)
            painter.fillRect(QRectF(at, thickness - length, 1, length), hashMarkColor());
        else
            painter.fillRect(QRectF(thickness - length, at, length, 1), hashMarkColor());
        if (!label)
            continue;
        // The small addition keeps rounding errors from the repeated sums from turning 2 into 1
        // when a mark lands at 1.9999.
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
    painter.fillRect(event->rect(), m_pageMode ? m_backgroundColor : m_pageColor);
    const std::vector<PageSpan> spans = m_pageSpans ? m_pageSpans() : std::vector<PageSpan> {};
    for (const PageSpan& span : spans)
        drawPage(painter, span, event->rect());
    painter.setPen(m_separatorColor);
    if (m_orientation == Horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
    for (const qvruler::Marker& marker : markers()) {
        // The dragged marker is shown at its new place instead of its old one, and disappears
        // while it is off the ruler, as a preview of its removal.
        if (!m_newTab && m_pressed == marker) {
            if (!m_off)
                drawMarker(painter, m_dragged ? *m_dragged : marker);
        } else {
            drawMarker(painter, marker);
        }
    }
    // A new tab isn't in the client's list yet, so the loop above doesn't draw it.
    if (m_newTab && m_pressed && !m_off)
        drawMarker(painter, m_dragged ? *m_dragged : *m_pressed);
}

// Markers ---------------------------------------------------------------------------------------------

void QVRulerView::setMarkerClient(qvruler::MarkerClient* client)
{
    // A vertical ruler takes no client, so it has no markers and its presses go on to the base
    // class. A change of client also drops a drag in progress, whose marker belonged to the old
    // one.
    m_markerClient = m_orientation == Horizontal ? client : nullptr;
    m_pressed.reset();
    m_dragged.reset();
    m_newTab = false;
    m_off = false;
    update();
}

std::vector<qvruler::Marker> QVRulerView::markers() const
{
    return m_markerClient ? m_markerClient->rulerMarkers() : std::vector<qvruler::Marker> {};
}

std::optional<qvruler::Marker> QVRulerView::markerAt(QPointF point) const
{
    std::optional<qvruler::Marker> nearest;
    for (const qvruler::Marker& marker : markers()) {
        // Just the horizontal distance counts. With markers at 100 and 103, a press at 102 picks
        // the second; on a tie the earlier one in the list stays.
        const double distance = std::abs(marker.location - point.x());
        if (distance <= MarkerSlop && (!nearest || distance < std::abs(nearest->location - point.x())))
            nearest = marker;
    }
    return nearest;
}

// First-line indent: a triangle pointing down in the upper half; head and right indents: one pointing up
// in the lower half; a tab stop: a stem at the bottom with a foot on the side its text goes (left tab:
// right; right tab: left; centre and decimal: both, decimal with a point beside the stem).
void QVRulerView::drawMarker(QPainter& painter, const qvruler::Marker& marker) const
{
    // The half pixel centres the one-pixel outline on a pixel column.
    const double x = std::floor(marker.location) + 0.5;
    const double bottom = height() - 1;
    const double half = bottom / 2;
    const QColor ink(0x30, 0x30, 0x30);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QColor(0x50, 0x50, 0x50));
    QPainterPath path;
    switch (marker.kind) {
    case qvruler::Marker::FirstLineIndent:
        path.moveTo(x - 4, half - 6);
        path.lineTo(x + 4, half - 6);
        path.lineTo(x, half - 1);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    case qvruler::Marker::HeadIndent:
    case qvruler::Marker::TailIndent:
        path.moveTo(x - 4, bottom - 1);
        path.lineTo(x + 4, bottom - 1);
        path.lineTo(x, bottom - 6);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    case qvruler::Marker::TabStop: {
        // The stem and foot are whole-pixel rectangles, which stay sharp without antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const double stem = std::floor(marker.location);
        painter.fillRect(QRectF(stem, half + 1, 2, bottom - half - 2), ink);
        switch (marker.tabType) {
        case 1: // right
            painter.fillRect(QRectF(stem - 4, bottom - 3, 6, 2), ink);
            break;
        case 2: // centre
            painter.fillRect(QRectF(stem - 3, bottom - 3, 8, 2), ink);
            break;
        case 3: // decimal
            painter.fillRect(QRectF(stem - 3, bottom - 3, 8, 2), ink);
            painter.fillRect(QRectF(stem + 4, bottom - 7, 2, 2), ink);
            break;
        default: // left
            painter.fillRect(QRectF(stem, bottom - 3, 6, 2), ink);
            break;
        }
        break;
    }
    }
    painter.restore();
}

bool QVRulerView::isOffRuler(QPointF point) const
{
    return point.y() < -OffRulerDistance || point.y() > height() + OffRulerDistance;
}

void QVRulerView::mousePressEvent(QMouseEvent* event)
{
    m_dragged.reset();
    m_off = false;
    m_newTab = false;
    // The marker is copied, so the drag keeps the index and location it began with.
    m_pressed = event->button() == Qt::LeftButton ? markerAt(event->position()) : std::nullopt;
    if (!m_pressed && event->button() == Qt::LeftButton && m_markerClient) {
        // A new left tab stop where the press is.
        m_pressed = qvruler::Marker { qvruler::Marker::TabStop, event->position().x(), -1, 0 };
        // Until the release the new tab exists here alone; its index of -1 matches no tab in a
        // style.
        m_newTab = true;
    }
    if (!m_pressed)
        return QWidget::mousePressEvent(event);
    event->accept();
    update();
}

void QVRulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    qvruler::Marker moved = *m_pressed;
    // The location stays within the ruler's width, while `m_off` is judged by the unclamped
    // position. It is worked out again on each move, so bringing a tab back cancels its removal.
    // Indents can't be dragged off.
    moved.location = std::clamp(event->position().x(), 0.0, double(width()));
    m_dragged = moved;
    m_off = m_pressed->kind == qvruler::Marker::TabStop && isOffRuler(event->position());
    update();
}

void QVRulerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // The drag is copied and cleared before the client is called, so the ruler is already at rest
    // while the text changes.
    const qvruler::Marker pressed = *m_pressed;
    const std::optional<qvruler::Marker> dropped = m_dragged;
    const bool newTab = m_newTab;
    const bool off = m_off || (pressed.kind == qvruler::Marker::TabStop && isOffRuler(event->position()));
    m_pressed.reset();
    m_dragged.reset();
    m_newTab = false;
    m_off = false;
    // Only a release changes the text: one drag, one change.
    if (m_markerClient) {
        if (newTab) {
            // A plain click adds the tab where it was pressed; a new tab released off the ruler is
            // dropped without a change.
            if (!off)
                m_markerClient->rulerDidAddTabStop(dropped ? dropped->location : pressed.location);
        } else if (off) {
            m_markerClient->rulerDidRemoveMarker(pressed);
        } else if (dropped && dropped->location != pressed.location) {
            // The client gets the marker as it was pressed, to identify it, and the new location
            // apart. A press without a move leaves `dropped` empty, so clicking a marker changes
            // nothing.
            m_markerClient->rulerDidMoveMarker(pressed, dropped->location);
        }
    }
    update();
}

void QVRulerView::contextMenuEvent(QContextMenuEvent* event)
{
    QList<qv::MenuTableEntry> entries;
    // Tags start at 1, the lowest value the action handler accepts.
    for (qsizetype i = 0; i < unitNames().size(); ++i)
        entries.append(qv::MenuTableEntry::item(unitNames().at(i), QStringLiteral("changeRulerUnits"), {}, 0, i + 1));
    qv::Menu* menu = qv::makeMenu(QString(), entries, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        // With the ruler as target, its own handler gets the action and its `validateMenuItem`
        // ticks the current unit.
        if (auto* item = dynamic_cast<qv::MenuItem*>(action))
            item->setTarget(this);
    }
    menu->popUpContextMenu(this, event->pos());
    event->accept();
}
