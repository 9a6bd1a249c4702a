#pragma once

// What a board's drag carries and the operations a drag may perform. The stacks of a board travel as
// "QVStackDragType": a property list array of the dragged stacks' indexes, ascending. The indexes are
// positions in the source board's stack list when the drag began; only that board's data source can
// make sense of them.

#include "platform/foundation/Error.h"
#include "platform/foundation/IndexSet.h"

#include <QByteArray>
#include <QString>
#include <Qt>

inline const QString QVStackDragType = QStringLiteral("QVStackDragType");
// The MIME type the stacks travel as between widgets and processes.
inline const QString QVStackDragMimeType = QStringLiteral("application/x-QVStackDragType");

// Drag operations as bits, as the data sources answer them.
namespace QVDragOperation {
enum : unsigned {
    None = 0,
    Copy = 1,
    Link = 2,
    Generic = 4,
    Private = 8,
    Move = 16,
    Delete = 32,
};
}

// The Qt drop actions of an operation mask, and back.
Qt::DropActions QVDropActionsForDragOperations(unsigned operations);
unsigned QVDragOperationsForDropActions(Qt::DropActions actions);

// The drag data of a set of stack indexes (a binary property list).
qv::Result<QByteArray> QVStackDragData(const qv::IndexSet& indexes);
// The indexes in drag data; an error unless it is an array of ascending, non-negative integers.
qv::Result<qv::IndexSet> QVStackDragIndexes(const QByteArray& data);
