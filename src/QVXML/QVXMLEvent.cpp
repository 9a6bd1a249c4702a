/*
 * Builds the events that QVXMLNode::dispatchEvent sends past the listeners of a node and its
 * ancestors. The mutation factories share one helper, which fixes the flags, and some then add the
 * fields of their own kind. An event holds references to its target and related node, so both stay
 * alive as long as it does.
 */
#include "QVXML/QVXMLEvent.h"

#include "QVXML/QVXMLNode.h"

QVXMLEvent::QVXMLEvent() = default;
QVXMLEvent::~QVXMLEvent() = default;

void QVXMLEvent::setTarget(QVXMLNode* target)
{
    m_target = qv::RefPtr<QVXMLNode>(target);
}

void QVXMLMutationEvent::setRelatedNode(QVXMLNode* node)
{
    m_relatedNode = qv::RefPtr<QVXMLNode>(node);
}

namespace {

qv::Ref<QVXMLMutationEvent> mutationEvent(int eventID, QVXMLNode* target, QVXMLNode* relatedNode)
{
    auto event = qv::make<QVXMLMutationEvent>();
    event->setEventID(eventID);
    // Without this flag, ancestors would get the event only through their capture listeners.
    event->setCanBubble(true);
    event->setCanCancel(false);
    event->setTarget(target);
    event->setRelatedNode(relatedNode);
    return event;
}

} // namespace

qv::Ref<QVXMLMutationEvent> QVXMLMutationEvent::nodeInsertedEventWithTarget(QVXMLNode* target, QVXMLNode* relatedNode)
{
    return mutationEvent(QVXMLNodeInsertedEvent, target, relatedNode);
}

qv::Ref<QVXMLMutationEvent> QVXMLMutationEvent::nodeRemovedEventWithTarget(QVXMLNode* target, QVXMLNode* relatedNode)
{
    return mutationEvent(QVXMLNodeRemovedEvent, target, relatedNode);
}

qv::Ref<QVXMLMutationEvent> QVXMLMutationEvent::subtreeModifiedEventWithTarget(QVXMLNode* target)
{
    return mutationEvent(QVXMLSubtreeModifiedEvent, target, nullptr);
}

qv::Ref<QVXMLMutationEvent> QVXMLMutationEvent::attrModifiedEventWithTarget(QVXMLNode* target, const QString& attrName, int attrChange,
    const QString& prevValue, const QString& newValue, QVXMLNode* relatedNode)
{
    auto event = mutationEvent(QVXMLAttrModifiedEvent, target, relatedNode);
    event->setAttrName(attrName);
    event->setAttrChange(attrChange);
    event->setPrevValue(prevValue);
    event->setNewValue(newValue);
    return event;
}

// The target stays null until dispatchEvent sets it. Only the old text and the edit are carried:
// "abcd" with range {1, 2} and string "X" stands for the new text "aXd".
qv::Ref<QVXMLMutationEvent> QVXMLMutationEvent::characterDataModifiedEvent(const QString& prevValue, qv::Range range, const QString& string)
{
    auto event = mutationEvent(QVXMLCharacterDataModifiedEvent, nullptr, nullptr);
    event->setPrevValue(prevValue);
    event->setRange(range);
    event->setString(string);
    return event;
}

// `type` is matched against listener masks like the other identifiers: 0 reaches no listener, and
// 4 would also reach those registered for QVXMLNodeInsertedEvent.
qv::Ref<QVXMLDragEvent> QVXMLDragEvent::dragEventWithTarget(QVXMLNode* target, int type, void* info)
{
    auto event = qv::make<QVXMLDragEvent>();
    event->setEventID(type);
    event->setTarget(target);
    event->setDraggingInfo(info);
    return event;
}
