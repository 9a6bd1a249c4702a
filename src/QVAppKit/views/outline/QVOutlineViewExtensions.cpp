/*
 * Translates between the view's rows and the items behind them. Selection is read and written
 * through the view's row methods, while saved expansion goes through the delegate, which gives a
 * value for an item when saving and finds the item again when restoring.
 */
#include "QVAppKit/views/outline/QVOutlineViewExtensions.h"

#include "QVAppKit/views/outline/QVOutlineView.h"

namespace QVAppKitExtensions {

qv::Object* selectedItem(const QVOutlineView& view)
{
    const QList<qv::Object*> items = view.selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

QList<qv::Object*> allSelectedItems(const QVOutlineView& view)
{
    return view.selectedItems();
}

void selectItems(QVOutlineView& view, const QList<qv::Object*>& items, bool extend)
{
    if (!extend)
        view.clearSelection();
    const bool multiple = view.selectionMode() == QAbstractItemView::ExtendedSelection || view.selectionMode() == QAbstractItemView::MultiSelection;
    if (!multiple) {
        // Only the last item is tried: with A, B and C given and C inside a collapsed parent,
        // nothing gets selected, not B instead.
        const int row = items.isEmpty() ? -1 : view.rowForItem(items.last());
        if (row >= 0)
            view.selectRowIndexes({ row }, false);
        return;
    }
    QList<int> rows;
    for (qv::Object* item : items) {
        if (const int row = view.rowForItem(item); row >= 0)
            rows.append(row);
    }
    // Extending is right in both cases, because the old selection was already cleared above when
    // it should go.
    view.selectRowIndexes(rows, true);
}

qv::ValueArray persistentExpandedItems(QVOutlineView& view)
{
    qv::ValueArray objects;
    QVOutlineViewDelegate* delegate = view.delegate();
    if (!delegate)
        return objects;
    for (qv::Object* item : view.expandedObjects()) {
        if (qv::Value object = delegate->outlineViewPersistentObjectForItem(view, item); !object.isNull())
            objects.append(object);
    }
    return objects;
}

void setPersistentExpandedItems(QVOutlineView& view, const qv::ValueArray& objects)
{
    QVOutlineViewDelegate* delegate = view.delegate();
    if (!delegate)
        return;
    // Lists from persistentExpandedItems are in row order, so a parent is expanded before the
    // items inside it.
    for (const qv::Value& object : objects) {
        if (qv::Object* item = delegate->outlineViewItemForPersistentObject(view, object))
            view.expandObject(item);
    }
}

} // namespace QVAppKitExtensions
