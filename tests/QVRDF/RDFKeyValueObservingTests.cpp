/*
 * Checks what observers of a resource's keys are told when the model changes. A helper registers
 * an observer that copies each change into a list; a test then edits the model and compares the
 * list with the kinds, values and indexes it expects. Notices arrive during the edit itself, so
 * the lists are read straight afterwards with no waiting. The last test registers an observer
 * object through the platform's own call instead, and tells its notices apart by a context
 * pointer.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/IndexSet.h"
#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

namespace {

using qv::KeyValueChange;
using qv::KeyValueChangeKind;
namespace Option = qv::KeyValueObservingOption;

// A copy of one change that can be kept after the observer returns, with the index set spread out
// into a plain list for comparing.
struct Seen {
    KeyValueChangeKind kind;
    qv::Value oldValue;
    qv::Value newValue;
    QList<qint64> indexes;
};

// The observer keeps a reference to the list, so the list has to outlive the observation. The
// tests declare it first, which means it is destroyed last.
qv::KeyValueObservation record(RDFResource& resource, const QString& key, QList<Seen>& seen)
{
    return resource.observe(key, Option::New | Option::Old, [&seen](qv::Object&, const KeyValueChange& change) {
        // A missing old or new value is stored as a null value, which lets the expected rows write
        // {} for "nothing there".
        Seen s { change.kind, change.oldValue.value_or(qv::Value()), change.newValue.value_or(qv::Value()), {} };
        if (change.indexes) {
            // Goes from the lowest index upwards until the set answers NotFound.
            for (qint64 i = change.indexes->firstIndex(); i != qv::NotFound; i = change.indexes->indexGreaterThanIndex(i))
                s.indexes.append(i);
        }
        seen.append(s);
    });
}

TEST(RDFKeyValueObservingTest, TitleObserverSeesOldAndNewForSetReplaceRemoveAndTheirReverse)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    QList<Seen> seen;
    auto observation = record(*resource, QStringLiteral("title"), seen);

    resource->setTitle(QStringLiteral("One"));
    // The value object is kept so that the undo steps below put back the very same one.
    auto one = resource->valueForProperty(QVTitleProperty);
    auto two = model->createLiteral(QStringLiteral("Two"));
    resource->replaceValue(one.get(), QVTitleProperty, two.ptr());
    resource->replaceValue(two.ptr(), QVTitleProperty, one.get()); // undo of the replacement
    // Setting a null value through the key removes the title.
    resource->setValueForKey(qv::Value(), QStringLiteral("title"));
    resource->addValue(*one, QVTitleProperty); // undo of the removal

    const struct {
        qv::Value oldValue;
        qv::Value newValue;
    } expected[] = {
        { {}, QStringLiteral("One") },
        { QStringLiteral("One"), QStringLiteral("Two") },
        { QStringLiteral("Two"), QStringLiteral("One") },
        { QStringLiteral("One"), {} },
        { {}, QStringLiteral("One") },
    };
    // Five edits have to give five notices: a replacement is told once, with both values, and not
    // as a removal followed by an addition.
    ASSERT_EQ(seen.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].kind, KeyValueChangeKind::Setting) << i;
        EXPECT_EQ(seen[i].oldValue, expected[i].oldValue) << i;
        EXPECT_EQ(seen[i].newValue, expected[i].newValue) << i;
    }

    // Deleting the resource and putting it back is seen as well.
    const auto removed = model->deleteResource(*resource);
    // The deletion returned the statements it took out, so adding them again restores the title
    // and gives the seventh notice.
    model->addStatements(removed);
    ASSERT_EQ(seen.size(), 7);
    EXPECT_EQ(seen[5].newValue, qv::Value());
    EXPECT_EQ(seen[6].newValue, qv::Value(QStringLiteral("One")));
}

TEST(RDFKeyValueObservingTest, ItemsChangesAreReportedByIndex)
{
    auto model = qv::make<RDFModel>();
    auto folder = model->createResource(QStringLiteral("urn:folder"), RDFSeqClass);
    auto a = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVNoteClass);
    auto c = model->createResource(QStringLiteral("urn:c"), QVNoteClass);
    // These items are set before the observer is registered, so they are not among the notices.
    folder->setItems({ a, c });
    QList<Seen> seen;
    auto observation = record(*folder, QStringLiteral("items"), seen);

    // The list goes from a, c to a, b, c; the replacement makes it c, b, c; removing index 2
    // leaves c, b; the last call sets it to a alone.
    folder->insertObject(*b, 1);
    folder->replaceItemAtIndex(1, *c); // position 1 is index 0
    folder->removeObjectFromItemsAtIndex(2);
    folder->setItems({ a });

    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].kind, KeyValueChangeKind::Insertion);
    // The number itself is held here, so reordering the kinds is noticed.
    EXPECT_EQ(int(seen[0].kind), 2);
    EXPECT_EQ(seen[0].indexes, (QList<qint64> { 1 }));
    // An insertion carries only the objects put in, not the whole list; likewise the replacement's
    // old value starts with the a that was displaced.
    EXPECT_EQ(seen[0].newValue.toArray().value(0).object<RDFResource>(), b.ptr());
    EXPECT_EQ(seen[1].kind, KeyValueChangeKind::Replacement);
    EXPECT_EQ(seen[1].indexes, (QList<qint64> { 0 }));
    EXPECT_EQ(seen[1].oldValue.toArray().value(0).object<RDFResource>(), a.ptr());
    EXPECT_EQ(seen[2].kind, KeyValueChangeKind::Removal);
    EXPECT_EQ(seen[2].indexes, (QList<qint64> { 2 }));
    EXPECT_EQ(seen[3].kind, KeyValueChangeKind::Setting);
    // Setting all items at once is reported with the complete new list.
    EXPECT_EQ(seen[3].newValue.toArray().size(), 1);
}

TEST(RDFKeyValueObservingTest, DeletionAndRestoreAreSeenByTheContainersItemsObserver)
{
    auto model = qv::make<RDFModel>();
    auto folder = model->createResource(QStringLiteral("urn:folder"), RDFSeqClass);
    auto a = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVNoteClass);
    folder->setItems({ a, b });
    QList<Seen> seen;
    auto observation = record(*folder, QStringLiteral("items"), seen);
    // The inner call runs first, so the observer hears the removal before the insertion.
    model->addStatements(model->deleteResource(*a));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].kind, KeyValueChangeKind::Removal);
    EXPECT_EQ(seen[1].kind, KeyValueChangeKind::Insertion);
    // The restored item returns to its old index 0, ahead of b, and is not appended.
    EXPECT_EQ(seen[1].indexes, (QList<qint64> { 0 }));
}

TEST(RDFKeyValueObservingTest, CountsToManyKeysAndDependentKeys)
{
    auto model = qv::make<RDFModel>();
    auto root = model->createResource(QStringLiteral("urn:root"), RDFSeqClass);
    auto note = model->createResource(QStringLiteral("urn:note"), QVNoteClass);
    auto anna = model->createResource(QStringLiteral("urn:anna"), QVCharacterClass);
    QList<Seen> counts, related, leaf, children;
    auto o1 = record(*root, QStringLiteral("countOfDescendents"), counts);
    auto o2 = record(*note, QStringLiteral("relatedResources"), related);
    auto o3 = record(*note, QStringLiteral("isLeaf"), leaf);
    auto o4 = record(*note, QStringLiteral("children"), children);

    root->addItem(*note);
    // Adding the item gives no notice for the count; this first recount does, as the count becomes
    // 1.
    root->updateCountOfDescendents();
    root->updateCountOfDescendents(); // no change, no notice
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].newValue, qv::Value(qint64(1)));

    note->addValue(*anna, QVRelatedResourceProperty);
    ASSERT_EQ(related.size(), 1);
    EXPECT_EQ(related[0].kind, KeyValueChangeKind::Insertion);
    EXPECT_EQ(related[0].indexes, (QList<qint64> { 0 }));

    // One setting is heard under two other keys: both "isLeaf" and "children" depend on it, though
    // neither is set directly.
    static_cast<RDFNote&>(*note).setShowOutline(true);
    ASSERT_EQ(leaf.size(), 1);
    EXPECT_EQ(leaf[0].oldValue, qv::Value(true));
    EXPECT_EQ(leaf[0].newValue, qv::Value(false));
    EXPECT_EQ(children.size(), 1);
}

// An observer object registered through the platform's addObserver, beside the statement observers.
class TitleWatcher : public qv::Object {
public:
    void observeValueForKeyPath(const QString& keyPath, qv::Object*, const KeyValueChange& change, const void* context) override
    {
        // The context marks this object's own registration; a notice with any other context is
        // passed to the base class and is not recorded.
        if (context != this)
            return qv::Object::observeValueForKeyPath(keyPath, nullptr, change, context);
        heard.append(change.newValue.value_or(qv::Value()));
    }
    QList<qv::Value> heard;
};

TEST(RDFKeyValueObservingTest, PlatformObserversRegisterBesideStatementObservers)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto watcher = qv::make<TitleWatcher>();
    // The watcher's own address is given as the context, which is what its check compares with.
    resource->addObserver(*watcher, QStringLiteral("title"), Option::New, watcher.ptr());
    resource->setTitle(QStringLiteral("One"));
    // Removal names the same key and context as the registration. The title set afterwards must
    // not be heard, so the list ends with "One".
    resource->removeObserver(*watcher, QStringLiteral("title"), watcher.ptr());
    resource->setTitle(QStringLiteral("Two"));
    EXPECT_EQ(watcher->heard, (QList<qv::Value> { qv::Value(QStringLiteral("One")) }));
}

} // namespace
