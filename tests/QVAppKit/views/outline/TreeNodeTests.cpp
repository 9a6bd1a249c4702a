// Tree nodes: following the model (appends, reorders, removals), edits through a node reaching the model
// once, index paths and depth.

#include "QVAppKit/views/outline/QVTreeController.h"
#include "QVAppKit/views/outline/QVTreeNode.h"
#include "QVAppKit/views/outline/TreeTestModel.h"

#include "QVAppKit/QtValuePrinting.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

namespace {

// Records what the nodes report.
class ReportingTreeController final : public QVTreeController {
public:
    // Each report is written as the item's title, plus "+children" when updateChildren is set,
    // before the base class acts on it. The title is read at report time, so a rename shows up
    // under the new name. A node without a TreeItem is written as "root".
    void treeNodeDidChange(QVTreeNode& node, bool updateChildren) override
    {
        auto* item = dynamic_cast<TreeItem*>(node.observedObject());
        reports.append(QStringLiteral("%1%2").arg(item ? item->title() : QStringLiteral("root"), updateChildren ? QStringLiteral("+children") : QString()));
        QVTreeController::treeNodeDidChange(node, updateChildren);
    }
    QStringList reports;
};

struct Tree {
    // Several tests compare reports with an exact list without clearing it first, so this setup
    // has to leave the list empty.
    Tree()
    {
        controller->setChildrenKeyPath(TreeItem::Key::children);
        controller->setLeafKeyPath(TreeItem::Key::isLeaf);
        controller->setAvailableColumns({ { TreeItem::Key::title, QStringLiteral("Title"), {}, true } });
        controller->setRootObject(root);
    }
    QVTreeNode& node(qsizetype index) { return *controller->rootNode().children()[index]; }

    // The model reads a(a1 a2) b c, so node(0) is a folder with two notes while node(1) and
    // node(2) are leaves. The index paths and outlines expected below depend on this shape.
    qv::Ref<TreeItem> root = TreeItem::folder(QStringLiteral("root"), { TreeItem::folder(QStringLiteral("a"), { TreeItem::note(QStringLiteral("a1")), TreeItem::note(QStringLiteral("a2")) }), TreeItem::note(QStringLiteral("b")), TreeItem::note(QStringLiteral("c")) });
    qv::Ref<ReportingTreeController> controller = qv::make<ReportingTreeController>();
};

TEST(TreeNode, FollowsAppendsReordersAndRemovalsOfTheModelReusingItsNodes)
{
    Tree tree;
    QVTreeNode* a = &tree.node(0);
    QVTreeNode* b = &tree.node(1);
    // append() replaces the whole children array once, so the controller is expected to hear one
    // report for the root and nothing for the rows already there.
    tree.root->append(TreeItem::note(QStringLiteral("d")));
    ASSERT_EQ(tree.controller->rootNode().children().size(), 4);
    EXPECT_EQ(&tree.node(0), a);
    EXPECT_EQ(&tree.node(1), b);
    EXPECT_EQ(tree.node(3).parent(), &tree.controller->rootNode());
    EXPECT_EQ(tree.controller->reports, QStringList({ "root+children" }));

    qv::ValueArray reordered = tree.root->children();
    // The swap touches only the local copy; the nodes hear of it when setChildren() puts the array
    // into the model.
    std::swap(reordered[0], reordered[1]);
    tree.root->setChildren(reordered);
    EXPECT_EQ(&tree.node(0), b) << "reordering moves the nodes it had";
    EXPECT_EQ(&tree.node(1), a);

    // After the swap a sits at index 1, the element removed next. The raw pointer a must not be
    // followed once its node is gone, so a weak pointer is what can tell.
    const qv::WeakPtr<QVTreeNode> dropped(a);
    reordered.removeAt(1);
    tree.root->setChildren(reordered);
    EXPECT_EQ(tree.controller->rootNode().children().size(), 3);
    EXPECT_FALSE(dropped.get()) << "the removed element's node goes";
}

TEST(TreeNode, AColumnChangeReportsOnlyItsRow)
{
    Tree tree;
    // The setter announces the title key alone, hence a report "B" without "+children".
    static_cast<TreeItem*>(tree.node(1).observedObject())->setTitle(QStringLiteral("B"));
    EXPECT_EQ(tree.controller->reports, QStringList({ "B" }));
    tree.controller->setColumnWithIdentifierVisible(TreeItem::Key::title, false);
    // Whatever hiding the column reported is dropped here, so the final check covers the second
    // rename alone.
    tree.controller->reports.clear();
    static_cast<TreeItem*>(tree.node(1).observedObject())->setTitle(QStringLiteral("b"));
    EXPECT_EQ(tree.controller->reports, QStringList()) << "a hidden column's key path is no longer observed";
}

TEST(TreeNode, InsertingThroughANodeChangesTheModelOnceAndRebuildsNothing)
{
    Tree tree;
    QVTreeNode& a = tree.node(0);
    auto* folder = static_cast<TreeItem*>(a.observedObject());
    // The count is compared with its earlier value to catch an edit that reaches the model twice,
    // for instance once from the node and again in answer to the model's notification.
    const int setsBefore = folder->childrenSets;
    auto node = QVTreeNode::create(tree.controller.ptr());
    // The node gets its model object before it is inserted, since that object is what has to land
    // in the folder's children.
    node->setObservedObject(TreeItem::note(QStringLiteral("new")));
    QVTreeNode* first = a.children()[0].ptr();
    // Index 1 lies between a1 and a2, so both the node list and the model should read a1, new, a2.
    a.insertChild(node, 1);
    EXPECT_EQ(folder->childrenSets, setsBefore + 1);
    EXPECT_EQ(tree.root->outline(), "a(a1 new a2) b c");
    EXPECT_EQ(a.children()[0].ptr(), first);
    EXPECT_EQ(a.children()[1].ptr(), node.ptr());
    EXPECT_EQ(tree.controller->reports, QStringList()) << "the model's own report of the edit is ignored";

    a.removeChildAtIndex(0);
    EXPECT_EQ(tree.root->outline(), "a(new a2) b c");
    // Removing a1 shifts the inserted node from { 0, 1 } to { 0, 0 }; the path follows the node's
    // present place among its siblings.
    EXPECT_EQ(node->indexPath(), qv::IndexPath({ 0, 0 }));
}

TEST(TreeNode, LeavesTakeNoChildren)
{
    Tree tree;
    QVTreeNode& b = tree.node(1);
    ASSERT_TRUE(b.isLeaf());
    auto node = QVTreeNode::create(tree.controller.ptr());
    const std::pair<std::function<void()>, const char*> cases[] = {
        { [&] { b.insertChild(node, 0); }, "Attempting to insert child into leaf node." },
        { [&] { b.removeChildAtIndex(0); }, "Attempting to remove child from leaf node." },
        { [&] { QVTreeNode::create(nullptr); }, "Invalid parameter not satisfying: theController" },
    };
    for (const auto& [call, reason] : cases) {
        try {
            call();
            // Reached only when the call returned without throwing, so a missing exception fails
            // the test under the expected reason.
            ADD_FAILURE() << reason;
        } catch (const qv::Exception& exception) {
            EXPECT_EQ(exception.reason(), QString::fromUtf8(reason));
        }
    }
}

TEST(TreeNode, IndexPathsDepthAndSearch)
{
    Tree tree;
    QVTreeNode& root = tree.controller->rootNode();
    QVTreeNode& a2 = *tree.node(0).children()[1];
    // The root has no path at all, yet both an empty path and no path lead back to it in the
    // lookups below.
    EXPECT_FALSE(root.indexPath());
    EXPECT_EQ(tree.node(2).indexPath(), qv::IndexPath({ 2 }));
    EXPECT_EQ(a2.indexPath(), qv::IndexPath({ 0, 1 }));
    EXPECT_EQ(root.nodeForIndexPath(qv::IndexPath { 0, 1 }), &a2);
    EXPECT_EQ(root.nodeForIndexPath(qv::IndexPath {}), &root);
    EXPECT_EQ(root.nodeForIndexPath(std::nullopt), &root);
    // The folder a has the child indexes 0 and 1, so index 2 finds nothing and the lookup answers
    // null instead of throwing.
    EXPECT_EQ(root.nodeForIndexPath(qv::IndexPath { 0, 2 }), nullptr);
    // Depth counts the node itself: 1 for the root, 2 for a, 3 for a2.
    EXPECT_EQ(root.depth(), 1);
    EXPECT_EQ(tree.node(0).depth(), 2);
    EXPECT_EQ(a2.depth(), 3);
    EXPECT_TRUE(a2.isDescendantOfNode(root));
    EXPECT_FALSE(a2.isDescendantOfNode(a2)) << "a node is not its own descendant";
    EXPECT_EQ(root.descendantNodeWithObservedObject(a2.observedObject()), &a2);
    // The search follows the last child at each level: from the root that is c, which has no
    // children, and from a it is a2.
    EXPECT_EQ(&root.lastDescendantOrSelf(), &tree.node(2));
    EXPECT_EQ(&tree.node(0).lastDescendantOrSelf(), &a2);
}

TEST(TreeNode, ALeafRootShowsAsOneRowUnderAnEmptyRoot)
{
    Tree tree;
    auto leaf = TreeItem::note(QStringLiteral("alone"));
    // A leaf cannot hold rows, so the controller puts it below a root node that observes nothing.
    tree.controller->setRootObject(leaf);
    QVTreeNode& root = tree.controller->rootNode();
    EXPECT_EQ(root.observedObject(), nullptr);
    ASSERT_EQ(root.children().size(), 1);
    EXPECT_EQ(root.children()[0]->observedObject(), leaf.ptr());
    EXPECT_TRUE(tree.controller->canAddLeaf()) << "the empty root above the leaf is no leaf";
}

} // namespace
