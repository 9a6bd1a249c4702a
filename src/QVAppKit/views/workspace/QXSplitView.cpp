/*
 * Draws a splitter's dividers and runs two kinds of drag on them. A left press on a handle records
 * which panes are collapsed, then either goes to the stock splitter handle or, with Alt, starts a
 * window resize; the release closes the drag and tells the delegate what collapsed. During a
 * window resize the new divider position is stored before the window changes and applied in
 * `resizeEvent`, when the new size reaches this view. Pane sizes also travel as a string, which is
 * checked in full before a pane is touched.
 */
#include "QVAppKit/views/workspace/QXSplitView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

#include <cmath>

namespace {

// A divider drawn in the split view's colour; a press with Alt resizes the window instead.
class QXSplitViewHandle final : public QSplitterHandle {
public:
    QXSplitViewHandle(Qt::Orientation orientation, QXSplitView* parent)
        : QSplitterHandle(orientation, parent)
        , m_splitView(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_splitView->dividerColor());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QSplitterHandle::mousePressEvent(event);
        m_splitView->beginNotifyingDrag();
        if (event->modifiers() & Qt::AltModifier) {
            // A splitter's handle n sits before pane n and handle 0 stays hidden, so the handle
            // between panes 0 and 1 has index 1 and is divider 0.
            m_splitView->beginWindowResizeDrag(m_splitView->indexOf(this) - 1, m_splitView->mapFromGlobal(event->globalPosition().toPoint()));
            return;
        }
        QSplitterHandle::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The kind of drag is settled at the press: letting go of Alt midway still resizes the
        // window.
        if (m_splitView->pendingResize())
            m_splitView->continueWindowResizeDrag(m_splitView->mapFromGlobal(event->globalPosition().toPoint()));
        else
            QSplitterHandle::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QSplitterHandle::mouseReleaseEvent(event);
        if (m_splitView->pendingResize())
            m_splitView->endWindowResizeDrag();
        else
            QSplitterHandle::mouseReleaseEvent(event);
        // Comes after the stock handle has finished, so the comparison sees the final pane sizes.
        m_splitView->endNotifyingDrag();
    }

private:
    QXSplitView* m_splitView;
};

} // namespace

QXSplitView::QXSplitView(Qt::Orientation orientation, QWidget* parent)
    : qv::SplitView(orientation, parent)
{
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification&) { themeDidChange(); });
    // The observer captures this view and must not outlive it. `destroyed` is emitted from the
    // base destructor, so the lambda keeps just the address as a key.
    connect(this, &QObject::destroyed, [owner = static_cast<const void*>(this)] { qv::NotificationCenter::defaultCenter().removeObserver(owner); });
}

QSplitterHandle* QXSplitView::createHandle()
{
    return new QXSplitViewHandle(orientation(), this);
}

void QXSplitView::setUseThemedSplitters(bool themed)
{
    m_useThemedSplitters = themed;
    themeDidChange();
}

QColor QXSplitView::dividerColor() const
{
    return m_useThemedSplitters ? QXThemeRegistry::currentTheme().headerBarBorderColor() : palette().color(QPalette::Mid);
}

// Handles ask for the divider colour at each paint, so a repaint is enough. The loop starts at 1
// because handle 0 is never visible.
void QXSplitView::themeDidChange()
{
    for (int index = 1; index < count(); ++index)
        handle(index)->update();
}

std::optional<int> QXSplitView::dividerAtPoint(QPoint point) const
{
    for (int index = 0; index + 1 < count(); ++index) {
        const int start = positionOfDividerAtIndex(index);
        const int along = isVertical() ? point.x() : point.y();
        const int across = isVertical() ? point.y() : point.x();
        const int extent = isVertical() ? height() : width();
        // A divider at 200 with a thickness of 1 would take positions 198 to 202. Where two slack
        // zones overlap, the lower index wins.
        if (along >= start - 2 && along < start + dividerThickness() + 2 && across >= 0 && across < extent)
            return index;
    }
    return std::nullopt;
}

QString QXSplitView::stringWithSavedState() const
{
    QString state = QString::number(count());
    for (int index = 0; index < count(); ++index) {
        const QWidget* pane = widget(index);
        const int size = isVertical() ? pane->width() : pane->height();
        // A hidden pane is marked like a collapsed one, so the string does not tell them apart.
        state += u' ' + QString::number(size) + (isSubviewCollapsed(index) || pane->isHidden() ? QStringLiteral("H") : QString());
    }
    return state;
}

bool QXSplitView::setStateFromString(const QString& state)
{
    if (state.isEmpty())
        return false;
    const QStringList tokens = state.split(u' ');
    bool countIsNumber = false;
    // "2 180 600" gives three tokens: the count and two sizes, and both the stated and the actual
    // number must equal the panes present.
    if (tokens.size() < 2 || tokens.size() - 1 != count() || tokens.first().toInt(&countIsNumber) != count() || !countIsNumber)
        return false;
    QList<int> newSizes;
    for (qsizetype index = 1; index < tokens.size(); ++index) {
        QString token = tokens[index];
        const bool collapsed = token.endsWith(u'H');
        if (collapsed)
            token.chop(1);
        const double size = std::floor(token.toDouble()); // not a number: 0
        // Workspace files come from outside: a negative size refuses the whole string.
        if (size < 0 || !std::isfinite(size))
            return false;
        // The cap comes before the conversion, since a double too large for an int has no defined
        // result. "180H" becomes 0, yet its number must still be valid.
        newSizes.append(collapsed ? 0 : int(std::min(size, 1.0e6)));
    }
    // Reached once every token has passed. Hidden panes take no part in a splitter's layout, so
    // all are shown before the sizes are set; one saved while hidden returns as a visible pane
    // with a requested size of 0.
    for (int index = 0; index < count(); ++index)
        widget(index)->show();
    setSizes(newSizes);
    update();
    return true;
}

void QXSplitView::beginNotifyingDrag()
{
    // Without a delegate no snapshot is kept, and `endNotifyingDrag` then returns at once.
    if (!m_delegate)
        return;
    QList<bool> collapsed;
    for (int index = 0; index < count(); ++index)
        collapsed.append(isSubviewCollapsed(index));
    m_collapsedState = collapsed;
}

void QXSplitView::endNotifyingDrag()
{
    if (!m_collapsedState)
        return;
    // The snapshot is emptied before the delegate is called, so a second call reports nothing
    // until a new drag begins.
    const QList<bool> before = *std::exchange(m_collapsedState, std::nullopt);
    for (int index = 0; index < count() && index < before.size(); ++index) {
        // With pane 1 collapsed beforehand and both collapsed now, just pane 0 is reported.
        if (isSubviewCollapsed(index) && !before[index] && m_delegate)
            m_delegate->splitViewDidCollapseSubview(*this, *widget(index));
    }
}

void QXSplitView::beginWindowResizeDrag(int dividerIndex, QPoint start)
{
    m_pendingResize = true;
    m_pendingDividerIndex = dividerIndex;
    // Divider, pointer and window frame are all kept as they were at the press, and each move is
    // computed from them, so rounding or clamping in one step does not add up over the drag.
    m_dragStartPosition = positionOfDividerAtIndex(dividerIndex);
    m_pendingPosition = m_dragStartPosition;
    m_dragStartPoint = mapTo(window(), start);
    m_dragStartFrame = window() ? window()->geometry() : QRect();
}

void QXSplitView::continueWindowResizeDrag(QPoint point)
{
    if (!m_pendingResize)
        return;
    // Measured in the window, which the drag moves under the pointer.
    const QPoint inWindow = mapTo(window(), point);
    const int delta = isVertical() ? inWindow.x() - m_dragStartPoint.x() : inWindow.y() - m_dragStartPoint.y();
    // Must be set before the geometry changes, because the resize that follows reads it. With the
    // divider at 200 and the pointer moved 30 to the right, it becomes 230 and a window 800 wide
    // becomes 830.
    m_pendingPosition = m_dragStartPosition + delta;
    QRect frame = m_dragStartFrame;
    if (isVertical())
        frame.setWidth(std::max(1, frame.width() + delta));
    else
        frame.setHeight(std::max(1, frame.height() + delta)); // the bottom edge moves
    window()->setGeometry(frame);
}

void QXSplitView::endWindowResizeDrag()
{
    m_pendingResize = false;
}

void QXSplitView::resizeEvent(QResizeEvent* event)
{
    qv::SplitView::resizeEvent(event);
    // Runs after the base class has handled the resize, so the dragged position has the last word
    // on how the new space is shared.
    if (m_pendingResize)
        setPositionOfDividerAtIndex(m_pendingPosition, m_pendingDividerIndex);
}
