// The board's selection: clicks, the rubber band and keyboard navigation over the grid.

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

#include <cmath>
#include <unordered_set>

// The pointers are borrowed from the items, so they must not be kept beyond them. Indexes past the
// end of m_items are skipped.
std::vector<qv::Object*> QVStackView::selectedObjects() const
{
    std::vector<qv::Object*> objects;
    m_selectionIndexes.forEachIndex([&](qint64 index) {
        if (index < static_cast<qint64>(m_items.size()))
            objects.push_back(&m_items[static_cast<size_t>(index)]->representedObject());
    });
    return objects;
}

void QVStackView::postSelectionChanged()
{
    // selectCellsInRect sets this flag while it rebuilds the selection, then posts at most one
    // notice itself.
    if (!m_disableSelectionNotifications)
        qv::NotificationCenter::defaultCenter().post(QVStackViewSelectionDidChangeNotification, this);
}

void QVStackView::setSelection(const qv::IndexSet& indexes, qint64 lastSelected)
{
    // Both fields are stored before the cells are updated and the notice goes out, so an observer
    // that reads the selection gets the new one.
    m_lastSelectedIndex = lastSelected;
    m_selectionIndexes = indexes;
    showSelectionInCells();
    update();
    postSelectionChanged();
}

void QVStackView::selectStackAtIndex(qint64 index)
{
    setSelectionIndexes(qv::IndexSet(index), false);
}

void QVStackView::setSelectionIndexes(const qv::IndexSet& indexes, bool extend)
{
    // Deselecting first also matters for the loop below, which passes over cells that are still
    // highlighted.
    if (!extend)
        deselectCells();
    // As selecting each cell in turn (extending), in one step with one notice: selecting all of a large
    // board stays in proportion to it.
    std::vector<QVStackCell*> added;
    // Read after the deselect above, so it starts empty unless the selection is being extended.
    qv::IndexSet selection = m_selectionIndexes;
    qint64 lastAdded = qv::NotFound;
    bool any = false;
    indexes.forEachIndex([&](qint64 index) {
        if (index < 0 || index >= static_cast<qint64>(m_items.size()))
            return;
        // Tells indexes that exist but are already selected, which still bring a notice, from
        // indexes that are all out of range, which add none.
        any = true;
        QVStackCell* cell = &m_items[static_cast<size_t>(index)]->cell();
        if (cell->isHighlighted())
            return;
        added.push_back(cell);
        selection.addIndex(index);
        lastAdded = index;
    });
    if (added.empty()) {
        if (any)
            postSelectionChanged();
        return;
    }
    if (m_style == FreeFormStyle) {
        // The newly selected cells come to the front, in order.
        const std::unordered_set<const QVStackCell*> front(added.begin(), added.end());
        // The end of the list is the front. With cells a, b, c, d and a and c newly selected, the
        // order becomes b, d, a, c.
        std::vector<QVStackCell*> order = m_cellLayout.cells();
        std::erase_if(order, [&](const QVStackCell* cell) { return front.contains(cell); });
        order.insert(order.end(), added.begin(), added.end());
        m_cellLayout.orderCells(order, false);
    }
    // An edit goes on only in the one cell selected.
    endEditingUnless(added.size() == 1 ? added.front() : nullptr);
    setSelection(selection, lastAdded);
}

void QVStackView::selectCell(QVStackCell* cell, bool extend)
{
    const qint64 index = cell ? stackIndexForCell(*cell) : qv::NotFound;
    // The index test comes first, so a null cell is never dereferenced. Selecting the one selected
    // cell again, or extending to a selected one, only repeats the notice; a plain selection of
    // one cell among several goes on and narrows the selection to it.
    if (index == qv::NotFound || (cell->isHighlighted() && (extend || m_selectionIndexes.count() == 1))) {
        postSelectionChanged();
        return;
    }
    if (m_style == FreeFormStyle) {
        std::vector<QVStackCell*> order = m_cellLayout.cells();
        std::erase(order, cell);
        order.push_back(cell);
        m_cellLayout.orderCells(order, false);
    }
    // An edit already running in this same cell carries on.
    endEditingUnless(cell);
    qv::IndexSet selection = extend ? m_selectionIndexes : qv::IndexSet();
    selection.addIndex(index);
    setSelection(selection, index);
}

void QVStackView::deselectCells()
{
    endEditingUnless(nullptr);
    setSelection({}, qv::NotFound);
}

void QVStackView::selectAll()
{
    setSelectionIndexes(qv::IndexSet(qv::Range { 0, static_cast<qint64>(m_items.size()) }), false);
}

void QVStackView::selectCellsInRect(const QRectF& rect, bool extend)
{
    endEditing();
    const qv::IndexSet before = m_selectionIndexes;
    // The deselect and each selectCell below would post a notice of their own. They are muted and
    // the result is compared with the selection before, so a rubber band move that changes nothing
    // stays silent.
    m_disableSelectionNotifications = true;
    if (!extend)
        deselectCells();
    for (QVStackCell* cell : m_cellLayout.cells()) {
        if (m_cellLayout.frameOfCell(*cell).intersects(rect))
            selectCell(cell, true);
    }
    m_disableSelectionNotifications = false;
    if (m_selectionIndexes != before)
        postSelectionChanged();
}

void QVStackView::selectForContextClick(QPointF point)
{
    // A context click on a selected stack leaves the whole selection in place, so the menu can act
    // on all of it; on an unselected stack it selects just that one.
    const qint64 index = gridIndexForPoint(point);
    if (index == qv::NotFound)
        deselectCells();
    else if (!m_selectionIndexes.containsIndex(index))
        selectCell(&cellForStackIndex(index), false);
}

// A press on a stack waits to see whether it is a click or the start of a drag; a press on empty board
// starts a rubber band.
void QVStackView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // The navigation guide is asked before the resize handles. A press that either takes leaves
    // the selection alone and records no press point.
    if (pressNavigationGuide(event) || pressResizeHandle(event))
        return;
    if (event->button() == Qt::RightButton) {
        // The context menu that follows acts on what the pointer is over.
        selectForContextClick(event->position());
        return;
    }
    // Kept for the move and release handlers, which measure from here whether the pointer left the
    // click square.
    m_pressPoint = event->position();
    if (event->button() != Qt::LeftButton || gridIndexForPoint(event->position()) != qv::NotFound)
        return;
    m_isTrackingSelection = true;
    m_mouseDownLocation = event->position();
    m_selectionRect = QRectF(event->position(), QSizeF(0, 0));
    deselectCells();
}

void QVStackView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // The order counts: the guide may always take the move, but while mayBeginEditing() is false
    // no resize, drag or rubber band goes on.
    if (dragNavigationGuide(event) || !mayBeginEditing() || dragResizeHandle(event))
        return;
    if (!m_isTrackingSelection) {
        // A press on a stack that leaves the click square starts a drag.
        if (m_pressPoint && (event->buttons() & Qt::LeftButton) && dataSourceSupportsDragAndDrop()) {
            // Each axis is measured separately, and a move of exactly ClickTolerance still counts
            // as a click, here and at the release.
            const QPointF moved = event->position() - *m_pressPoint;
            if (std::abs(moved.x()) > ClickTolerance || std::abs(moved.y()) > ClickTolerance)
                startDrag(event);
        }
        return;
    }
    const QPointF point = event->position();
    // The area of the old band is invalidated before the rectangle changes, and that of the new
    // one after, so no trace of the old outline stays.
    update(m_selectionRect.toAlignedRect().adjusted(-1, -1, 1, 1));
    // Normalizing allows a drag in any direction: from (100, 100) to (40, 70) gives a 60 × 30
    // rectangle at (40, 70).
    m_selectionRect = QRectF(m_mouseDownLocation, point).normalized();
    // The selection is rebuilt at every move, so stacks drop out again when the band shrinks away
    // from them.
    selectCellsInRect(m_selectionRect, false);
    update(m_selectionRect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void QVStackView::stopTracking()
{
    m_isTrackingSelection = false;
    // The repaint is requested while the rectangle still says where the band was.
    update(m_selectionRect.toAlignedRect().adjusted(-1, -1, 1, 1));
    m_selectionRect = QRectF();
}

void QVStackView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (releaseNavigationGuide(event) || releaseResizeHandle(event))
        return;
    // Taking the point out ends the press, so later moves without a new press cannot start a drag
    // from it.
    const std::optional<QPointF> press = std::exchange(m_pressPoint, std::nullopt);
    if (m_isTrackingSelection) {
        stopTracking();
        return;
    }
    if (!press)
        return;
    const QPointF moved = event->position() - *press;
    if (std::abs(moved.x()) > ClickTolerance || std::abs(moved.y()) > ClickTolerance)
        return;
    // The stack under the press counts, not the one under the release.
    const qint64 index = gridIndexForPoint(*press);
    if (index == qv::NotFound)
        return;
    // Shift or Control adds the stack to the selection; it does not toggle, so a stack already
    // selected stays selected.
    selectCell(&cellForStackIndex(index), event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::ClickedOnStack))
        source->clickedOnStack(*this, m_items[static_cast<size_t>(index)]->representedObject());
}

void QVStackView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    const qint64 index = gridIndexForPoint(event->position());
    if (index == qv::NotFound)
        return;
    // A data source that handles double clicks replaces editing in place. Qt sends a double click
    // instead of a second press, so no press point is set and the release that follows is not
    // taken for another click.
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::DoubleClickedOnStack)) {
        source->doubleClickedOnStack(*this, m_items[static_cast<size_t>(index)]->representedObject());
        return;
    }
    editCell(cellForStackIndex(index));
}

void QVStackView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft(shift);
        break;
    case Qt::Key_Right:
        moveRight(shift);
        break;
    case Qt::Key_Up:
        moveUp(shift);
        break;
    case Qt::Key_Down:
        moveDown(shift);
        break;
    case Qt::Key_Tab:
        insertTab();
        break;
    case Qt::Key_Backtab:
        insertBacktab();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertNewline();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelection();
        break;
    default:
        // Matched as a key sequence so that the platform's own shortcut for Select All applies.
        if (event->matches(QKeySequence::SelectAll)) {
            selectAll();
            break;
        }
        // Returns without accepting, so that a key the board does not use can travel on to the
        // parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Tab and Backtab stay on the board instead of moving the focus.
bool QVStackView::focusNextPrevChild(bool next)
{
    // When this returns false, QWidget passes Tab and Backtab on to keyPressEvent, which moves the
    // selection with them.
    Q_UNUSED(next);
    return false;
}

quint64 QVStackView::navigationColumns() const
{
    // As many as the layout puts in a row: the last column needs no spacing after it.
    const double width = layoutWidth() > 0 ? layoutWidth() : this->width();
    // Adding one spacing makes up for the one missing after the last column. With width 710,
    // margins of 20, spacing 10 and cells 160 wide, 680 / 170 gives 4 columns; without it 670 /
    // 170 would give 3.
    const double columns = std::floor((width - 2 * m_scaledMargin.width() + m_scaledSpacing.width()) / (m_scaledCellSize.width() + m_scaledSpacing.width()));
    // At least one column, so that Up and Down still move on a board narrower than a cell.
    return columns < 1 ? 1 : static_cast<quint64>(columns);
}

void QVStackView::moveRight(bool extend)
{
    const auto count = static_cast<qint64>(m_items.size());
    if (count == 0)
        return;
    // Shift-Right after Shift-Left gives back the stack that was added last.
    if (extend && m_selectionIndexes.count() >= 2 && m_lastSelectedIndex == m_selectionIndexes.firstIndex()) {
        // With 3, 4 and 5 selected and 3 added last, this leaves 4 and 5 and makes 4 the last
        // selected, so the next Shift-Right takes off 4.
        qv::IndexSet selection = m_selectionIndexes;
        selection.removeIndex(m_lastSelectedIndex);
        setSelection(selection, selection.firstIndex());
        return;
    }
    // Goes on from the stack selected last, or from the highest selected index if none is
    // recorded. After the last stack, or with nothing selected, it starts at 0.
    const qint64 from = m_lastSelectedIndex != qv::NotFound ? m_lastSelectedIndex : m_selectionIndexes.lastIndex();
    const qint64 next = from == qv::NotFound || from + 1 >= count ? 0 : from + 1;
    selectCell(&cellForStackIndex(next), extend);
    scrollIndexToVisible(next);
}

void QVStackView::moveLeft(bool extend)
{
    const auto count = static_cast<qint64>(m_items.size());
    if (count == 0)
        return;
    // The mirror of moveRight: after Shift-Right, Shift-Left takes off the highest index again.
    if (extend && m_selectionIndexes.count() >= 2 && m_lastSelectedIndex == m_selectionIndexes.lastIndex()) {
        qv::IndexSet selection = m_selectionIndexes;
        selection.removeIndex(m_lastSelectedIndex);
        setSelection(selection, selection.lastIndex());
        return;
    }
    // Unlike moveRight, this starts from the lowest selected index: from 2 and 5 it goes to 1.
    // From 0, or with no selection, it wraps to the last stack.
    const qint64 first = m_selectionIndexes.firstIndex();
    const qint64 previous = first == qv::NotFound || first == 0 ? count - 1 : first - 1;
    selectCell(&cellForStackIndex(previous), extend);
    scrollIndexToVisible(previous);
}

void QVStackView::moveUp(bool extend) { moveByRows(-1, extend); }

void QVStackView::moveDown(bool extend) { moveByRows(1, extend); }

void QVStackView::moveByRows(int rows, bool extend)
{
    const auto count = static_cast<qint64>(m_items.size());
    if (count == 0)
        return;
    // With nothing selected, both directions begin at the first stack.
    if (m_selectionIndexes.isEmpty()) {
        setSelectionIndexes(qv::IndexSet(0), false);
        scrollIndexToVisible(0);
        return;
    }
    const bool up = rows < 0;
    // Extending keeps the end opposite the direction fixed; the other end moves.
    const qint64 fixedEnd = up ? m_selectionIndexes.firstIndex() : m_selectionIndexes.lastIndex();
    const qint64 movingEnd = up ? m_selectionIndexes.lastIndex() : m_selectionIndexes.firstIndex();
    const qint64 from = m_lastSelectedIndex != qv::NotFound ? m_lastSelectedIndex : fixedEnd;
    // The column count is unsigned; the cast keeps the product negative when moving up.
    const qint64 target = from + rows * static_cast<qint64>(navigationColumns());
    // Rows do not wrap as Left and Right do: the selection stays as it was.
    if (target < 0 || target >= count) {
        QApplication::beep();
        return;
    }
    qv::IndexSet selection(target);
    // With four columns, 2 to 10 selected and 10 last, Shift-Up has target 6 and fixed end 2, so
    // the selection becomes 2 to 6.
    if (extend && m_selectionIndexes.count() >= 2 && from == movingEnd) {
        // The moving end goes back; the range never passes its fixed end.
        selection = qv::IndexSet(qv::Range { std::min(fixedEnd, target), std::abs(target - fixedEnd) + 1 });
    } else if (extend) {
        // Otherwise everything between is added, not just the target: Shift-Down from 2 with four
        // columns selects 2 to 6.
        selection = m_selectionIndexes;
        selection.addIndexesInRange({ std::min(from, target), std::abs(target - from) + 1 });
    }
    setSelection(selection, target);
    scrollIndexToVisible(target);
}

void QVStackView::insertTab()
{
    const auto count = static_cast<qint64>(m_items.size());
    if (count == 0)
        return;
    // Tab goes on from the highest selected index and leaves one stack selected: with six stacks,
    // 1 and 4 lead to 5, and the next Tab to 0.
    const qint64 last = m_selectionIndexes.lastIndex();
    const qint64 next = last == qv::NotFound || last + 1 >= count ? 0 : last + 1;
    selectCell(&cellForStackIndex(next), false);
    scrollIndexToVisible(next);
}

void QVStackView::insertBacktab()
{
    const auto count = static_cast<qint64>(m_items.size());
    if (count == 0)
        return;
    // Backtab goes back from the lowest selected index and wraps from the first stack to the last.
    const qint64 first = m_selectionIndexes.firstIndex();
    const qint64 previous = first == qv::NotFound || first == 0 ? count - 1 : first - 1;
    selectCell(&cellForStackIndex(previous), false);
    scrollIndexToVisible(previous);
}

void QVStackView::insertNewline()
{
    if (isEditing() || m_selectionIndexes.isEmpty())
        return;
    const qint64 index = m_lastSelectedIndex != qv::NotFound ? m_lastSelectedIndex : m_selectionIndexes.firstIndex();
    // The remembered index may lie past the end of m_items; Return then does nothing.
    if (index < static_cast<qint64>(m_items.size()))
        editCell(cellForStackIndex(index));
}

void QVStackView::deleteSelection()
{
    QVStackViewDataSource* source = m_dataSource.get();
    if (isEditing())
        return;
    // The board removes nothing itself: the data source does the deleting, and returning false
    // makes the board beep, as does an empty selection or no data source.
    if (m_selectionIndexes.isEmpty() || !source || !source->stackViewDoDelete(*this))
        QApplication::beep();
}

void QVStackView::scrollIndexToVisible(qint64 index)
{
    if (QAbstractScrollArea* area = enclosingScrollArea()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
            const QRect frame = gridRectForIndex(index).toAlignedRect();
            // Centre plus half the size as margins asks for the whole frame to be in view, not
            // just its middle.
            scroll->ensureVisible(frame.center().x(), frame.center().y(), frame.width() / 2, frame.height() / 2);
        }
    }
}
