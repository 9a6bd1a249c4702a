/*
 * Lets a drop target learn which outline of this process a drag came from and which operations it
 * may use. The source writes a record with its process, serial number and mask to the pasteboard;
 * the target looks the serial up among the living controllers. The event filter notes the actions
 * and modifiers of each drag event, and the mask is cut down by them, so attach must come before a
 * mask is asked for.
 */
#include "QuorvelApp/editors/outline/QXOutlineDragSession.h"

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "platform/ui/itemviews/Pasteboard.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHash>

namespace {

// The living controllers by serial number.
QHash<quint64, qv::WeakPtr<QXRDFOutlineController>>& liveOutlines()
{
    static QHash<quint64, qv::WeakPtr<QXRDFOutlineController>> outlines;
    return outlines;
}

quint64 nextOutlineSerial()
{
    // Numbers start at 1 and are not reused, so an old record cannot lead to a newer outline.
    static quint64 serial = 0;
    return ++serial;
}

const QString processKey = QStringLiteral("process");
const QString sourceKey = QStringLiteral("source");
const QString maskKey = QStringLiteral("mask");

std::optional<qv::ValueDictionary> sourceRecord(const qv::Pasteboard& pasteboard)
{
    const std::optional<qv::Value> record = pasteboard.propertyListForType(QXOutlineDragSourcePboardType);
    if (!record || record->kind() != qv::Value::Kind::Dictionary)
        return std::nullopt;
    const qv::ValueDictionary& dictionary = record->toDictionary();
    // Serial numbers mean something only within one process; a record from another one could match
    // an unrelated outline here.
    if (dictionary.value(processKey).toInteger() != QCoreApplication::applicationPid())
        return std::nullopt;
    return dictionary;
}

unsigned operationsOfActions(Qt::DropActions actions)
{
    unsigned operations = QXDragOperation::None;
    if (actions & Qt::CopyAction)
        operations |= QXDragOperation::Copy;
    // A Qt move also stands for Generic, which has no Qt action of its own here.
    if (actions & Qt::MoveAction)
        operations |= QXDragOperation::Move | QXDragOperation::Generic;
    if (actions & Qt::LinkAction)
        operations |= QXDragOperation::Link;
    return operations;
}

} // namespace

QXOutlineDragSession::QXOutlineDragSession(QXRDFOutlineController& controller)
    : m_controller(controller)
    , m_serial(nextOutlineSerial())
{
    liveOutlines().insert(m_serial, qv::WeakPtr<QXRDFOutlineController>(&controller));
}

QXOutlineDragSession::~QXOutlineDragSession()
{
    liveOutlines().remove(m_serial);
}

void QXOutlineDragSession::attach(QAbstractItemView& view)
{
    // In an item view, drag and drop events arrive at the viewport, not at the view itself.
    view.viewport()->installEventFilter(this);
}

void QXOutlineDragSession::writeSource(qv::Pasteboard& pasteboard) const
{
    qv::ValueDictionary record;
    record.insert(processKey, qint64(QCoreApplication::applicationPid()));
    record.insert(sourceKey, qint64(m_serial));
    record.insert(maskKey, qint64(m_controller.localDraggingSourceOperationMask()));
    static_cast<void>(pasteboard.setPropertyList(record, QXOutlineDragSourcePboardType));
}

QXRDFOutlineController* QXOutlineDragSession::sourceController(const qv::Pasteboard& pasteboard) const
{
    const std::optional<qv::ValueDictionary> record = sourceRecord(pasteboard);
    // Null for a foreign drag and also when the source outline has gone since the drag began.
    return record ? liveOutlines().value(quint64(record->value(sourceKey).toInteger())).get() : nullptr;
}

unsigned QXOutlineDragSession::draggingSourceOperationMask(const qv::Pasteboard& pasteboard) const
{
    const std::optional<qv::ValueDictionary> record = sourceRecord(pasteboard);
    // A drag without a record from this process sets no limit of its own; only the event's actions
    // and the Ctrl key narrow it.
    unsigned mask = record ? unsigned(record->value(maskKey).toInteger()) : unsigned(QXDragOperation::Every);
    mask &= operationsOfActions(m_actions);
    // Ctrl held asks for a copy, as Option does on other desktops.
    if (m_modifiers & Qt::ControlModifier)
        mask &= QXDragOperation::Copy;
    return mask;
}

void QXOutlineDragSession::setCurrentDrag(Qt::DropActions actions, Qt::KeyboardModifiers modifiers)
{
    m_actions = actions;
    m_modifiers = modifiers;
}

bool QXOutlineDragSession::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Qt derives the enter and move events from QDropEvent, so one cast serves all three.
        auto* drop = static_cast<QDropEvent*>(event);
        setCurrentDrag(drop->possibleActions(), drop->modifiers());
        break;
    }
    default:
        break;
    }
    // The event is only observed; the view must still receive it to handle the drag.
    return false;
}
