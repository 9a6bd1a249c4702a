#pragma once

// Mutation events in the manner of DOM Level 2: an event is dispatched at a target node, travels down the
// target's ancestors in a capture phase, reaches the target and, when it can bubble, travels back up.
// Listeners register on a node for a mask of event identifiers, for the capture phase or for the target
// and bubble phases. A node does not hold its listeners: a listener removes its registrations before it
// goes away.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QString>

class QVXMLNode;

// Event identifiers, one bit each.
enum QVXMLEventID : int {
    QVXMLAttrModifiedEvent = 1,
    QVXMLCharacterDataModifiedEvent = 2,
    QVXMLNodeInsertedEvent = 4,
    QVXMLNodeRemovedEvent = 8,
    QVXMLSubtreeModifiedEvent = 16,
};

enum QVXMLEventPhase : int {
    QVXMLEventNotDispatched = 0,
    QVXMLEventCapturing = 1,
    QVXMLEventAtTarget = 2,
    QVXMLEventBubbling = 3,
};

class QVXMLEvent : public qv::Object {
public:
    QVXMLEvent();
    ~QVXMLEvent() override;
    QString className() const override { return QStringLiteral("QVXMLEvent"); }

    QVXMLNode* target() const { return m_target.get(); }
    void setTarget(QVXMLNode* target);
    int eventID() const { return m_eventID; }
    void setEventID(int eventID) { m_eventID = eventID; }
    int phase() const { return m_phase; }
    void setPhase(int phase) { m_phase = phase; }
    bool stopPropagation() const { return m_stopPropagation; }
    void setStopPropagation(bool stop) { m_stopPropagation = stop; }
    bool preventDefault() const { return m_preventDefault; }
    void setPreventDefault(bool prevent) { m_preventDefault = prevent; }
    bool canBubble() const { return m_canBubble; }
    void setCanBubble(bool canBubble) { m_canBubble = canBubble; }
    bool canCancel() const { return m_canCancel; }
    void setCanCancel(bool canCancel) { m_canCancel = canCancel; }

private:
    qv::RefPtr<QVXMLNode> m_target;
    int m_eventID { 0 };
    int m_phase { QVXMLEventNotDispatched };
    bool m_stopPropagation { false };
    bool m_preventDefault { false };
    bool m_canBubble { false };
    bool m_canCancel { false };
};

class QVXMLMutationEvent : public QVXMLEvent {
public:
    QString className() const override { return QStringLiteral("QVXMLMutationEvent"); }

    static qv::Ref<QVXMLMutationEvent> nodeInsertedEventWithTarget(QVXMLNode* target, QVXMLNode* relatedNode);
    static qv::Ref<QVXMLMutationEvent> nodeRemovedEventWithTarget(QVXMLNode* target, QVXMLNode* relatedNode);
    static qv::Ref<QVXMLMutationEvent> subtreeModifiedEventWithTarget(QVXMLNode* target);
    static qv::Ref<QVXMLMutationEvent> attrModifiedEventWithTarget(QVXMLNode* target, const QString& attrName, int attrChange,
        const QString& prevValue, const QString& newValue, QVXMLNode* relatedNode);
    // Built by character data edits: the whole previous text, the replaced range and the replacement.
    static qv::Ref<QVXMLMutationEvent> characterDataModifiedEvent(const QString& prevValue, qv::Range range, const QString& string);

    QVXMLNode* relatedNode() const { return m_relatedNode.get(); }
    void setRelatedNode(QVXMLNode* node);
    const QString& prevValue() const { return m_prevValue; }
    void setPrevValue(const QString& value) { m_prevValue = value; }
    const QString& newValue() const { return m_newValue; }
    void setNewValue(const QString& value) { m_newValue = value; }
    const QString& attrName() const { return m_attrName; }
    void setAttrName(const QString& name) { m_attrName = name; }
    int attrChange() const { return m_attrChange; }
    void setAttrChange(int change) { m_attrChange = change; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    const QString& string() const { return m_string; }
    void setString(const QString& string) { m_string = string; }

private:
    qv::RefPtr<QVXMLNode> m_relatedNode;
    QString m_prevValue;
    QString m_newValue;
    QString m_attrName;
    int m_attrChange { 0 };
    qv::Range m_range;
    QString m_string;
};

class QVXMLDragEvent : public QVXMLEvent {
public:
    QString className() const override { return QStringLiteral("QVXMLDragEvent"); }

    // A drag event of the given type; drag events do not bubble. `info` is not held.
    static qv::Ref<QVXMLDragEvent> dragEventWithTarget(QVXMLNode* target, int type, void* info);
    void* draggingInfo() const { return m_draggingInfo; }
    void setDraggingInfo(void* info) { m_draggingInfo = info; }

private:
    void* m_draggingInfo { nullptr };
};

class QVXMLEventListener {
public:
    virtual ~QVXMLEventListener() = default;
    virtual void handleEvent(QVXMLEvent& event) = 0;
};

// One listener's registration on one node.
class QVXMLEventListenerData : public qv::Object {
public:
    explicit QVXMLEventListenerData(QVXMLEventListener* listener)
        : m_listener(listener) { }
    QString className() const override { return QStringLiteral("QVXMLEventListenerData"); }

    QVXMLEventListener* listener() const { return m_listener; }
    void setListener(QVXMLEventListener* listener) { m_listener = listener; }
    void* data() const { return m_data; }
    void setData(void* data) { m_data = data; }
    quint64 captureEvents() const { return m_captureEvents; }
    quint64 events() const { return m_events; }
    void addEvent(quint64 mask, bool useCapture) { (useCapture ? m_captureEvents : m_events) |= mask; }
    void removeEvent(quint64 mask, bool useCapture) { (useCapture ? m_captureEvents : m_events) &= ~mask; }
    bool isEmpty() const { return m_captureEvents == 0 && m_events == 0; }

private:
    QVXMLEventListener* m_listener;
    void* m_data { nullptr };
    quint64 m_captureEvents { 0 };
    quint64 m_events { 0 };
};
