/*
 * Registers observers on a Person, changes it through its setters or through key-value coding, and
 * checks which notices arrive, in what order and with what contents. A Recorder collects the
 * notices synchronously, inside the change, so its list can be read as soon as the setter returns.
 * The list grows across a test unless it is cleared, so the expected sizes are running totals. A
 * size is asserted before its entries are indexed, because reading past the end of the vector
 * would be undefined.
 */
#include "KeyValueTestModel.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Option = unsigned;
constexpr Option New = KeyValueObservingOption::New;
constexpr Option Old = KeyValueObservingOption::Old;
constexpr Option Initial = KeyValueObservingOption::Initial;
constexpr Option Prior = KeyValueObservingOption::Prior;

// Only the addresses count: a context is compared by pointer, and the values are not read.
int contextA;
int contextB;

TEST(KeyValueObserving, SettingDeliversValuesObjectAndContext)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    person->addObserver(recorder, "name", New | Old, &contextA);
    person->setName("Bea");

    ASSERT_EQ(recorder->notices.size(), 1u);
    // This reference points into the vector, and the change to Cy further down appends to the same
    // recorder, which may move its storage, so it must not be read after that.
    const auto& notice = recorder->notices[0];
    EXPECT_EQ(notice.keyPath, "name");
    EXPECT_EQ(notice.object, person.ptr());
    EXPECT_EQ(notice.context, &contextA);
    EXPECT_EQ(notice.change.kind, KeyValueChangeKind::Setting);
    EXPECT_EQ(notice.change.oldValue, Value("Ann"));
    EXPECT_EQ(notice.change.newValue, Value("Bea"));
    EXPECT_FALSE(notice.change.indexes);
    EXPECT_FALSE(notice.change.isPrior);

    // Without options the notice carries neither value; other keys are not heard.
    Ref<Recorder> bare = make<Recorder>();
    person->addObserver(bare, "name");
    person->setAge(3);
    // Setting through the key reaches setName by way of the key table, so it notifies just as the
    // direct call does.
    person->setValueForKey(QString("Cy"), "name");
    ASSERT_EQ(bare->notices.size(), 1u);
    EXPECT_FALSE(bare->notices[0].change.newValue);
    EXPECT_FALSE(bare->notices[0].change.oldValue);
}

TEST(KeyValueObserving, PriorDeliversBeforeAndAfterTheChange)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    QStringList seenNames;
    // Reads the live object rather than the notice, so the list shows what the name was at the
    // moment of delivery: Ann at the first call, Bea at the second.
    recorder->onNotice = [&](const Recorder::Notice&) { seenNames << person->name(); };
    person->addObserver(recorder, "name", Prior | Old | New);
    person->setName("Bea");

    ASSERT_EQ(recorder->notices.size(), 2u);
    const KeyValueChange& before = recorder->notices[0].change;
    const KeyValueChange& after = recorder->notices[1].change;
    EXPECT_TRUE(before.isPrior);
    EXPECT_EQ(before.oldValue, Value("Ann"));
    EXPECT_FALSE(before.newValue) << "a prior notice has no new value";
    EXPECT_FALSE(after.isPrior);
    EXPECT_EQ(after.oldValue, Value("Ann"));
    EXPECT_EQ(after.newValue, Value("Bea"));
    EXPECT_EQ(seenNames, (QStringList { "Ann", "Bea" })) << "the prior notice comes while the old value stands";
}

TEST(KeyValueObserving, InitialDeliversOnceAtRegistration)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    person->addObserver(recorder, "name", Initial | New | Old);
    ASSERT_EQ(recorder->notices.size(), 1u);
    EXPECT_EQ(recorder->notices[0].change.newValue, Value("Ann"));
    EXPECT_FALSE(recorder->notices[0].change.oldValue);
    person->setName("Bea");
    EXPECT_EQ(recorder->notices.size(), 2u);
}

TEST(KeyValueObserving, ToManyChangesCarryKindIndexesAndObjects)
{
    Ref<Person> owner = make<Person>();
    owner->insertItems({ "a", "b", "c", "d" }, IndexSet(Range { 0, 4 }));
    Ref<Recorder> recorder = make<Recorder>();
    owner->addObserver(recorder, "items", New | Old | Prior);

    Ref<Person> x = make<Person>("x");
    Ref<Person> y = make<Person>("y");
    // The indexes are positions in the finished array: x goes in at 2, giving a b x c d, and y
    // then goes in at 5, at the end.
    owner->insertItems({ Value(x), Value(y) }, IndexSet { 2, 5 });
    ASSERT_EQ(recorder->notices.size(), 2u);
    const KeyValueChange& prior = recorder->notices[0].change;
    EXPECT_TRUE(prior.isPrior);
    EXPECT_EQ(prior.kind, KeyValueChangeKind::Insertion);
    EXPECT_EQ(prior.indexes, (IndexSet { 2, 5 }));
    const KeyValueChange& inserted = recorder->notices[1].change;
    EXPECT_EQ(inserted.kind, KeyValueChangeKind::Insertion);
    EXPECT_EQ(inserted.indexes, (IndexSet { 2, 5 }));
    EXPECT_EQ(inserted.newValue, Value(ValueArray { Value(x), Value(y) }));
    EXPECT_FALSE(inserted.oldValue) << "an insertion has no old objects";
    EXPECT_EQ(owner->items(), (ValueArray { "a", "b", Value(x), "c", "d", Value(y) }));

    // Cleared so that the next size of 2 stands for one prior and one later notice; references
    // taken into the list before this are no longer valid.
    recorder->notices.clear();
    // From a b x c d y this takes a and c, leaving b x d y, so index 1 in the replacement below is
    // x.
    owner->removeItems(IndexSet { 0, 3 });
    ASSERT_EQ(recorder->notices.size(), 2u);
    const KeyValueChange& removed = recorder->notices[1].change;
    EXPECT_EQ(removed.kind, KeyValueChangeKind::Removal);
    EXPECT_EQ(removed.indexes, (IndexSet { 0, 3 }));
    EXPECT_EQ(removed.oldValue, Value(ValueArray { "a", "c" }));
    EXPECT_FALSE(removed.newValue);

    recorder->notices.clear();
    owner->replaceItems(IndexSet(1), { "z" });
    ASSERT_EQ(recorder->notices.size(), 2u);
    const KeyValueChange& replaced = recorder->notices[1].change;
    EXPECT_EQ(replaced.kind, KeyValueChangeKind::Replacement);
    EXPECT_EQ(replaced.indexes, IndexSet(1));
    EXPECT_EQ(replaced.oldValue, Value(ValueArray { Value(x) }));
    EXPECT_EQ(replaced.newValue, Value(ValueArray { "z" }));
}

TEST(KeyValueObserving, DependentKeyFiresOncePerChangeOfEachSource)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    person->addObserver(recorder, "fullName", New | Old);

    person->setName("Bea");
    ASSERT_EQ(recorder->notices.size(), 1u);
    EXPECT_EQ(recorder->notices[0].keyPath, "fullName");
    EXPECT_EQ(recorder->notices[0].change.oldValue, Value("Ann"));
    EXPECT_EQ(recorder->notices[0].change.newValue, Value("Bea"));

    person->setTitle("Dr.");
    ASSERT_EQ(recorder->notices.size(), 2u);
    EXPECT_EQ(recorder->notices[1].change.newValue, Value("Dr. Bea"));

    person->setAge(9);
    EXPECT_EQ(recorder->notices.size(), 2u) << "a key fullName does not depend on";

    person->removeObserver(recorder, "fullName");
    person->setName("Cy");
    EXPECT_EQ(recorder->notices.size(), 2u);
    EXPECT_FALSE(person->isObserved()) << "the dependency observation ends with its last observer";
}

TEST(KeyValueObserving, KeyPathsFollowRelatedObjects)
{
    Ref<Person> a = make<Person>("A");
    Ref<Person> b = make<Person>("B");
    Ref<Person> c = make<Person>("C");
    a->setBuddy(b);
    Ref<Recorder> recorder = make<Recorder>();
    a->addObserver(recorder, "buddy.name", New | Old);

    b->setName("B2");
    ASSERT_EQ(recorder->notices.size(), 1u);
    EXPECT_EQ(recorder->notices[0].keyPath, "buddy.name");
    // The object reported is the one the observer was added to, not the buddy whose name changed.
    EXPECT_EQ(recorder->notices[0].object, a.ptr());
    EXPECT_EQ(recorder->notices[0].change.newValue, Value("B2"));

    // Replacing the middle of the path counts as a change of its end: the old value is read
    // through b and the new one through c.
    a->setBuddy(c);
    ASSERT_EQ(recorder->notices.size(), 2u);
    EXPECT_EQ(recorder->notices[1].change.kind, KeyValueChangeKind::Setting);
    EXPECT_EQ(recorder->notices[1].change.oldValue, Value("B2"));
    EXPECT_EQ(recorder->notices[1].change.newValue, Value("C"));

    b->setName("B3");
    EXPECT_EQ(recorder->notices.size(), 2u) << "the old buddy is no longer followed";
    EXPECT_FALSE(b->isObserved());
    c->setName("C2");
    ASSERT_EQ(recorder->notices.size(), 3u);
    EXPECT_EQ(recorder->notices[2].change.newValue, Value("C2"));

    a->setBuddy(nullptr);
    ASSERT_EQ(recorder->notices.size(), 4u);
    // New was requested, so the value is present and holds null, because the path now ends at a
    // missing buddy.
    EXPECT_TRUE(recorder->notices[3].change.newValue->isNull());
    c->setName("C3");
    EXPECT_EQ(recorder->notices.size(), 4u);

    a->removeObserver(recorder, "buddy.name");
    a->setBuddy(b);
    b->setName("B4");
    EXPECT_EQ(recorder->notices.size(), 4u);
    EXPECT_FALSE(a->isObserved());
    EXPECT_FALSE(b->isObserved());
}

TEST(KeyValueObserving, UnknownKeysAreRefusedUnlessTheKeyPathComesFromOutside)
{
    Ref<Person> a = make<Person>("A");
    a->setBuddy(make<Person>("B"));
    Ref<Recorder> recorder = make<Recorder>();
    if constexpr (debugAssertionsEnabled) {
        // The death checks run in a child process, so the failed registration leaves a and
        // recorder as they were here. The path is checked beyond its first key: buddy exists,
        // nickname on the buddy does not.
        EXPECT_DEATH(a->addObserver(recorder, "buddy.nickname"), "has no key \"nickname\" in its key table");
        EXPECT_DEATH(a->willChangeValueForKey("nickname"), "has no key \"nickname\" in its key table");
    }
    // A document's template may name any key path: it is observed, and the keys it shares with the
    // tables still notify.
    a->addObserver(recorder, "buddy.nickname", KeyValueObservingOption::UncheckedKeys);
    a->addObserver(recorder, "buddy.name", KeyValueObservingOption::UncheckedKeys | New);
    a->buddy()->setName("B2");
    ASSERT_EQ(recorder->notices.size(), 1u);
    EXPECT_EQ(recorder->notices[0].keyPath, "buddy.name");
    EXPECT_EQ(recorder->notices[0].change.newValue, Value("B2"));
    a->removeObserver(recorder, "buddy.nickname");
    a->removeObserver(recorder, "buddy.name");
}

TEST(KeyValueObserving, ObserverMayRemoveItselfInsideItsCallback)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> quitter = make<Recorder>();
    Ref<Recorder> stayer = make<Recorder>();
    // The callback captures the local by reference; a copied Ref would make the recorder own
    // itself through its own callback.
    quitter->onNotice = [&](const Recorder::Notice&) { person->removeObserver(quitter, "name"); };
    // With Prior a change would bring two notices, so a count of one shows that the removal took
    // effect in the middle of a change.
    person->addObserver(quitter, "name", New | Prior);
    person->addObserver(stayer, "name", New);

    person->setName("Bea");
    person->setName("Cy");
    EXPECT_EQ(quitter->notices.size(), 1u) << "removed at its prior notice, it hears nothing more";
    EXPECT_EQ(stayer->notices.size(), 2u);

    // A closure handle destroyed inside its own callback.
    std::optional<KeyValueObservation> handle;
    int calls = 0;
    handle = person->observe("name", New, [&](Object&, const KeyValueChange&) {
        ++calls;
        // Comes last because the handle may take the closure and its captures with it.
        handle.reset();
    });
    person->setName("Dee");
    person->setName("Eve");
    EXPECT_EQ(calls, 1);
}

TEST(KeyValueObserving, RemovalMatchesContextAndRaisesWhenNotRegistered)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    person->addObserver(recorder, "name", New, &contextA);
    person->addObserver(recorder, "name", New, &contextB);
    // The same observer and key are registered twice and told apart by context alone; only the
    // contextA registration goes.
    person->removeObserver(recorder, "name", &contextA);
    person->setName("Bea");
    ASSERT_EQ(recorder->notices.size(), 1u);
    EXPECT_EQ(recorder->notices[0].context, &contextB);

    // Without a context argument the remaining registration matches although it was made with
    // contextB; a second identical call then finds nothing and throws.
    person->removeObserver(recorder, "name");
    try {
        person->removeObserver(recorder, "name");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSRangeException");
    }
}

TEST(KeyValueObserving, UnhandledContextsReachTheBaseClass)
{
    Ref<Person> person = make<Person>("Ann");
    // This recorder accepts contextA only but is registered with contextB, so it passes the notice
    // on to Object, whose handler throws. The exception leaves through setName.
    Ref<Recorder> recorder = make<Recorder>(&contextA);
    person->addObserver(recorder, "name", 0, &contextB);
    try {
        person->setName("Bea");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
    }
}

TEST(KeyValueObserving, DeathOfObserverOrObservedEndsObservationSafely)
{
    Ref<Person> person = make<Person>("Ann");
    {
        // Registration does not keep the observer alive: the last reference goes at the end of
        // this block while the person still stands.
        Ref<Recorder> shortLived = make<Recorder>();
        person->addObserver(shortLived, "name", New);
    }
    person->setName("Bea"); // must not reach the dead observer

    KeyValueObservation handle;
    int calls = 0;
    {
        Ref<Person> observed = make<Person>("x");
        Ref<Person> related = make<Person>("y");
        observed->setBuddy(related);
        handle = observed->observe("buddy.name", New, [&](Object&, const KeyValueChange&) { ++calls; });
        EXPECT_TRUE(handle.isValid());
        EXPECT_TRUE(related->isObserved());
        related->setName("y2");
    }
    // The one call is from y2; the death of the observed object ends the observation without a
    // further notice.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.isValid());
    handle.invalidate();
}

TEST(KeyValueObserving, NestedChangesPairUp)
{
    Ref<Person> person = make<Person>("Ann");
    Ref<Recorder> recorder = make<Recorder>();
    person->addObserver(recorder, "name", New | Old);
    person->addObserver(recorder, "title", New | Old);
    person->willChangeValueForKey("name");
    person->willChangeValueForKey("title");
    // The inner pair closes first, so the order is name from setName, then title, then the outer
    // name.
    person->setName("Bea"); // a nested pair of the same key
    person->didChangeValueForKey("title");
    person->didChangeValueForKey("name");
    ASSERT_EQ(recorder->notices.size(), 3u);
    EXPECT_EQ(recorder->notices[0].keyPath, "name");
    // The title never changed, yet its pair still notifies: the calls do not compare values.
    EXPECT_EQ(recorder->notices[1].keyPath, "title");
    EXPECT_EQ(recorder->notices[2].keyPath, "name");
    // The outer pair took its old value at the first will call, before setName ran, so it spans
    // the whole change.
    EXPECT_EQ(recorder->notices[2].change.oldValue, Value("Ann"));
    EXPECT_EQ(recorder->notices[2].change.newValue, Value("Bea"));

    person->didChangeValueForKey("name"); // unpaired: ignored
    EXPECT_EQ(recorder->notices.size(), 3u);
}

} // namespace
