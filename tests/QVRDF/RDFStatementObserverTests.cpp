/*
 * Checks what observers registered for one property of a resource are told as its statements
 * change. A recorder copies each call into an old and new pair, so a test can make a run of
 * changes and then read the calls in order. An absent old statement means an addition, an absent
 * new one a removal, and both together a replacement; an undo arrives through the same call with
 * the two sides swapped.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <gtest/gtest.h>

namespace {

struct Recorder : RDFStatementObserver {
    struct Event {
        QString oldObject;
        QString newObject;
        // A missing statement and an empty literal would both give an empty string, so presence is
        // recorded apart from the text.
        bool hasOld;
        bool hasNew;
    };
    QList<Event> events;
    int deletions = 0;
    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override
    {
        events.append(Event { oldStatement ? oldStatement->object->stringValue() : QString(),
            newStatement ? newStatement->object->stringValue() : QString(), oldStatement != nullptr, newStatement != nullptr });
    }
    void willDeleteResource(RDFResource&) override { ++deletions; }
};

TEST(RDFStatementObserverTest, TitleObserverSeesOldAndNewForEveryChangeAndItsReverse)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    Recorder recorder;
    resource->addObserver(&recorder, QVTitleProperty);

    resource->setTitle(QStringLiteral("One")); // set
    auto one = resource->valueForProperty(QVTitleProperty);
    auto two = model->createLiteral(QStringLiteral("Two"));
    resource->replaceValue(one.get(), QVTitleProperty, two.ptr()); // replace
    resource->replaceValue(two.ptr(), QVTitleProperty, one.get()); // its undo
    resource->removeValue(*one, QVTitleProperty); // remove
    resource->addValue(*one, QVTitleProperty); // its undo
    resource->setValueForKey(QStringLiteral("ignored"), QStringLiteral("summary")); // another property

    ASSERT_EQ(recorder.events.size(), 5);
    const auto& e = recorder.events;
    EXPECT_TRUE(!e[0].hasOld && e[0].hasNew && e[0].newObject == u"One");
    EXPECT_TRUE(e[1].oldObject == u"One" && e[1].newObject == u"Two");
    EXPECT_TRUE(e[2].oldObject == u"Two" && e[2].newObject == u"One");
    EXPECT_TRUE(e[3].hasOld && !e[3].hasNew && e[3].oldObject == u"One");
    EXPECT_TRUE(!e[4].hasOld && e[4].newObject == u"One");

    // Deleting tells the observer first, then each statement of the property going.
    const auto removed = model->deleteResource(*resource);
    EXPECT_EQ(recorder.deletions, 1);
    // The resource holds one title, so deleting it adds one event and restoring it adds another.
    // Its type statement goes and returns too, but that is a property this recorder did not ask
    // for.
    EXPECT_EQ(recorder.events.size(), 6);
    model->addStatements(removed);
    EXPECT_EQ(recorder.events.size(), 7);
    EXPECT_EQ(recorder.events.last().newObject, QStringLiteral("One"));

    resource->removeObserver(&recorder, QVTitleProperty);
    resource->setTitle(QStringLiteral("Three"));
    EXPECT_EQ(recorder.events.size(), 7);
}

TEST(RDFStatementObserverTest, ObserverMayRemoveItselfWhileBeingTold)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"));
    struct SelfRemoving : RDFStatementObserver {
        RDFResource* resource = nullptr;
        int calls = 0;
        void observeStatement(const RDFStatement*, const RDFStatement*) override
        {
            ++calls;
            resource->removeObserver(this, QVTitleProperty);
        }
    } first, second;
    first.resource = second.resource = resource.ptr();
    resource->addObserver(&first, QVTitleProperty);
    resource->addObserver(&second, QVTitleProperty);
    // Both observers leave the list during this one notification. If the first removal shifted the
    // list under the loop, second could be skipped and its count would stay 0.
    resource->setTitle(QStringLiteral("x"));
    // Nobody is registered any more, so this change must leave both counts at 1.
    resource->setTitle(QStringLiteral("y"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST(RDFStatementObserverTest, ObserversFollowAConvertedResource)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"));
    resource->setTitle(QStringLiteral("x"));
    Recorder recorder;
    resource->addObserver(&recorder, QVTitleProperty);
    // The observer was registered on the old object, and conversion has to carry that registration
    // over to the new one.
    auto note = model->convertResource(*resource, QVNoteClass);
    EXPECT_TRUE(recorder.events.isEmpty()); // the replacement is not a change of the title
    note->setTitle(QStringLiteral("y"));
    ASSERT_EQ(recorder.events.size(), 1);
    // The old text x shows that the note took over the title along with the observer.
    EXPECT_EQ(recorder.events[0].oldObject, QStringLiteral("x"));
}

} // namespace
