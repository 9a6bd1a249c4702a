/*
 * Lays out, draws and tracks a row of segments in one widget. Drawing and hit testing both go
 * through rectForSegment, so what the user sees and what a click finds agree. A press only marks a
 * segment in m_pressed; the release, if still inside it, passes it to choose, which changes the
 * selection by tracking mode and then calls the action. Selecting from code goes through
 * setSelected and does not call the action.
 */
#include "QVAppKit/views/themes/views/QXThemedSegmentedCell.h"

#include "QVAppKit/views/themes/views/QXThemedButton.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int segmentPadding = 8;
constexpr QSize segmentImageSize(16, 16);

} // namespace

QXThemedSegmentedCell::QXThemedSegmentedCell(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void QXThemedSegmentedCell::setSegmentCount(int count)
{
    // Existing segments keep their contents, shrinking drops them from the end, and a negative
    // count is taken as 0.
    m_segments.resize(std::max(count, 0));
    // A press on a segment that has just been removed is forgotten, so later mouse events do not
    // use its index.
    if (!isValid(m_pressed))
        m_pressed = -1;
    updateGeometry();
    update();
}

QString QXThemedSegmentedCell::label(int segment) const { return isValid(segment) ? m_segments[segment].label : QString(); }

void QXThemedSegmentedCell::setLabel(int segment, const QString& label)
{
    if (!isValid(segment))
        return;
    m_segments[segment].label = label;
    updateGeometry();
    update();
}

QIcon QXThemedSegmentedCell::image(int segment) const { return isValid(segment) ? m_segments[segment].image : QIcon(); }

void QXThemedSegmentedCell::setImage(int segment, const QIcon& image)
{
    if (!isValid(segment))
        return;
    m_segments[segment].image = image;
    updateGeometry();
    update();
}

int QXThemedSegmentedCell::segmentWidth(int segment) const { return isValid(segment) ? m_segments[segment].width : 0; }

void QXThemedSegmentedCell::setSegmentWidth(int segment, int width)
{
    if (!isValid(segment))
        return;
    // Width 0 means the segment shares the space left by the fixed ones; negative widths are
    // treated the same.
    m_segments[segment].width = std::max(width, 0);
    updateGeometry();
    update();
}

bool QXThemedSegmentedCell::isSelected(int segment) const { return isValid(segment) && m_segments[segment].selected; }

void QXThemedSegmentedCell::setSelected(int segment, bool selected)
{
    if (!isValid(segment))
        return;
    // The others are cleared only when selecting. Deselecting the chosen segment is allowed and
    // leaves none selected.
    if (selected && m_trackingMode == TrackingMode::SelectOne) {
        for (Segment& other : m_segments)
            other.selected = false;
    }
    m_segments[segment].selected = selected;
    update();
}

// When several are selected, this gives the lowest index.
int QXThemedSegmentedCell::selectedSegment() const
{
    for (int segment = 0; segment < segmentCount(); ++segment) {
        if (m_segments[segment].selected)
            return segment;
    }
    return -1;
}

void QXThemedSegmentedCell::setSelectedSegment(int segment)
{
    // Any negative index clears the whole selection, in every mode. An index past the end is
    // ignored by setSelected, so the current selection stays.
    if (segment < 0) {
        for (Segment& each : m_segments)
            each.selected = false;
        update();
        return;
    }
    setSelected(segment, true);
}

QRect QXThemedSegmentedCell::rectForSegment(int segment) const
{
    if (!isValid(segment))
        return QRect();
    // Width 100 with segment widths 0, 40, 0 leaves 60 for two shared segments, 30 each, giving x
    // positions 0, 30 and 70. Three shared segments get 33 each, and the last takes 34.
    int fixed = 0;
    int shared = 0;
    for (const Segment& each : m_segments) {
        fixed += each.width;
        shared += each.width == 0 ? 1 : 0;
    }
    // Guards against division by zero when all widths are fixed, and against a negative share when
    // the fixed widths exceed the control.
    const int share = shared ? std::max(width() - fixed, 0) / shared : 0;
    int x = 0;
    for (int each = 0; each < segment; ++each)
        x += m_segments[each].width ? m_segments[each].width : share;
    int segmentWidth = m_segments[segment].width ? m_segments[segment].width : share;
    // The last shared segment takes what the division left over, so the segments fill the control.
    if (segment == segmentCount() - 1 && m_segments[segment].width == 0)
        segmentWidth = std::max(width() - x, 0);
    return QRect(x, 0, segmentWidth, height());
}

// Space to the right of fixed-width segments belongs to none, and a segment squeezed to zero width
// cannot be hit; both give -1.
int QXThemedSegmentedCell::segmentAt(const QPoint& point) const
{
    for (int segment = 0; segment < segmentCount(); ++segment) {
        if (rectForSegment(segment).contains(point))
            return segment;
    }
    return -1;
}

QSize QXThemedSegmentedCell::sizeHint() const
{
    int width = 0;
    for (const Segment& each : m_segments) {
        if (each.width) {
            width += each.width;
            continue;
        }
        // An image hides the label, so only one of them is measured. A label 30 wide asks for 46
        // and an image for 32. The layout later divides the shared space equally, so a label
        // longer than the others may still be elided.
        const int contents = each.image.isNull() ? fontMetrics().horizontalAdvance(each.label) : segmentImageSize.width();
        width += contents + 2 * segmentPadding;
    }
    return { width, std::max(fontMetrics().height() + 6, 22) };
}

void QXThemedSegmentedCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int segment = 0; segment < segmentCount(); ++segment)
        drawSegment(painter, segment);
}

// The segment index must be valid, since it is used directly; paintEvent passes only existing
// ones.
void QXThemedSegmentedCell::drawSegment(QPainter& painter, int segment) const
{
    const QRect frame = rectForSegment(segment);
    const Segment& each = m_segments[segment];
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    QColor colour = each.selected ? theme.headerBarSelectedButtonColor() : theme.headerBarButtonColor();
    // Disabled segments fade through the colour's alpha, an opaque colour going to 0.4. That is
    // why the image below is always requested in its normal mode.
    if (!isEnabled())
        colour.setAlphaF(colour.alphaF() * 0.4f);
    if (!each.image.isNull()) {
        const QSize size = segmentImageSize.boundedTo(frame.size());
        const QRect target(frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2, size.width(), size.height());
        painter.drawPixmap(target, QXTemplateImagePixmap(each.image, size, devicePixelRatioF(), QIcon::Normal, colour));
    } else {
        painter.setPen(colour);
        // Eliding to 4 points less than the frame leaves a small gap on both sides of a long
        // label.
        painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, fontMetrics().elidedText(each.label, Qt::ElideRight, std::max(frame.width() - 4, 0)));
    }
    if (segment == m_pressed && m_pressedInside)
        painter.fillRect(frame, QXPressedOverlayColor());
}

void QXThemedSegmentedCell::mousePressEvent(QMouseEvent* event)
{
    const int segment = segmentAt(event->position().toPoint());
    // A rejected press leaves m_pressed alone and goes on to the parent widget.
    if (!isEnabled() || event->button() != Qt::LeftButton || segment < 0) {
        event->ignore();
        return;
    }
    m_pressed = segment;
    m_pressedInside = true;
    update();
}

void QXThemedSegmentedCell::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed < 0)
        return;
    // Dragging off the pressed segment removes the darkening and dragging back restores it; the
    // pressed segment itself never changes during the drag. Repainting happens only when the
    // pointer crosses its edge.
    const bool inside = rectForSegment(m_pressed).contains(event->position().toPoint());
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update();
    }
}

void QXThemedSegmentedCell::mouseReleaseEvent(QMouseEvent* event)
{
    // The index is copied and the tracking state cleared before choose runs, so the action finds
    // no press in progress. Releasing a different mouse button also ends the press, without
    // choosing.
    const int segment = m_pressed;
    const bool chosen = segment >= 0 && event->button() == Qt::LeftButton && rectForSegment(segment).contains(event->position().toPoint());
    m_pressed = -1;
    m_pressedInside = false;
    update();
    if (chosen)
        choose(segment);
}

// The selection changes before the action runs, so the action can read the new state. In
// SelectOne, clicking the selected segment keeps it selected and still calls the action; Momentary
// calls it without touching the selection.
void QXThemedSegmentedCell::choose(int segment)
{
    switch (m_trackingMode) {
    case TrackingMode::SelectOne:
        setSelected(segment, true);
        break;
    case TrackingMode::SelectAny:
        setSelected(segment, !isSelected(segment));
        break;
    case TrackingMode::Momentary:
        break;
    }
    if (m_action)
        m_action(segment);
}
