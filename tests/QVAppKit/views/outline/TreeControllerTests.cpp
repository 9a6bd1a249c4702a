// The generic tree controller driven through its outline view: adding groups and leaves where the
// selection says, removing with undo, reporting to its delegate, renaming and Escape, columns, and moving
// rows by dragging.

#include "QVAppKit/views/outline/QVTreeController.h"
#include "QVAppKit/views/outline/TreeTestModel.h"

#include "QVAppKit/QtValuePrinting.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test builds a fresh Outline, acts through the controller or through keys sent to the view,
// and mostly compares the model's short text form, such as "a(a1 a2) b c", with the expected tree.
// Listener is the controller's delegate: it logs added and removed nodes, counts selection changes
// and supplies the undo manager the tests use. The view's rows stand for nodes, and a node leads
// to its model item through its observed object. Outline's helpers find nodes by title, select
// them, and undo or redo with the event loop turned before and after.
class Listener final : public qv::Object, public QVTreeControllerDelegate {
public:
    void treeControllerDidAddChild(QVTreeController&, QVTreeNode& node) override { log.append(QStringLiteral("add:") + title(node)); }
    void treeControllerDidRemoveChild(QVTreeController&, QVTreeNode& node) override { log.append(QStringLiteral("remove:") + title(node)); }
    void outlineViewSelectionDidChange(QVTreeController&) override { ++selectionChanges; }
    qv::UndoManager* undoManager() override { return undo.ptr(); }
    // The cast is unchecked and holds because the trees in these tests consist of TreeItem objects
    // only.
    static QString title(QVTreeNode& node) { return static_cast<TreeItem*>(node.observedObject())->title(); }
    QString className() const override { return QStringLiteral("Listener"); }

    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();
    QStringList log;
    int selectionChanges { 0 };
};

// root: a(a1 a2) b c, shown in an outline view with an editable title column.
struct Outline {
    Outline()
    {
        registerTreeTestClasses();
        controller->setChildrenKeyPath(TreeItem::Key::children);
        controller->setLeafKeyPath(TreeItem::Key::isLeaf);
        controller->setNodeClassName(QStringLiteral("TreeFolder"));
        controller->setLeafClassName(QStringLiteral("TreeNote"));
        controller->setDelegate(listener.ptr());
        controller->setAvailableColumns({ { TreeItem::Key::title, QStringLiteral("Title"), {}, true } });
        controller->setRootObject(root);
        controller->setOutlineView(&view);
        view.resize(300, 300);
        view.show();
        view.setFocus();
        QApplication::processEvents();
    }
    // The node of the item titled so, anywhere.
    QVTreeNode* node(const QString& title)
    {
        // A std::function, since the lambda has to call itself. The search goes depth first and
        // tests a node before its children, so the first of two equal titles wins, and null means
        // there is none. The root's own title isn't compared.
        std::function<QVTreeNode*(QVTreeNode&)> find = [&](QVTreeNode& from) -> QVTreeNode* {
            for (const auto& child : from.children()) {
                if (static_cast<TreeItem*>(child->observedObject())->title() == title)
                    return child.ptr();
                if (QVTreeNode* found = find(*child))
                    return found;
            }
            return nullptr;
        };
        return find(controller->rootNode());
    }
    void select(const QStringList& titles)
    {
        QList<int> rows;
        for (const QString& title : titles) {
            // The result is used unchecked, so each title must exist in the tree.
            QVTreeNode* found = node(title);
            // A nested item has a row only while its parents are open, so they are expanded before
            // the row is asked for.
            if (found->parent() != &controller->rootNode())
                controller->expandItemAndParents(*found->parent());
            // The row is read at once, so a title below a closed group must come after the titles
            // inside that group. "a", "a2", "c" gives 0, 2 and 4, as "a" is already open when "c"
            // is looked up.
            rows.append(view.rowForItem(found));
        }
        view.selectRowIndexes(rows, false);
    }
    // Every action is one step: the manager closes its group when the event loop turns.
    void undoOnce()
    {
        QApplication::processEvents();
        listener->undo->undo();
        // Delivers what the undo has queued before the test looks at the tree or the view.
        QApplication::processEvents();
    }
    void redoOnce()
    {
        QApplication::processEvents();
        listener->undo->redo();
        QApplication::processEvents();
    }

    qv::Ref<TreeItem> root = TreeItem::folder(QStringLiteral("root"), { TreeItem::folder(QStringLiteral("a"), { TreeItem::note(QStringLiteral("a1")), TreeItem::note(QStringLiteral("a2")) }), TreeItem::note(QStringLiteral("b")), TreeItem::note(QStringLiteral("c")) });
    qv::Ref<Listener> listener = qv::make<Listener>();
    qv::Ref<QVTreeController> controller = qv::make<QVTreeController>();
    // Declared last and so destroyed first, while the controller it is attached to still exists.
    QVOutlineView view;
};

TEST(TreeController, NewRowsGoWhereTheSelectionSays)
{
    struct Case {
        QStringList selected;
        bool leaf;
        const char* outline;
    };
    // With nothing selected the new row goes to the end of the root. A new group goes right after
    // the selected row, even when that is a group. A new leaf goes inside a selected group, as its
    // last child, but right after a selected leaf: with "a1" selected it lands between "a1" and
    // "a2".
    const Case cases[] = {
        { {}, false, "a(a1 a2) b c Untitled Folder" },
        { { "b" }, false, "a(a1 a2) b Untitled Folder c" },
        { { "a" }, false, "a(a1 a2) Untitled Folder b c" },
        { {}, true, "a(a1 a2) b c Untitled Note" },
        { { "a" }, true, "a(a1 a2 Untitled Note) b c" },
        { { "a1" }, true, "a(a1 Untitled Note a2) b c" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.join(' ').toStdString() + (c.leaf ? " leaf" : " group"));
        Outline outline;
        outline.select(c.selected);
        if (c.leaf)
            outline.controller->addLeaf();
        else
            outline.controller->addNode();
        QApplication::processEvents();
        EXPECT_EQ(outline.root->outline(), QString::fromUtf8(c.outline));
        EXPECT_TRUE(outline.view.isEditing()) << "the new row's title opens for editing";
        // One add makes one report, whichever place was chosen.
        EXPECT_EQ(outline.listener->log.size(), 1);
    }
}

TEST(TreeController, UndoingAnAddTellsTheDelegateOfTheRemovalAndRedoOfTheAdd)
{
    Outline outline;
    outline.controller->addNode();
    QApplication::processEvents();
    outline.view.setFocus(); // ends the title's editing
    outline.undoOnce();
    EXPECT_EQ(outline.root->outline(), "a(a1 a2) b c");
    outline.redoOnce();
    EXPECT_EQ(outline.root->outline(), "a(a1 a2) b c Untitled Folder");
    // The log is compared as a whole, so a step reported twice or out of order fails as well.
    EXPECT_EQ(outline.listener->log, QStringList({ "add:Untitled Folder", "remove:Untitled Folder", "add:Untitled Folder" }));
}

TEST(TreeController, RemovingAGroupWithItsOwnRowsRemovesItOnceAndUndoBringsAllBack)
{
    Outline outline;
    outline.select({ "a", "a2", "c" });
    // Makes sure that the group, its child and the outside leaf are really selected together,
    // since the case depends on that overlap.
    ASSERT_EQ(outline.view.selectedItems().size(), 3);
    QTest::keyClick(&outline.view, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(outline.root->outline(), "b");
    // "a2" goes with its group and gets no report of its own: three selected rows give two
    // removals.
    EXPECT_EQ(outline.listener->log, QStringList({ "remove:a", "remove:c" }));
    EXPECT_TRUE(outline.view.selectedItems().isEmpty());
    // A single undo has to bring back both "a" and "c", as they were removed by one key.
    outline.undoOnce();
    EXPECT_EQ(outline.root->outline(), "a(a1 a2) b c");
    QStringList selected;
    // The view hands out nodes as plain objects, so they are cast back to read their titles.
    for (qv::Object* item : outline.view.selectedItems())
        selected.append(Listener::title(static_cast<QVTreeNode&>(*item)));
    EXPECT_EQ(selected, QStringList({ "a", "a2", "c" })) << "the former selection comes back last";
}

TEST(TreeController, DeleteWithNothingToRemoveIsTheViewsKey)
{
    Outline outline;
    EXPECT_FALSE(outline.controller->canRemove());
    // With no removable selection the answer is false, which leaves the key to the view. Space
    // below is claimed even now.
    EXPECT_FALSE(outline.controller->qvOutlineViewDoDelete(outline.view));
    EXPECT_TRUE(outline.controller->qvOutlineViewDoSpace(outline.view));
}

TEST(TreeController, EscapeDropsTheTypedTitleAndGivesTheFocusBack)
{
    Outline outline;
    outline.select({ "b" });
    QTest::keyClick(&outline.view, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(outline.view.isEditing());
    // The title's editor is reached through the focus. The cast gives null if the focus is
    // elsewhere, and the check after it stops the test before keys are sent to a null widget.
    auto* editor = dynamic_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(outline.view.isEditing());
    // "b" keeps its title, so the typed "xyz" never reached the model.
    EXPECT_EQ(outline.root->outline(), "a(a1 a2) b c");
    EXPECT_TRUE(outline.view.hasFocus());

    QTest::keyClick(&outline.view, Qt::Key_Return);
    editor = dynamic_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    // Selects the old title so that "bee" replaces it wherever the cursor stands.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("bee"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(outline.root->outline(), "a(a1 a2) bee c");
    EXPECT_FALSE(outline.view.isEditing()) << "Return ends the edit and opens no other";
}

TEST(TreeController, ProgrammaticSelectionIsNotReported)
{
    Outline outline;
    // Taken after the setup, so changes counted while the view was being built don't matter.
    const int before = outline.listener->selectionChanges;
    // The controller takes model items here, whereas the view answers with nodes, which is why the
    // check below compares with the node.
    outline.controller->selectItems({ outline.node(QStringLiteral("c"))->observedObject() }, false);
    EXPECT_EQ(outline.listener->selectionChanges, before);
    EXPECT_EQ(outline.view.selectedItems(), QList<qv::Object*>({ outline.node(QStringLiteral("c")) }));
    QTest::keyClick(&outline.view, Qt::Key_Down);
    EXPECT_GT(outline.listener->selectionChanges, before) << "the user's selection is";
}

TEST(TreeController, ColumnsShowAndHideByIdentifier)
{
    Outline outline;
    EXPECT_TRUE(outline.controller->isColumnWithIdentifierVisible(TreeItem::Key::title));
    outline.controller->setColumnWithIdentifierVisible(TreeItem::Key::title, false);
    EXPECT_TRUE(outline.view.header()->isSectionHidden(0));
    // The key paths are those of the visible columns. The title is the only column, so hiding it
    // leaves an empty list.
    EXPECT_EQ(outline.controller->keyPaths(), QStringList());
    EXPECT_EQ(outline.node(QStringLiteral("b"))->keyPaths(), QStringList()) << "every node follows the visible columns";
    // An unknown identifier must throw and not be passed over. FAIL is reached only if nothing was
    // thrown, and an exception of another type isn't caught here and fails the test too.
    try {
        outline.controller->setColumnWithIdentifierVisible(QStringLiteral("colour"), true);
        FAIL();
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), "nil column!");
    }
}

TEST(TreeController, RevealingAnObjectExpandsSelectsOrBeeps)
{
    Outline outline;
    QVTreeNode* a2 = outline.node(QStringLiteral("a2"));
    // Takes the model item and has to find its node: "a" is opened to give "a2" a row, and then
    // "a2" is selected.
    outline.controller->revealObservedObject(a2->observedObject());
    EXPECT_TRUE(outline.view.isObjectExpanded(outline.node(QStringLiteral("a"))));
    EXPECT_EQ(outline.view.selectedItems(), QList<qv::Object*>({ a2 }));
    // This note was never put into the tree, so it has no node there and the selection must stay
    // on "a2".
    auto stranger = TreeItem::note(QStringLiteral("x"));
    outline.controller->revealObservedObject(stranger.ptr());
    EXPECT_EQ(outline.view.selectedItems(), QList<qv::Object*>({ a2 })) << "an object outside the tree changes nothing";
}

// Drops go through the drag delegate the view asks, as the view's own drop handling does.
TEST(TreeController, DraggedRowsMoveKeepingTheirOrderAndBadDropsAreRefused)
{
    auto five = TreeItem::folder(QStringLiteral("root"));
    for (const char* title : { "n1", "n2", "n3", "n4", "n5" })
        five->append(TreeItem::note(QString::fromUtf8(title)));
    Outline outline;
    outline.controller->setRootObject(five);
    // The fixture's own reference has to follow the controller's new root, because the checks
    // below read the tree through it.
    outline.root = five;
    QApplication::processEvents();
    qv::Pasteboard pasteboard;
    ASSERT_TRUE(outline.controller->writeItems({ outline.node("n2"), outline.node("n3") }, pasteboard));
    EXPECT_TRUE(pasteboard.availableTypeFromArray({ QVTreePboardType }));
    // Index -1 stands for the item itself, while 0 and above are places among its children.
    EXPECT_FALSE(outline.controller->validateDrop(pasteboard, outline.node("n4"), -1)) << "onto an item";
    EXPECT_FALSE(outline.controller->validateDrop(pasteboard, outline.node("n4"), 0)) << "into a leaf";
    EXPECT_FALSE(outline.controller->validateDrop(pasteboard, outline.node("n2"), 0)) << "into a dragged node";
    // A null target is the root, and 5 is the place after its fifth child, counted with the
    // dragged rows still there. Taking out "n2" and "n3" leaves "n1 n4 n5", so the place becomes 5
    // - 2 = 3 and the two follow in their old order.
    EXPECT_TRUE(outline.controller->acceptDrop(pasteboard, nullptr, 5));
    EXPECT_EQ(outline.root->outline(), "n1 n4 n5 n2 n3");
    outline.undoOnce();
    EXPECT_EQ(outline.root->outline(), "n1 n2 n3 n4 n5") << "the drop undoes as one step";

    Outline other;
    // The pasteboard still holds nodes of the first outline. The top of the root is an ordinary
    // place to drop, so the refusal comes from where the nodes belong.
    EXPECT_FALSE(other.controller->validateDrop(pasteboard, nullptr, 0)) << "nodes of another tree";
}

} // namespace
