// Undoable item edits and the project trash: each edit is one undo step that gives back exactly the
// statements the model held, and redo gives back the edited ones.

#include "ItemsTestSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Color.h"

namespace {

using itemstest::NotificationLog;
using itemstest::statements;
using itemstest::titles;

// Verifies that item edits and trashing can be undone and redone without loss, mostly by comparing
// snapshots of the model's statements or the titles in a container before and after. Edits run
// inside the fixture's step, which makes them one undo step, and the undo manager is then driven
// directly. The tests also cover what travels beside the statements: the root's descendant count,
// posted notifications and calls that must leave no undo step at all.
class ItemEditsTest : public itemstest::ProjectFixture {
protected:
    // Runs the edit as one step; undo must restore the statements before, redo those after.
    void expectOneUndoableStep(const char* name, const std::function<void()>& edit)
    {
        SCOPED_TRACE(name);
        const QStringList before = statements(model);
        step(edit);
        const QStringList after = statements(model);
        // Without this check an edit that did nothing would pass the comparisons below, since the
        // snapshots would all be equal.
        EXPECT_NE(before, after) << "the edit changed the model";
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(statements(model), before);
        undo.redo();
        EXPECT_EQ(statements(model), after);
        // A second undo shows that redo registered its own inverse. It also leaves the model as it
        // was found, which lets several edits run one after another on the same items.
        undo.undo();
        EXPECT_EQ(statements(model), before);
    }
};

TEST_F(ItemEditsTest, EveryEditIsOneStepThatRestoresTheModelExactly)
{
    qv::Ref<RDFResource> chapters = folder("Chapters");
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> anna = item("Anna", cast);
    qv::Ref<RDFResource> ben = item("Ben", cast);
    item("Cleo", cast);
    // Made without a parent, so that the insertion below gives it its first place.
    qv::Ref<RDFResource> loose = model.createResource(QString(), QVCharacterClass);
    loose->setTitle("Loose");

    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The indexes refer to Cast holding Anna, Ben, Cleo: Loose goes in at 1, before Ben, and Ben
    // is removed from 1. The first trash case names Anna before Chapters although Chapters was
    // made first, and the second names an item together with the folder that holds it.
    const Case cases[] = {
        { "replace a value", [&] { edits.undoableReplaceValue(anna->valueForProperty(QVTitleProperty), model.createLiteral("Anne"), QVTitleProperty, anna); } },
        { "add a value", [&] { edits.undoableReplaceValue(nullptr, model.createLiteral("A summary"), QVSummaryProperty, anna); } },
        { "set by key path", [&] { edits.undoableSetValue(QStringLiteral("Benjamin"), "title", ben); } },
        { "set a colour", [&] { edits.makeObjectSetColor(anna, qv::Value(qv::Color::colorWithSRGBRed(1.0, 0.0, 0.0))); } },
        { "insert a child", [&] { edits.makeParentInsertChild(cast, loose, 1); } },
        { "remove a child", [&] { edits.makeParentRemoveChild(cast, ben, 1); } },
        { "add to a relation", [&] { edits.undoableAddObjects({ qv::Value(ben) }, "relatedResources", anna); } },
        { "trash two items out of tree order", [&] { edits.trashResources({ anna, chapters }); } },
        { "trash a folder with an item inside", [&] { edits.trashResources({ anna, cast }); } },
    };
    // All cases share one model. This works because each ends undone, so the order of the table
    // doesn't matter.
    for (const Case& c : cases)
        expectOneUndoableStep(c.name, c.edit);
}

TEST_F(ItemEditsTest, TrashedSiblingsComeBackAtTheirIndexes)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    RDFResourceList people;
    for (const char* name : { "A", "B", "C", "D", "E", "F", "G" })
        people << item(name, cast);
    folder("Other");

    // Brings the count up to date first, so that the comparisons start from a true number.
    root().updateCountOfDescendents();
    const qint64 count = root().countOfDescendents();
    // Takes C at 2 and F at 5 from A to G. Undo has to put C back first: inserting F at 5 into A B
    // D E G and then C at 2 would leave F at 6, behind G.
    step([&] { edits.trashResources({ people[2], people[5] }); });
    // The test doesn't ask for a recount here, so the edit itself must have brought the number up
    // to date.
    EXPECT_EQ(root().countOfDescendents(), count - 2);
    EXPECT_EQ(titles(cast->items()), QStringList({ "A", "B", "D", "E", "G" }));
    EXPECT_EQ(titles(trash().items()), QStringList({ "C", "F" }));

    undo.undo();
    EXPECT_EQ(cast->indexOfItem(people[2]), 2);
    EXPECT_EQ(cast->indexOfItem(people[5]), 5);
    EXPECT_TRUE(trash().items().isEmpty());
    EXPECT_EQ(root().countOfDescendents(), count) << "the root recounts after the untrash";
}

TEST_F(ItemEditsTest, TrashAppendsMostRecentLastAndRecountsTheRoot)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    qv::Ref<RDFResource> b = item("B", cast);
    root().updateCountOfDescendents();
    const qint64 before = root().countOfDescendents();

    step([&] { edits.trashResources({ b }); });
    step([&] { edits.trashResources({ a }); });
    // B comes first because it was trashed first, although A precedes it in Cast. The trash keeps
    // the order of the calls, not that of the tree.
    EXPECT_EQ(titles(trash().items()), QStringList({ "B", "A" }));
    EXPECT_EQ(root().countOfDescendents(), before - 2);
}

TEST_F(ItemEditsTest, UndoingATrashableInsertionMovesTheItemToTheTrashAndRedoBringsItBack)
{
    qv::Ref<RDFResource> chapters = folder("Chapters");
    item("Existing", chapters);
    qv::Ref<RDFResource> fresh = model.createResource(QString(), QVCharacterClass);
    fresh->setTitle("New");
    // This insertion is meant for new items. Unlike the edits checked for exact restoration, its
    // undo doesn't return to the earlier statements but gives the item a place in the trash, so it
    // can still be found.
    step([&] { edits.makeParentInsertTrashableChild(chapters, fresh, 1); });

    undo.undo();
    EXPECT_EQ(titles(chapters->items()), QStringList({ "Existing" }));
    EXPECT_EQ(titles(trash().items()), QStringList({ "New" })) << "the new item waits in the trash";
    EXPECT_FALSE(model.findResource(fresh->stringValue())->statements().isEmpty()) << "nothing is deleted";

    undo.redo();
    EXPECT_EQ(titles(chapters->items()), QStringList({ "Existing", "New" }));
    EXPECT_TRUE(trash().items().isEmpty());
}

TEST_F(ItemEditsTest, TrashingTheRootOrItemsOutsideTheTreeChangesNothing)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    qv::Ref<RDFResource> outside = model.createResource(QString(), QVCharacterClass);
    const QStringList before = statements(model);

    struct Case {
        const char* name;
        RDFResourceList list;
    };
    // In the list with the root, A alone could have been trashed. The call is refused as a whole,
    // so nothing is moved halfway.
    const Case cases[] = {
        { "empty list", {} },
        { "the root alone", { root() } },
        { "the root within a list", { a, root() } },
        { "an item not under the root", { outside } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step([&] { edits.trashResources(c.list); });
        EXPECT_EQ(statements(model), before);
        // A refused call must not leave an empty undo step, which would make the user's next undo
        // seem to do nothing.
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(ItemEditsTest, AnItemAlreadyInTheTrashStaysThereWhenTrashedWithOthers)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    qv::Ref<RDFResource> b = item("B", cast);
    step([&] { edits.trashResources({ a }); });
    // A is already in the trash and B is not. Only B moves, so undoing this step must return B
    // alone and must not pull A out, which belongs to the step before.
    step([&] { edits.trashResources({ a, b }); });
    EXPECT_EQ(titles(trash().items()), QStringList({ "A", "B" }));

    undo.undo();
    EXPECT_EQ(titles(cast->items()), QStringList({ "B" }));
    EXPECT_EQ(titles(trash().items()), QStringList({ "A" }));
}

TEST_F(ItemEditsTest, TrashNotificationsFollowUndoAndRedo)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    NotificationLog log({ QXDidMoveToProjectTrash, QXWillMoveFromProjectTrash });

    step([&] { edits.trashResources({ a }); });
    undo.undo();
    undo.redo();
    // Undo announces the move out of the trash, and redo announces the move into it again, so
    // observers can follow the trash without watching the undo manager.
    EXPECT_EQ(log.posted, QStringList({ QXDidMoveToProjectTrash, QXWillMoveFromProjectTrash, QXDidMoveToProjectTrash }));
    const qv::ValueArray moved = log.infos.first().value("selectedObjects").toArray();
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().object<RDFResource>(), a.ptr());
}

TEST_F(ItemEditsTest, ColourChangesAreAnnouncedOnEveryCall)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    NotificationLog log({ QXDidChangeColorNotification });
    step([&] { edits.makeObjectSetColor(a, qv::Value(qv::Color::colorWithSRGBRed(0.0, 1.0, 0.0))); });
    undo.undo();
    undo.redo();
    // One each for the edit, its undo and its redo.
    EXPECT_EQ(log.posted.size(), 3);
}

TEST_F(ItemEditsTest, UntrashWithListsOfDifferentLengthsIsAProgrammingError)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    // One object but no place to put it. The mismatch throws rather than restoring as many items
    // as there are places.
    EXPECT_THROW(edits.untrashObjects({ a }, {}), qv::Exception);
}

} // namespace

namespace {

TEST_F(ItemEditsTest, AnItemTrashedWithItsFolderTravelsInsideIt)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> a = item("A", cast);
    // A is listed ahead of its own folder, yet it must not be moved separately: it would land
    // beside Cast in the trash and lose its place inside.
    step([&] { edits.trashResources({ a, cast }); });
    EXPECT_EQ(titles(trash().items()), QStringList({ "Cast" }));
    EXPECT_EQ(titles(cast->items()), QStringList({ "A" }));
}

} // namespace
