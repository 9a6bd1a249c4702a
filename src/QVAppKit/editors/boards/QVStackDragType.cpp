/*
 * Converts a board's drag between the forms used on either side of it: operation bits to Qt drop
 * actions, and stack indexes to property list bytes, each with its reverse. Encoding relies on the
 * index set's ascending order, and decoding insists on that order before it builds a set. Bad data
 * comes back as an error result with a specific reason.
 */
#include "QVAppKit/editors/boards/QVStackDragType.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/PropertyListSerialization.h"

namespace {

qv::Error malformed(const QString& reason)
{
    return { qv::ErrorDomain::Cocoa, qv::PropertyListSerialization::ReadCorruptError, qv::localizedString("The dragged stacks could not be read."), reason };
}

} // namespace

Qt::DropActions QVDropActionsForDragOperations(unsigned operations)
{
    Qt::DropActions actions;
    if (operations & QVDragOperation::Copy)
        actions |= Qt::CopyAction;
    // Generic has no Qt counterpart and counts as a move, so it does not survive a round trip: 4
    // becomes MoveAction, which comes back as Move, 16. Private and Delete are dropped.
    if (operations & (QVDragOperation::Move | QVDragOperation::Generic))
        actions |= Qt::MoveAction;
    if (operations & QVDragOperation::Link)
        actions |= Qt::LinkAction;
    return actions;
}

unsigned QVDragOperationsForDropActions(Qt::DropActions actions)
{
    unsigned operations = QVDragOperation::None;
    if (actions & Qt::CopyAction)
        operations |= QVDragOperation::Copy;
    if (actions & Qt::MoveAction)
        operations |= QVDragOperation::Move;
    if (actions & Qt::LinkAction)
        operations |= QVDragOperation::Link;
    return operations;
}

qv::Result<QByteArray> QVStackDragData(const qv::IndexSet& indexes)
{
    qv::ValueArray array;
    indexes.forEachIndex([&](qint64 index) { array.append(qv::Value(index)); });
    return qv::PropertyListSerialization::dataWithPropertyList(qv::Value(array), qv::PropertyListFormat::Binary);
}

qv::Result<qv::IndexSet> QVStackDragIndexes(const QByteArray& data)
{
    qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(data);
    if (!list)
        return qv::failure(list.error());
    if (list->kind() != qv::Value::Kind::Array)
        return qv::failure(malformed(QStringLiteral("the drag data is not an array")));
    qv::IndexSet indexes;
    // Starts at -1 so that index 0 passes the ascending test.
    qint64 previous = -1;
    for (const qv::Value& value : list->toArray()) {
        if (value.kind() != qv::Value::Kind::Integer)
            return qv::failure(malformed(QStringLiteral("a stack index is not an integer")));
        const qint64 index = value.toInteger();
        // Duplicates fail as well: 2, 5, 5 is refused at the second 5. An empty array is accepted
        // and gives an empty set.
        if (index < 0 || index <= previous)
            return qv::failure(malformed(QStringLiteral("the stack indexes are not ascending")));
        indexes.addIndex(index);
        previous = index;
    }
    return indexes;
}
