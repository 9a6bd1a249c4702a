#pragma once

// Selection and saved expansion of any outline view, by item.

#include "platform/foundation/Value.h"
#include "platform/foundation/Forward.h"

#include <QList>

class QVOutlineView;

namespace QVAppKitExtensions {

// The item of the selected row (the first one, when several are), or null.
qv::Object* selectedItem(const QVOutlineView& view);
// The items of the selected rows in row order; empty when none is selected.
QList<qv::Object*> allSelectedItems(const QVOutlineView& view);
// Without extending, deselects all first. A view that selects one row at a time selects only the last
// item; items without a row (inside collapsed parents, not in the view) are skipped.
void selectItems(QVOutlineView& view, const QList<qv::Object*>& items, bool extend);
// What the delegate gives for each expanded row, in row order (rows it gives nothing for are left out).
qv::ValueArray persistentExpandedItems(QVOutlineView& view);
// Expands the delegate's item of each persistent object in the order given.
void setPersistentExpandedItems(QVOutlineView& view, const qv::ValueArray& objects);

} // namespace QVAppKitExtensions
