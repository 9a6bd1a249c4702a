/*
 * Lays out, paints and hit-tests a bar graph and turns mouse and keys into one selected index. The
 * layer holds values, colours and selection; the view keeps no copy. A selection made through the
 * view goes to the layer, comes back to the view as the layer's delegate, goes on to the view's
 * own delegate, and only then is a repaint requested. Painting and hit-testing both use the view's
 * current size, so a click finds the bar drawn there.
 */
#include "QVAppKit/views/goals/QXBarGraphView.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/foundation/Range.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Values are narrowed to float as in layoutBars, so the largest one divides to exactly 1: {2, 8,
// 4} gives 8. The fallback of 1 keeps that division off 0. A maximum set by hand is overwritten,
// while the selected index stays, even if it now lies past the end.
void QXBarGraphShapeLayer::setBars(const QList<double>& bars)
{
    m_bars = bars;
    double largest = 0;
    for (double value : bars)
        largest = std::max(largest, double(float(value)));
    m_maxValue = largest == 0 ? 1 : largest;
}

// The index is stored first, so the delegate already reads the new one. Its range is not checked.
void QXBarGraphShapeLayer::setSelectedBarIndex(qint64 index)
{
    m_selectedBarIndex = index;
    if (m_delegate)
        m_delegate->barGraphShapeLayerSelectionDidChange({ QXBarGraphSelectionDidChangeNotification, this });
}

QColor QXBarGraphShapeLayer::colorForBarValue(double) const
{
    return QXGoalColors::lightGrayColor();
}

QColor QXBarGraphShapeLayer::colorOfBar(qint64 index) const
{
    if (index == m_selectedBarIndex)
        return QXGoalColors::alternateSelectedControlColor();
    // Own colours count only when there is one per bar, which also keeps the index inside the
    // list.
    if (m_barColors.size() == m_bars.size() && m_barColors[index].isValid())
        return m_barColors[index];
    return colorForBarValue(m_bars[index]);
}

// Ten bars in a width of 100 get slots of 10 and are 9 wide, so bar 3 spans 30 to 39. With a
// maximum of 10 and a height of 80, a value of 5 is 40 high and its top is at y 40.
QList<QXBarGraphShapeLayer::Bar> QXBarGraphShapeLayer::layoutBars(const QSizeF& size) const
{
    QList<Bar> laidOut;
    if (m_bars.isEmpty())
        return laidOut;
    const double slot = size.width() / double(m_bars.size());
    const double barWidth = slot > 6 ? slot - 1 : slot;
    laidOut.reserve(m_bars.size());
    for (qint64 i = 0; i < m_bars.size(); ++i) {
        const double value = float(m_bars[i]);
        const double height = value == 0 ? 2 : value / m_maxValue * size.height();
        laidOut.append({ QRectF(double(i) * slot, size.height() - height, barWidth, height), colorOfBar(i) });
    }
    return laidOut;
}

// Tells two misses apart: NotFound for no bars or an x outside the frame, -1 for a gap, which
// makes barIndexAtX look again further left.
qint64 QXBarGraphShapeLayer::columnAtX(double x, const QSizeF& size) const
{
    if (m_bars.isEmpty() || x < 0 || x >= size.width())
        return qv::NotFound;
    const double slot = size.width() / double(m_bars.size());
    const double barWidth = slot > 6 ? slot - 1 : slot;
    const auto column = qint64(x / slot);
    if (column >= m_bars.size() || x >= double(column) * slot + barWidth)
        return -1; // in the gap after the column's bar
    return column;
}

// With slots of 10, x = 39.5 lies in the gap after bar 3; the second look, 2 points to the left by
// default, finds the bar at 37.5.
qint64 QXBarGraphShapeLayer::barIndexAtX(double x, const QSizeF& size) const
{
    qint64 index = columnAtX(x, size);
    if (index == -1)
        index = columnAtX(x - m_barGapWidth, size);
    return index < 0 ? qv::NotFound : index;
}

QXBarGraphView::QXBarGraphView(QWidget* parent)
    : QWidget(parent)
{
    // Giving the layer another delegate would cut the view's own delegate off from selection
    // notices.
    m_layer.setDelegate(this);
    setFocusPolicy(Qt::StrongFocus);
}

void QXBarGraphView::setBars(const QList<double>& bars)
{
    m_layer.setBars(bars);
    update();
}

void QXBarGraphView::setBarColors(const QList<QColor>& colors)
{
    m_layer.setBarColors(colors);
    update();
}

void QXBarGraphView::setSelectedIndex(qint64 index)
{
    m_layer.setSelectedBarIndex(index);
    update();
}

void QXBarGraphView::selectBarAtPoint(const QPointF& point)
{
    const qint64 index = m_layer.barIndexAtX(point.x(), QSizeF(size()));
    if (index != qv::NotFound)
        setSelectedIndex(index);
}

// With nothing selected, or an index left over from a longer list, the move starts at the last
// bar. At bar 0 nothing is set and no notice goes out.
void QXBarGraphView::moveLeft()
{
    const qint64 count = m_layer.bars().size();
    const qint64 selected = selectedIndex();
    if (count == 0)
        return;
    if (selected == QXBarGraphShapeLayer::NoSelection || selected >= count)
        setSelectedIndex(count - 1);
    else if (selected > 0)
        setSelectedIndex(selected - 1);
}

void QXBarGraphView::moveRight()
{
    const qint64 count = m_layer.bars().size();
    const qint64 selected = selectedIndex();
    if (count == 0)
        return;
    // NoSelection is the largest qint64, so it has to be caught before selected + 1 is computed,
    // which would overflow.
    if (selected == QXBarGraphShapeLayer::NoSelection || selected >= count)
        setSelectedIndex(0);
    else if (selected + 1 < count)
        setSelectedIndex(selected + 1);
}

void QXBarGraphView::insertNewline()
{
    setSelectedIndex(QXBarGraphShapeLayer::NoSelection);
    if (m_delegate)
        m_delegate->barGraphViewSelectionDidChange(nullptr);
}

// The notice is a temporary made for this call, so a delegate must copy what it wants to keep.
void QXBarGraphView::barGraphShapeLayerSelectionDidChange(const QXBarGraphSelectionNotification& notification)
{
    if (m_delegate)
        m_delegate->barGraphViewSelectionDidChange(&notification);
}

void QXBarGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = m_layer.barLineWidth() / 2;
    for (const QXBarGraphShapeLayer::Bar& bar : m_layer.layoutBars(QSizeF(size()))) {
        painter.setBrush(bar.color);
        // A negative value gives a rectangle of negative height; its edges are swapped before
        // drawing.
        const QRectF rect = bar.rect.normalized();
        // The corner is held to half the shorter side: the default radius is 2, but a bar 2 points
        // high gets 1.
        const double corner = std::min({ radius, rect.width() / 2, rect.height() / 2 });
        painter.drawRoundedRect(rect, corner, corner);
    }
}

void QXBarGraphView::mousePressEvent(QMouseEvent* event)
{
    if (m_selectable)
        selectBarAtPoint(event->position());
    QWidget::mousePressEvent(event);
}

// A move within the same bar reports the selection again; past either end of the graph the last
// selection stays.
void QXBarGraphView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selectable && (event->buttons() & Qt::LeftButton))
        selectBarAtPoint(event->position());
    else
        QWidget::mouseMoveEvent(event);
}

void QXBarGraphView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft();
        return;
    case Qt::Key_Right:
        moveRight();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertNewline();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
