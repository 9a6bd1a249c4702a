/*
 * Puts a delegate in front of a tree view's handling of keys, disclosure triangles and context
 * menus, and falls back to the base class where the delegate is absent or declines. Rows are
 * numbered from the top over the rows `indexBelow` steps through, so each lookup by row walks the
 * tree and numbers change when items expand or collapse. A key equivalent arrives as a
 * ShortcutOverride at the view or at a field in a row. Once the delegate takes it,
 * `m_swallowKeyPress` makes whichever of the two gets the key press drop it.
 */
#include "QVAppKit/views/outline/QVOutlineView.h"

#include "platform/ui/menu/Menu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

// Only Control rules a key out; Shift with Return is still `Enter`.
QVOutlineView::DelegateKey QVOutlineView::delegateKeyForEvent(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::ControlModifier)
        return DelegateKey::None;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return DelegateKey::Enter;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return DelegateKey::Delete;
    case Qt::Key_Space: return DelegateKey::Space;
    default: return DelegateKey::None;
    }
}

QVOutlineView::QVOutlineView(QWidget* parent)
    : qv::OutlineView(parent)
{
    // Fields opened inside rows are watched for Escape and key equivalents.
    viewport()->installEventFilter(this);
}

QVOutlineView::~QVOutlineView() = default;

// False means not handled, without a delegate too, and `keyPressEvent` then passes the key to the
// base class.
bool QVOutlineView::delegateHandlesKey(DelegateKey key)
{
    QVOutlineViewDelegate* delegate = m_delegate.get();
    if (!delegate)
        return false;
    switch (key) {
    case DelegateKey::Enter: return delegate->qvOutlineViewDoEnter(*this);
    case DelegateKey::Delete: return delegate->qvOutlineViewDoDelete(*this);
    case DelegateKey::Space: return delegate->qvOutlineViewDoSpace(*this);
    case DelegateKey::None: break;
    }
    return false;
}

bool QVOutlineView::delegatePerformsKeyEquivalent(const QKeyEvent& event)
{
    QVOutlineViewDelegate* delegate = m_delegate.get();
    return delegate && delegate->qvOutlineViewPerformKeyEquivalent(*this, event);
}

// Without a delegate every triangle shows.
bool QVOutlineView::delegateShowsOutlineCell(qv::Object* item)
{
    QVOutlineViewDelegate* delegate = m_delegate.get();
    return !delegate || delegate->qxOutlineViewShouldShowOutlineCellForItem(*this, item);
}

void QVOutlineView::keyPressEvent(QKeyEvent* event)
{
    if (m_swallowKeyPress) {
        // Cleared at once, so that only one key press is dropped for each accepted offer.
        m_swallowKeyPress = false;
        event->accept();
        return;
    }
    // A key that a cell's editor passed on (Return ending the edit) is not the outline's.
    const DelegateKey key = isEditing() ? DelegateKey::None : delegateKeyForEvent(*event);
    if (key != DelegateKey::None && delegateHandlesKey(key)) {
        event->accept();
        return;
    }
    qv::OutlineView::keyPressEvent(event);
}

// Qt asks the focused widget whether it takes a key before the key reaches the shortcuts: that is where
// the delegate gets a key equivalent first. The key press that follows an accepted offer is used up.
bool QVOutlineView::offerKeyEquivalent(QKeyEvent& event)
{
    const int key = event.key();
    // Pressing Shift while Control is held is itself a key event with the Control modifier, and
    // must not be offered as a key equivalent.
    const bool modifierAlone = key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Shift || key == Qt::Key_Alt;
    if (modifierAlone || !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || !delegatePerformsKeyEquivalent(event))
        return false;
    m_swallowKeyPress = true;
    event.accept();
    return true;
}

bool QVOutlineView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && offerKeyEquivalent(static_cast<QKeyEvent&>(*event)))
        return true;
    return qv::OutlineView::event(event);
}

bool QVOutlineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction at this point, so it is only asked whether
            // it is a widget. Just the viewport's direct children are watched.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        }
        return qv::OutlineView::eventFilter(watched, event);
    }
    if (watched->isWidgetType()) {
        if (event->type() == QEvent::ShortcutOverride && offerKeyEquivalent(static_cast<QKeyEvent&>(*event)))
            return true;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_swallowKeyPress) {
                // The field had the focus, so the press that follows the accepted offer comes here
                // and not to `keyPressEvent`. Returning true keeps it from being typed.
                m_swallowKeyPress = false;
                return true;
            }
            // Escape in a field of a row hands the focus back to the outline. An editor the view opened
            // itself is left to the view, which closes it and drops its text.
            if (key->key() == Qt::Key_Escape && state() != EditingState) {
                setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return qv::OutlineView::eventFilter(watched, event);
}

// Takes `row` steps down from the first top-level index. A row past the end runs into an invalid
// index and returns that; a negative one is turned away first.
QModelIndex QVOutlineView::indexAtRow(int row) const
{
    if (!model() || row < 0)
        return {};
    QModelIndex index = model()->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = indexBelow(index);
    return index;
}

qv::Object* QVOutlineView::itemAtRow(int row) const
{
    return itemModel() ? itemModel()->objectForIndex(indexAtRow(row)) : nullptr;
}

// The inverse of `itemAtRow`: the first row that shows the item, or -1 if none does, as for an
// item inside a collapsed parent.
int QVOutlineView::rowForItem(const qv::Object* item) const
{
    if (!model() || !item)
        return -1;
    int row = 0;
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index), ++row) {
        if (itemModel()->objectForIndex(index) == item)
            return row;
    }
    return -1;
}

int QVOutlineView::numberOfRows() const
{
    int rows = 0;
    for (QModelIndex index = model() ? model()->index(0, 0) : QModelIndex(); index.isValid(); index = indexBelow(index))
        ++rows;
    return rows;
}

// Walks from the top, so the result is in ascending order whatever order the rows were selected
// in.
QList<int> QVOutlineView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    int row = 0;
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index), ++row) {
        if (selectionModel()->isRowSelected(index.row(), index.parent()))
            rows.append(row);
    }
    return rows;
}

// Rows that don't exist are skipped: 0 and 99 in an outline of three rows select row 0. Without
// `extend`, an empty list clears the selection.
void QVOutlineView::selectRowIndexes(const QList<int>& rows, bool extend)
{
    if (!selectionModel())
        return;
    QItemSelection selection;
    for (int row : rows) {
        const QModelIndex index = indexAtRow(row);
        if (index.isValid())
            selection.select(index, index.siblingAtColumn(model()->columnCount(index.parent()) - 1));
    }
    // One call for the whole selection, so listeners hear of a single change and not one per row.
    selectionModel()->select(selection, (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows);
}

QList<qv::Object*> QVOutlineView::selectedItems() const
{
    QList<qv::Object*> items;
    for (int row : selectedRowIndexes()) {
        if (qv::Object* item = itemAtRow(row))
            items.append(item);
    }
    return items;
}

// The triangle's strip is one indentation wide and ends where the row's content starts: content at
// x 40 with an indentation of 20 gives x 20 to 40. Rows without children have no strip.
QRect QVOutlineView::platformFrameOfOutlineCellAtRow(int row) const
{
    const QModelIndex index = indexAtRow(row);
    if (!index.isValid() || !model()->hasChildren(index))
        return {};
    // Counts the indentation steps left of the row. A top-level row without root decoration has
    // none, so there is no place for a triangle.
    int depth = rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    if (depth == 0)
        return {};
    const QRect rowRect = visualRect(index);
    const int left = rowRect.x() - indentation();
    return QRect(left, rowRect.y(), indentation(), rowRect.height());
}

QRect QVOutlineView::frameOfOutlineCellAtRow(int row) const
{
    const QRect frame = platformFrameOfOutlineCellAtRow(row);
    // The cast is needed because the delegate takes a non-const view. It is asked only about rows
    // that have a strip.
    if (frame.isEmpty() || !const_cast<QVOutlineView*>(this)->delegateShowsOutlineCell(itemAtRow(row)))
        return {};
    return frame;
}

void QVOutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    auto* self = const_cast<QVOutlineView*>(this);
    // Returning here leaves out the row's whole branch drawing, not just the triangle. Rows
    // without children are drawn as usual and the delegate is not asked.
    if (model() && model()->hasChildren(index) && !self->delegateShowsOutlineCell(itemModel() ? itemModel()->objectForIndex(index) : nullptr))
        return;
    qv::OutlineView::drawBranches(painter, rect, index);
}

void QVOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && model()->hasChildren(index) && !delegateShowsOutlineCell(itemModel() ? itemModel()->objectForIndex(index) : nullptr)) {
        // No triangle: a click where it would be only selects the row.
        const QRect rowRect = visualRect(index.siblingAtColumn(0));
        if (event->position().x() < rowRect.x() && event->position().x() >= rowRect.x() - indentation()) {
            // Goes past the tree view's own handler, which could expand or collapse the row, to
            // the one that selects.
            QAbstractItemView::mousePressEvent(event);
            return;
        }
    }
    qv::OutlineView::mousePressEvent(event);
}

void QVOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    QVOutlineViewDelegate* delegate = m_delegate.get();
    // A click's menu comes through the viewport (its coordinates); the menu key's to the view itself.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapFrom(this, event->pos()) : event->pos();
    const QModelIndex index = indexAt(at);
    // A click on no row asks the delegate with column -1, so it can still offer a menu for the
    // empty area.
    qv::Menu* menu = delegate ? delegate->qvOutlineViewMenuForTableColumn(*this, index.isValid() ? index.column() : -1, itemModel() ? itemModel()->objectForIndex(index) : nullptr) : nullptr;
    if (!menu)
        return qv::OutlineView::contextMenuEvent(event);
    menu->popup(event->globalPos());
    event->accept();
}

// A null item reloads from the root, whatever `reloadChildren` says. An item the model has no
// index for is ignored, its children included.
void QVOutlineView::reloadItem(qv::Object* item, bool reloadChildren)
{
    qv::ItemViewModel* model = itemModel();
    if (!model)
        return;
    if (!item) {
        model->controller().reloadChildrenOfObject(nullptr);
        return;
    }
    const QModelIndex first = model->indexForObject(item, 0);
    if (!first.isValid())
        return;
    // Covers the item's row from the first to the last column, so each of its cells is drawn anew.
    emit model->dataChanged(first, first.siblingAtColumn(model->columnCount() - 1));
    if (reloadChildren)
        model->controller().reloadChildrenOfObject(item);
}
