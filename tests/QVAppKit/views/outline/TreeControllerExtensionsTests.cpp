// Finding model objects in a platform tree controller's content: first occurrences, the count key,
// parents, descent and lookups by index path; sibling paths.

#include "QVAppKit/views/outline/QVTreeControllerExtensions.h"
#include "QVAppKit/views/outline/TreeTestModel.h"

#include <gtest/gtest.h>

namespace {

// Looks up objects in small trees and compares the answers with places known from how the trees
// were built. Content puts one note under two parents, so a search has to choose between two
// places for it. CountedFolder reports a count that is set apart from its real children, which
// shows whether a search goes by the count. The last test works on index paths alone and needs no
// tree.
class CountedFolder final : public TreeItem {
public:
    CountedFolder(QString title, qint64 count)
        : TreeItem(std::move(title), false)
        , m_count(count) { }
    const qv::KeyTable& keyTable() const override
    {
        // Built once, at the first call, on top of the base table, so the inherited keys still
        // answer. The getter reads the member at each request, so a later change of the count is
        // seen.
        static const qv::KeyTable table = qv::KeyTableBuilder<CountedFolder>(TreeItem::keyTable()).readOnly(QStringLiteral("count"), [](const CountedFolder& f) { return qv::Value(f.m_count); }).build();
        return table;
    }
    qint64 m_count;
};

struct Content {
    Content()
    {
        controller->setChildrenKeyPath(TreeItem::Key::children);
        controller->setLeafKeyPath(TreeItem::Key::isLeaf);
        // The two folders are the roots, so "a" is at 0 and "b" at 1, and the shared note is at
        // both 0.1 and 1.0.
        controller->setContent({ qv::Ref<qv::Object>(*a), qv::Ref<qv::Object>(*b) });
    }
    // Must be declared before the two folders: members are initialised in order of declaration,
    // and both initialisers dereference this one.
    qv::RefPtr<TreeItem> shared = TreeItem::note(QStringLiteral("shared"));
    qv::RefPtr<TreeItem> a = TreeItem::folder(QStringLiteral("a"), { TreeItem::note(QStringLiteral("a1")), *shared });
    qv::RefPtr<TreeItem> b = TreeItem::folder(QStringLiteral("b"), { *shared });
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
};

TEST(TreeControllerExtensions, PathsParentsAndDescent)
{
    Content content;
    using namespace QVAppKitExtensions;
    EXPECT_EQ(indexPathToObject(*content.controller, *content.shared), qv::IndexPath({ 0, 1 })) << "the first occurrence";
    EXPECT_EQ(indexPathToObject(*content.controller, *content.b), qv::IndexPath({ 1 }));
    EXPECT_FALSE(indexPathToObject(*content.controller, *TreeItem::note(QStringLiteral("elsewhere"))));
    EXPECT_EQ(parentOfObject(*content.controller, *content.a), nullptr);
    EXPECT_EQ(parentOfObject(*content.controller, *content.shared), content.a.get());
    // The note's first occurrence is under "a", yet it counts as a descendant of "b" too, so its
    // first path alone can't decide this.
    EXPECT_TRUE(objectIsDescendentOfObject(*content.controller, *content.shared, *content.b));
    EXPECT_FALSE(objectIsDescendentOfObject(*content.controller, *content.a, *content.a));
    EXPECT_FALSE(objectIsDescendentOfObject(*content.controller, *content.a, *content.shared));
    // The note itself is in the list and doesn't count as its own ancestor; "b" is enough for a
    // yes.
    EXPECT_TRUE(objectIsDescendentOfObjects(*content.controller, *content.shared, { content.shared.get(), content.b.get() }));

    qv::Object* parent = nullptr;
    qint64 index = 0;
    EXPECT_EQ(objectAtIndexPath(*content.controller, qv::IndexPath { 0, 1 }, &parent, &index), content.shared.get());
    EXPECT_EQ(parent, content.a.get());
    EXPECT_EQ(index, 1);
    // The first step, 1, reaches "b", which has a single child, so 4 finds nothing. The parent
    // stays at "b" and the index becomes NotFound.
    EXPECT_EQ(objectAtIndexPath(*content.controller, qv::IndexPath { 1, 4 }, &parent, &index), nullptr);
    EXPECT_EQ(parent, content.b.get()) << "as far as the walk came";
    EXPECT_EQ(index, qv::NotFound);
}

TEST(TreeControllerExtensions, AFolderCountedEmptyIsNotEntered)
{
    auto inside = TreeItem::note(QStringLiteral("inside"));
    auto folder = qv::make<CountedFolder>(QStringLiteral("f"), 0);
    folder->setChildren({ qv::Value(qv::RefPtr<qv::Object>(inside.ptr())) });
    auto controller = qv::make<qv::TreeController>();
    controller->setLeafKeyPath(TreeItem::Key::isLeaf);
    controller->setContent({ qv::Ref<qv::Object>(folder) });
    EXPECT_EQ(QVAppKitExtensions::indexPathToObject(*controller, *inside), qv::IndexPath({ 0, 0 }));
    // From here the count decides: the folder still has its child but reports 0, so the search
    // passes it by.
    controller->setCountKeyPath(QStringLiteral("count"));
    EXPECT_FALSE(QVAppKitExtensions::indexPathToObject(*controller, *inside));
    // Changed without any notice to the controller, so the next search has to read the count anew.
    folder->m_count = 1;
    EXPECT_EQ(QVAppKitExtensions::indexPathToObject(*controller, *inside), qv::IndexPath({ 0, 0 }));
}

TEST(IndexPath, SiblingsAndLastIndex)
{
    // Only the last index moves: 0.2.0 has no sibling before it, and the next one is 0.2.1.
    const qv::IndexPath path { 0, 2, 0 };
    EXPECT_FALSE(path.indexPathForPreviousSibling());
    EXPECT_EQ(path.indexPathForNextSibling(), qv::IndexPath({ 0, 2, 1 }));
    EXPECT_EQ(qv::IndexPath({ 3 }).indexPathForPreviousSibling(), qv::IndexPath({ 2 }));
    EXPECT_EQ(qv::IndexPath().lastIndex(), qv::NotFound);
    EXPECT_EQ(path.toString(), "0.2.0");
}

} // namespace
