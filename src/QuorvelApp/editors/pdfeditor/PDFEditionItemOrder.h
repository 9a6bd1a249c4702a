#pragma once

// Where the edition editor puts what it adds, and how it names what it removes: a generated item goes
// after the leading rows whose roles come at or before its own in book order, and the delete entry names
// the one selected item or speaks of the selection.

#include "QuorvelApp/model/pdfbook/QXPDFEditionItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace PDFEditionItemOrder {

// The rank of a role in book order; none for a role the order lacks.
std::optional<qsizetype> rankOfRole(const QString& role);
// The row a new item of `role` goes to: the count of leading rows whose roles rank at or before it,
// counting stops at the first row ranking after it. A row without a known role ranks after every role.
// None for a role the book order lacks: such an item is not added.
std::optional<qsizetype> insertionIndexForRole(const QList<qv::Ref<QXPDFEditionItem>>& items, const QString& role);
// "Remove “<title>” from Book" for one selected item, else "Remove Selected Items from Book".
QString removeEntryTitle(const QList<QXPDFEditionItem*>& selected);

} // namespace PDFEditionItemOrder
