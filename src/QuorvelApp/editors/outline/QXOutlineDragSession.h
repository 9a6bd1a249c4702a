#pragma once

// What a drag over an outline allows, as the outline controller's drop rules ask it: which outline of this
// program the items come from (if any) and the operations the source allows, narrowed by the keys held
// (Ctrl: copy only).
//
// A drag that starts in an outline carries, beside its items, a small record of its own naming the
// source outline (this process and the controller's serial number) and the source's operation mask; the
// drop side looks the serial up among the living controllers. A drag from another process, or one whose
// outline has gone, has no source outline. The session follows the drag events of the outline view it is
// attached to and keeps the last one's operations and keys.

#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QObject>

class QAbstractItemView;
class QDropEvent;
class QXRDFOutlineController;

// The record's type (a property list: {"process", "source", "mask"}).
inline const QString QXOutlineDragSourcePboardType = QStringLiteral("com.quorvel.quorvel.outline-drag-source");

class QXOutlineDragSession final : public QObject {
public:
    explicit QXOutlineDragSession(QXRDFOutlineController& controller);
    ~QXOutlineDragSession() override;

    // Follows the drag events of the view's viewport.
    void attach(QAbstractItemView& view);

    // Writes the record of a drag out of the controller's outline.
    void writeSource(qv::Pasteboard& pasteboard) const;
    // The outline the dragged items come from, or null.
    QXRDFOutlineController* sourceController(const qv::Pasteboard& pasteboard) const;
    // The source's mask narrowed by the current drag event's operations and keys.
    unsigned draggingSourceOperationMask(const qv::Pasteboard& pasteboard) const;

    // Set by the view's drag events; tests that drop through the model set them directly.
    void setCurrentDrag(Qt::DropActions actions, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QXRDFOutlineController& m_controller;
    quint64 m_serial;
    Qt::DropActions m_actions { Qt::CopyAction | Qt::MoveAction | Qt::LinkAction };
    Qt::KeyboardModifiers m_modifiers { Qt::NoModifier };
};
