/*
 * Exercises the folders of an RDF model: ordered edits of their items, index paths and parents,
 * counts of everything below them, refusal of cycles, and which kinds count as leaves. The fixture
 * supplies a model and makes notes and folders in it under short "urn:" names. Edits show in the
 * item lists at once, while the count of descendents keeps its last value until it is recounted
 * from a folder. Insertion, reading and removal count from 0, but replacement counts from 1.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class RDFContainerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with a model of its own
    // and names can be reused between them.
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    qv::Ref<RDFResource> item(const char* name) { return model->createResource(QStringLiteral("urn:") + QString::fromUtf8(name), QVNoteClass); }
    qv::Ref<RDFResource> folder(const char* name) { return model->createResource(QStringLiteral("urn:") + QString::fromUtf8(name), RDFSeqClass); }
};

TEST_F(RDFContainerTest, ItemOperationsKeepOrder)
{
    auto root = folder("root");
    auto a = item("a"), b = item("b"), c = item("c"), d = item("d");
    root->addItem(*a);
    root->addItem(*c);
    // Index 1 counts from 0 and puts b between a and c.
    root->insertObject(*b, 1);
    EXPECT_EQ(root->items(), (RDFResourceList { a, b, c }));
    EXPECT_EQ(root->objectInItemsAtIndex(2).ptr(), c.ptr());
    // Replacement counts positions from 1.
    root->replaceItemAtIndex(1, *d);
    EXPECT_EQ(root->items(), (RDFResourceList { d, b, c }));
    // Index 0 takes out d, which the replacement had just put at position 1.
    root->removeObjectFromItemsAtIndex(0);
    EXPECT_EQ(root->items(), (RDFResourceList { b, c }));
    EXPECT_TRUE(root->containsItem(*c));
    // Asking for the index of an item that is not held gives NotFound and raises nothing.
    EXPECT_EQ(root->indexOfItem(*a), qv::NotFound);
    root->removeItem(*b);
    EXPECT_EQ(root->itemCount(), 1);
    // The removal took away the only link to b, while c is still held by the folder.
    EXPECT_FALSE(b->hasBacklinks());
    EXPECT_TRUE(c->hasBacklinks());
}

TEST_F(RDFContainerTest, IndexesOutOfRangeRaiseRangeException)
{
    auto root = folder("root");
    root->addItem(*item("a"));
    // Gives true only for a qv::Exception with the range name. A call that returns normally, or
    // raises a qv::Exception of another name, gives false.
    auto raisesRange = [](auto&& call) {
        try {
            call();
        } catch (const qv::Exception& e) {
            return e.name() == QString::fromUtf8(qv::ExceptionName::Range);
        }
        return false;
    };
    EXPECT_TRUE(raisesRange([&] { root->objectInItemsAtIndex(1); }));
    EXPECT_TRUE(raisesRange([&] { root->insertObject(*item("b"), 3); }));
    EXPECT_TRUE(raisesRange([&] { root->removeObjectFromItemsAtIndex(-1); }));
    // Position 0 is out of range here, though 0 is the first index for the other calls.
    EXPECT_TRUE(raisesRange([&] { root->replaceItemAtIndex(0, *item("c")); }));
    // The refused calls left the one item in place.
    EXPECT_EQ(root->itemCount(), 1);
}

TEST_F(RDFContainerTest, IndexPathsParentsAndInsertionByPath)
{
    auto root = folder("root");
    auto part = folder("part");
    auto chapter = folder("chapter");
    auto scene = item("scene");
    root->setItems({ item("first"), part });
    part->setItems({ item("intro"), chapter });
    chapter->addItem(*scene);
    // The path has one index from 0 for each level: part is at 1 in root, chapter at 1 in part,
    // scene at 0 in chapter.
    EXPECT_EQ(root->indexPathToItem(*scene), (RDFIndexPath { 1, 1, 0 }));
    EXPECT_EQ(root->parentOfDescendent(*scene).get(), chapter.ptr());
    // The parents run from the folder that was asked down to the direct holder, without the item
    // itself.
    EXPECT_EQ(root->parentsOfDescendent(*scene), (RDFResourceList { root, part, chapter }));
    EXPECT_EQ(root->parentOfDescendent(*part).get(), root.ptr());
    // An item that is not below the folder gives an empty path and a null parent, not an
    // exception.
    EXPECT_TRUE(root->indexPathToItem(*item("elsewhere")).isEmpty());
    EXPECT_FALSE(root->parentOfDescendent(*item("elsewhere")));

    auto added = item("added");
    // The leading 1, 1 leads to chapter and the last 0 is the place inside it, so scene moves on
    // to index 1.
    root->insertItem(*added, RDFIndexPath { 1, 1, 0 });
    EXPECT_EQ(chapter->items(), (RDFResourceList { added, scene }));
}

TEST_F(RDFContainerTest, CountOfDescendentsRecountsAndSurvivesCycles)
{
    auto root = folder("root");
    auto sub = folder("sub");
    root->setItems({ item("a"), sub });
    sub->setItems({ item("b"), item("c") });
    root->updateCountOfDescendents();
    // Folders are counted along with what they hold: a, sub, b and c.
    EXPECT_EQ(root->countOfDescendents(), 4);
    // The recount started at root has stored the count of the nested folder too.
    EXPECT_EQ(sub->countOfDescendents(), 2);
    sub->removeObjectFromItemsAtIndex(0);
    EXPECT_EQ(root->countOfDescendents(), 4); // only a recount changes it
    root->updateCountOfDescendents();
    EXPECT_EQ(root->countOfDescendents(), 3);

    // A file may hold containers that contain each other; walking them must end.
    sub->addItem(*root);
    root->updateCountOfDescendents();
    EXPECT_GE(root->countOfDescendents(), 3);
    EXPECT_TRUE(root->indexPathToItem(*item("nowhere")).isEmpty());
}

// A chain of folders far deeper than a file may hold is made by edits alone: counting it and finding its
// bottom reach the end.
TEST_F(RDFContainerTest, CountsAndPathsReachTheBottomOfAFiftyThousandDeepChain)
{
    constexpr qint64 depth = 50000;
    auto root = folder("root");
    qv::Ref<RDFResource> bottom = root;
    RDFResourceList chain { root };
    for (qint64 level = 0; level < depth; ++level) {
        qv::Ref<RDFResource> below = model->createResource(QString(), RDFSeqClass);
        // A refused edit would leave the chain in two pieces and make the later counts
        // meaningless, so it ends the test.
        ASSERT_TRUE(bottom->addItem(*below));
        bottom = below;
        chain.append(below);
    }
    root->updateCountOfDescendents();
    EXPECT_EQ(root->countOfDescendents(), depth);
    // The folder at index i has depth - i others below it: 49999 for index 1, and 1 for index
    // 49999.
    EXPECT_EQ(chain[1]->countOfDescendents(), depth - 1);
    EXPECT_EQ(chain[depth - 1]->countOfDescendents(), 1);
    // Each folder is the first item of the one above, so the path is 50000 zeros. The round
    // brackets matter: braces would list the two indexes 50000 and 0.
    EXPECT_EQ(root->indexPathToItem(*bottom), RDFIndexPath(depth, 0));
    // Without the bottom folder itself, the chain is exactly the list of its parents, top first.
    chain.removeLast();
    EXPECT_EQ(root->parentsOfDescendent(*bottom), chain);
    EXPECT_EQ(root->parentOfDescendent(*bottom).get(), chain.last().ptr());
}

// No edit may make a folder hold itself, directly or through others: each is refused whole, changing
// nothing, while an item held in two folders (no cycle) is fine.
TEST_F(RDFContainerTest, AnEditThatWouldPutAFolderIntoItselfIsRefused)
{
    auto root = folder("root");
    auto part = folder("part");
    auto chapter = folder("chapter");
    auto text = item("text");
    auto fresh = item("fresh");
    root->setItems({ part });
    part->setItems({ chapter, text });
    chapter->setItems({ text });
    // Writes out what each of the four holds, in order, such as "urn:part > urn:chapter,urn:text",
    // so one comparison finds any change. The text is included because one edit tries to make it a
    // holder.
    const auto picture = [&] {
        QStringList lines;
        for (const auto& container : { root, part, chapter, text }) {
            QStringList names;
            for (const auto& member : container->items())
                names << member->stringValue();
            lines << container->stringValue() + " > " + names.join(u',');
        }
        return lines;
    };
    const QStringList before = picture();
    // The count also catches a statement left behind on a resource that the picture does not list.
    const qint64 statements = model->statementCount();
    struct Case {
        const char* name;
        std::function<bool()> edit;
    };
    const Case cases[] = {
        { "a folder into itself", [&] { return root->addItem(*root); } },
        { "a folder into its child", [&] { return part->insertObject(*root, 0); } },
        { "a folder into its grandchild", [&] { return chapter->insertItem(*root, 1); } },
        { "by index path", [&] { return root->insertItem(*root, RDFIndexPath { 0, 0, 0 }); } },
        { "a text holding its own folder", [&] { return text->addItem(*chapter); } },
        { "by replacement", [&] { return chapter->replaceItemAtIndex(1, *part); } },
        { "among other items", [&] { return chapter->setItems({ fresh, root }); } },
        { "through key-value coding", [&] {
             chapter->setValueForKey(qv::ValueArray { qv::Value(part) }, QStringLiteral("items"));
             return chapter->itemCount() != 1;
         } },
        { "by putting a membership back", [&] {
             // This goes past the folder's own methods and adds the membership statement to the
             // model directly, so the refusal has to hold there as well.
             model->addStatement(RDFStatement { chapter, QVRDF::membershipProperty(1), part });
             return chapter->itemCount() != 1;
         } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(test.edit());
        // The edits run one after another on the same folders, so each has to leave them as they
        // were for the next one to mean anything.
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(model->statementCount(), statements);
    }
    EXPECT_FALSE(root->canHoldItem(*root));
    EXPECT_FALSE(chapter->canHoldItem(*part));
    EXPECT_TRUE(part->canHoldItem(*chapter)); // held already: a second place closes no cycle
    EXPECT_TRUE(root->addItem(*text)); // one item in two folders
    EXPECT_EQ(root->itemCount(), 2);
    root->updateCountOfDescendents();
    // An item counts once for each place it is held: part, chapter, and text three times, in
    // chapter, part and root.
    EXPECT_EQ(root->countOfDescendents(), 5);
}

TEST_F(RDFContainerTest, LeafRulesOfTheKinds)
{
    auto container = folder("folder");
    auto note = item("note");
    auto sheet = model->createResource(QStringLiteral("urn:sheet"), QVCharacterClass);
    auto heading = model->createResource(QStringLiteral("urn:heading"), QVQuorvelObjectClass);
    // The note holds an item from the start, so the answers below turn on the outline setting and
    // not on the note being empty.
    note->addItem(*heading);
    EXPECT_FALSE(container->isLeaf());
    EXPECT_FALSE(container->isLeafForProjectView());
    EXPECT_TRUE(container->isContainer());
    EXPECT_TRUE(sheet->isLeaf());
    EXPECT_FALSE(note->isContainer());
    EXPECT_TRUE(note->isLeaf());
    EXPECT_TRUE(note->children().isEmpty());
    static_cast<RDFNote&>(*note).setShowOutline(true);
    EXPECT_FALSE(note->isLeaf());
    // Showing the outline opens the note up in general, but the project view still treats it as a
    // leaf.
    EXPECT_TRUE(note->isLeafForProjectView());
    EXPECT_EQ(note->children(), (RDFResourceList { heading }));
}

TEST_F(RDFContainerTest, ContainerInitialiserReturnsTheModelsContainer)
{
    auto made = RDFContainer::create(QStringLiteral("urn:quorvel:trash"), *model);
    EXPECT_FALSE(made->isTransient());
    EXPECT_EQ(made->resourceType(), RDFSeqClass);
    // Asking the model for the same URI hands back the object made above, not a second one.
    EXPECT_EQ(model->createResource(QStringLiteral("urn:quorvel:trash"), RDFSeqClass).ptr(), made.ptr());
}

} // namespace
