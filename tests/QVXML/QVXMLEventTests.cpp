/*
 * Checks how events travel through a tree of g, p, t and a text node. Dispatch runs from the
 * outermost ancestor down to the target in the capture phase, then to the target, then back up
 * from the parent outwards when the event bubbles. Recording listeners append to one shared log,
 * so its order is the order of the calls. An entry reads name:event@node/phase, with phase 1 for
 * capture, 2 for the target and 3 for bubbling; among the events, 2 is a character edit, 4 an
 * insertion and 8 a removal.
 */
#include "QVXMLTestSupport.h"

#include "QVXML/QVXMLText.h"

using qv::Ref;
using qv::RefPtr;

class QVXMLEvents : public ::testing::Test {
protected:
    // Members are initialised in declaration order and each of these reads the one before it, so
    // they must not be reordered. The fixture is built anew for each test, which keeps trees and
    // logs apart.
    Ref<QVXMLDocument> document = parseXML("<g><p><t>x</t></p></g>");
    RefPtr<QVXMLNode> g = document->documentElement();
    RefPtr<QVXMLNode> p = g->firstChild();
    RefPtr<QVXMLNode> t = p->firstChild();
    QStringList log;
};

TEST_F(QVXMLEvents, CaptureOnAncestorsRunsOutermostFirstAndBeforeTheTarget)
{
    RecordingListener rootCapture(&log, "gCapture"), parentCapture(&log, "pCapture"), target(&log, "target");
    g->addListener(&rootCapture, QVXMLCharacterDataModifiedEvent | QVXMLNodeInsertedEvent | QVXMLNodeRemovedEvent, true);
    p->addListener(&parentCapture, QVXMLNodeInsertedEvent, true);
    auto child = QVXMLElement::elementWithName("n");
    // Registered before the insertion, because the event goes out during appendChild.
    child->addListener(&target, QVXMLNodeInsertedEvent, false);
    t->appendChild(*child);
    EXPECT_EQ(log, (QStringList { "gCapture:4@n/1", "pCapture:4@n/1", "target:4@n/2" }));

    log.clear();
    auto* text = dynamic_cast<QVXMLText*>(t->firstChild().get());
    text->appendString("y");
    t->removeChild(*child);
    // p and the child listen for insertions alone, so their masks keep them out of these two
    // dispatches.
    EXPECT_EQ(log, (QStringList { "gCapture:2@#text/1", "gCapture:8@n/1" }));
}

TEST_F(QVXMLEvents, BubblingReachesTheParentFirstAndStopsWhenAsked)
{
    RecordingListener grandparent(&log, "g"), parent(&log, "p");
    g->addListener(&grandparent, QVXMLNodeInsertedEvent, false);
    p->addListener(&parent, QVXMLNodeInsertedEvent, false);
    t->appendChild(*QVXMLElement::elementWithName("n1"));
    EXPECT_EQ(log, (QStringList { "p:4@n1/3", "g:4@n1/3" }));

    log.clear();
    // Stopping takes effect after the current listener: p is still logged, but the event does not
    // climb on to g.
    parent.stop = true;
    t->appendChild(*QVXMLElement::elementWithName("n2"));
    EXPECT_EQ(log, (QStringList { "p:4@n2/3" }));
}

TEST_F(QVXMLEvents, CaptureRegistrationOnTheTargetItselfIsNotCalled)
{
    RecordingListener onTarget(&log, "self");
    auto child = QVXMLElement::elementWithName("n");
    // A capture registration serves nodes below the one it is made on. For its own node's events
    // the target phase runs just the non-capture registrations.
    child->addListener(&onTarget, QVXMLNodeInsertedEvent, true);
    t->appendChild(*child);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(QVXMLEvents, MovingANodeDispatchesRemovedThenInserted)
{
    RecordingListener watcher(&log, "g");
    g->addListener(&watcher, QVXMLNodeInsertedEvent | QVXMLNodeRemovedEvent, true);
    // t is still a child of p, so appending it elsewhere first takes it out. The removal reaches g
    // by way of the old ancestors, and the insertion then has g as its related node.
    g->appendChild(*t);
    EXPECT_EQ(log, (QStringList { "g:8@t/1", "g:4@t/1" }));
    auto* event = dynamic_cast<QVXMLMutationEvent*>(watcher.lastEvent.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->relatedNode(), g.get());
    EXPECT_EQ(nodeNames(g->childNodes()), (QStringList { "p", "t" }));
}

TEST_F(QVXMLEvents, SameListenerTwiceMakesOneRecordUntilBothMasksAreGone)
{
    RecordingListener listener(&log, "l");
    // Removing from a node that has had no listener at all throws, while the last line of this
    // test, with a list that exists but is empty, passes quietly.
    EXPECT_EQ(exceptionText([&] { p->removeListener(&listener, 4, false); }), "NSInternalInconsistencyException: removeListener called before listener added");
    p->addListener(&listener, QVXMLNodeInsertedEvent, false);
    // The second registration joins the existing record, which holds a separate mask for each
    // phase. The record goes once both masks are zero, so the first removal below leaves it in
    // place.
    p->addListener(&listener, QVXMLNodeRemovedEvent, true);
    ASSERT_EQ(p->listeners().size(), 1u);
    EXPECT_EQ(p->events(), quint64(QVXMLNodeInsertedEvent));
    EXPECT_EQ(p->captureEvents(), quint64(QVXMLNodeRemovedEvent));
    p->removeListener(&listener, QVXMLNodeInsertedEvent, false);
    EXPECT_EQ(p->listeners().size(), 1u);
    p->removeListener(&listener, QVXMLNodeRemovedEvent, true);
    EXPECT_TRUE(p->listeners().empty());
    p->removeListener(&listener, QVXMLNodeRemovedEvent, true); // no record: nothing
}

TEST_F(QVXMLEvents, DragEventsDoNotBubbleAndReportPreventDefault)
{
    RecordingListener parent(&log, "p"), target(&log, "t");
    p->addListener(&parent, 64, false);
    t->addListener(&target, 64, false);
    target.prevent = true;
    int info = 0;
    auto drag = QVXMLDragEvent::dragEventWithTarget(t.get(), 64, &info);
    EXPECT_FALSE(drag->canBubble());
    // The result tells whether a listener prevented the default, here true because of
    // target.prevent. The parent's listener has the same mask but is not called, as the event does
    // not bubble.
    EXPECT_TRUE(t->dispatchEvent(drag));
    EXPECT_EQ(log, (QStringList { "t:64@t/2" }));
    EXPECT_EQ(drag->draggingInfo(), &info);
}

TEST_F(QVXMLEvents, NodeWithoutParentRunsOnlyTheTargetPhase)
{
    auto lonely = QVXMLElement::elementWithName("lonely");
    RecordingListener listener(&log, "l");
    lonely->addListener(&listener, QVXMLSubtreeModifiedEvent, false);
    auto event = QVXMLMutationEvent::subtreeModifiedEventWithTarget(lonely.ptr());
    // False, since no listener prevented the default.
    EXPECT_FALSE(lonely->dispatchEvent(event));
    EXPECT_EQ(log, (QStringList { "l:16@lonely/2" }));
}

TEST_F(QVXMLEvents, AttributeModificationsCarryTheChange)
{
    RecordingListener listener(&log, "l");
    auto* element = dynamic_cast<QVXMLElement*>(p.get());
    element->addListener(&listener, QVXMLAttrModifiedEvent, false);
    element->setAttribute("k", "v1");
    // lastEvent holds just the latest event, so the first one is examined before the next
    // setAttribute replaces it.
    auto* first = dynamic_cast<QVXMLMutationEvent*>(listener.lastEvent.get());
    ASSERT_NE(first, nullptr);
    // 1 stands for an added attribute, which has a null previous value; 2, below, stands for a
    // changed one, which carries the old value.
    EXPECT_EQ(first->attrChange(), 1);
    EXPECT_TRUE(first->prevValue().isNull());
    EXPECT_EQ(first->newValue(), "v1");
    EXPECT_EQ(first->attrName(), "k");
    EXPECT_EQ(first->relatedNode()->nodeName(), "k");
    element->setAttribute("k", "v2");
    auto* second = dynamic_cast<QVXMLMutationEvent*>(listener.lastEvent.get());
    EXPECT_EQ(second->attrChange(), 2);
    EXPECT_EQ(second->prevValue(), "v1");
    EXPECT_EQ(log.size(), 2);
}
