// The outline view's keys: Return, Enter, Backspace, Delete and Space go to the delegate first, never with
// Ctrl, and a refusal leaves the key to the view; key equivalents reach the delegate first too.

#include "QVAppKit/views/outline/QVOutlineView.h"
#include "QVAppKit/views/outline/QVOutlineViewExtensions.h"
#include "QVAppKit/views/outline/TreeTestModel.h"

#include "QVAppKit/QtValuePrinting.h"

#include "platform/ui/itemviews/TreeController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test shows a small view, sends it keys or clicks, and reads the effect back from a
// recording delegate or from the view's selection and expansion. View holds three named items in a
// flat list and selects the first, so a key starts from a known row. Folders holds two folders
// with one note each, and its delegate withholds the triangle of the first. Both fixtures attach
// their delegate before showing the view and process events before the test acts on it.
class KeyRecorder final : public qv::Object, public QVOutlineViewDelegate {
public:
    bool qvOutlineViewDoEnter(QVOutlineView&) override { return record(QStringLiteral("enter")); }
    bool qvOutlineViewDoDelete(QVOutlineView&) override { return record(QStringLiteral("delete")); }
    bool qvOutlineViewDoSpace(QVOutlineView&) override { return record(QStringLiteral("space")); }
    // The combination is logged as portable text behind a prefix, so Ctrl with Return reads
    // "equivalent:Ctrl+Return" and can't be mistaken for a plain "enter".
    bool qvOutlineViewPerformKeyEquivalent(QVOutlineView&, const QKeyEvent& event) override { return record(QStringLiteral("equivalent:%1").arg(QKeySequence(event.keyCombination()).toString())); }
    // Logs before it answers, so a key the delegate refuses is in the list as well.
    bool record(const QString& what)
    {
        keys.append(what);
        return answer;
    }
    QString className() const override { return QStringLiteral("KeyRecorder"); }
    QStringList keys;
    // One answer for all callbacks: true claims the key, false leaves it to the view. A test may
    // change it between two keys.
    bool answer { true };
};

class Named final : public qv::Object {
public:
    explicit Named(QString name)
        : name(std::move(name)) { }
    QString className() const override { return QStringLiteral("Named"); }
    QString name;
};

struct View {
    View()
    {
        for (const char* name : { "one", "two", "three" })
            items.append(qv::make<Named>(QString::fromUtf8(name)));
        // Copied one by one, because a list of references to Named doesn't convert to a list of
        // references to the base class.
        QList<qv::Ref<qv::Object>> roots;
        for (const auto& item : items)
            roots.append(item);
        // Named declares no key for children, so the path stays empty and the three items stand
        // side by side as roots.
        controller->setChildrenKeyPath({});
        controller->setContent(roots);
        view.bind(controller, { { QStringLiteral("name"), QString(), QString(), false } });
        view.setDelegate(recorder.ptr());
        view.resize(300, 200);
        view.show();
        view.setFocus();
        // Delivers the pending show and focus events before the first row is selected and the test
        // sends keys.
        QApplication::processEvents();
        QVAppKitExtensions::selectItems(view, { items[0].ptr() }, false);
    }
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
    QList<qv::Ref<Named>> items;
    qv::Ref<KeyRecorder> recorder = qv::make<KeyRecorder>();
    // Declared last and therefore destroyed first, while the recorder whose plain pointer it was
    // given still exists.
    QVOutlineView view;
};

TEST(OutlineViewKeys, TheDelegateHearsItsKeysOnlyWithoutCtrl)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* heard;
    };
    // Shift and the keypad modifier don't hold a key back from its own callback. Ctrl does: Ctrl
    // with Return arrives as a key equivalent and not as "enter".
    const Case cases[] = {
        { Qt::Key_Return, {}, "enter" },
        { Qt::Key_Enter, Qt::KeypadModifier, "enter" },
        { Qt::Key_Backspace, {}, "delete" },
        { Qt::Key_Delete, {}, "delete" },
        { Qt::Key_Space, {}, "space" },
        { Qt::Key_Return, Qt::ShiftModifier, "enter" },
        { Qt::Key_Return, Qt::ControlModifier, "equivalent:Ctrl+Return" },
        { Qt::Key_Backspace, Qt::ControlModifier, "equivalent:Ctrl+Backspace" },
        { Qt::Key_A, {}, "" },
        { Qt::Key_Down, {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // A new fixture for each case keeps keys logged by an earlier case out of the comparison
        // and puts the selection back on the first row.
        View view;
        QTest::keyClick(&view.view, c.key, c.modifiers);
        // The whole log is compared, so a key reported twice would read "enter,enter" and fail.
        EXPECT_EQ(view.recorder->keys.join(QLatin1Char(',')), QString::fromUtf8(c.heard));
    }
}

// Space is logged although it is refused, while Down isn't offered at all, so the list holds one
// entry. The selection goes from item 0 to item 1 with the delegate refusing, and on to item 2
// with it accepting: the arrow doesn't depend on the answer.
TEST(OutlineViewKeys, ARefusedKeyIsTheViewsOwn)
{
    View view;
    view.recorder->answer = false;
    QTest::keyClick(&view.view, Qt::Key_Space);
    QTest::keyClick(&view.view, Qt::Key_Down);
    EXPECT_EQ(view.recorder->keys, QStringList({ "space" }));
    EXPECT_EQ(QVAppKitExtensions::selectedItem(view.view), view.items[1].ptr()) << "the arrow moved the selection";
    view.recorder->answer = true;
    QTest::keyClick(&view.view, Qt::Key_Down);
    EXPECT_EQ(QVAppKitExtensions::selectedItem(view.view), view.items[2].ptr());
}

TEST(OutlineViewKeys, SelectionByItems)
{
    View view;
    EXPECT_EQ(QVAppKitExtensions::allSelectedItems(view.view), QList<qv::Object*>({ view.items[0].ptr() }));
    // The last argument extends the selection, so item 0 stays selected. The items are passed as
    // 2, 1 and come back as 0, 1, 2.
    QVAppKitExtensions::selectItems(view.view, { view.items[2].ptr(), view.items[1].ptr() }, true);
    EXPECT_EQ(QVAppKitExtensions::allSelectedItems(view.view), QList<qv::Object*>({ view.items[0].ptr(), view.items[1].ptr(), view.items[2].ptr() })) << "in row order";
    view.view.setSelectionMode(QAbstractItemView::SingleSelection);
    // In single selection each item replaces the one before it, which leaves item 2 out of 0, 1
    // and 2.
    QVAppKitExtensions::selectItems(view.view, { view.items[0].ptr(), view.items[1].ptr(), view.items[2].ptr() }, false);
    EXPECT_EQ(QVAppKitExtensions::allSelectedItems(view.view), QList<qv::Object*>({ view.items[2].ptr() })) << "one row at a time: the last";
    view.view.clearSelection();
    EXPECT_TRUE(QVAppKitExtensions::allSelectedItems(view.view).isEmpty());
    EXPECT_EQ(QVAppKitExtensions::selectedItem(view.view), nullptr);
}

// Hides the triangle of one item and names items by title for saved expansion.
class Disclosure final : public qv::Object, public QVOutlineViewDelegate {
public:
    // Compared by identity. While the hidden item is null, each real item keeps its triangle.
    bool qxOutlineViewShouldShowOutlineCellForItem(QVOutlineView&, qv::Object* item) override { return item != hidden; }
    // The cast is unchecked, so this delegate fits only trees made of TreeItem.
    qv::Value outlineViewPersistentObjectForItem(QVOutlineView&, qv::Object* item) override { return static_cast<TreeItem*>(item)->title(); }
    // Searches the direct children of the root only and takes the first with that title. Null says
    // that no item has it.
    qv::Object* outlineViewItemForPersistentObject(QVOutlineView&, const qv::Value& title) override
    {
        for (const qv::Value& child : root->children()) {
            if (child.object<TreeItem>()->title() == title.toString())
                return child.objectPointer();
        }
        return nullptr;
    }
    QString className() const override { return QStringLiteral("Disclosure"); }
    // Not owned, and must be set before a saved title is looked up, because the search goes
    // straight through it.
    TreeItem* root { nullptr };
    qv::Object* hidden { nullptr };
};

struct Folders {
    Folders()
    {
        controller->setChildrenKeyPath(TreeItem::Key::children);
        controller->setLeafKeyPath(TreeItem::Key::isLeaf);
        // The content is the root's children and not the root itself, so row 0 is "a" and row 1 is
        // "b".
        controller->bindContent(*root, TreeItem::Key::children);
        view.bind(controller, { { TreeItem::Key::title, QString(), TreeItem::Key::title, false } });
        // Filled in before the delegate is attached, so a question from the view finds both
        // pointers set.
        delegate->root = root.ptr();
        delegate->hidden = root->child(0);
        view.setDelegate(delegate.ptr());
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
    }
    qv::Ref<TreeItem> root = TreeItem::folder(QStringLiteral("root"), { TreeItem::folder(QStringLiteral("a"), { TreeItem::note(QStringLiteral("a1")) }), TreeItem::folder(QStringLiteral("b"), { TreeItem::note(QStringLiteral("b1")) }) });
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
    qv::Ref<Disclosure> delegate = qv::make<Disclosure>();
    QVOutlineView view;
};

TEST(OutlineViewDisclosure, ARowWithoutTriangleIgnoresClicksWhereItWouldBe)
{
    Folders folders;
    EXPECT_TRUE(folders.view.frameOfOutlineCellAtRow(0).isEmpty());
    const QRect triangle = folders.view.frameOfOutlineCellAtRow(1);
    ASSERT_FALSE(triangle.isEmpty());
    // Sent to the viewport, since a scroll area's item positions are in viewport coordinates.
    QTest::mouseClick(folders.view.viewport(), Qt::LeftButton, {}, triangle.center());
    EXPECT_TRUE(folders.view.isObjectExpanded(folders.root->child(1))) << "a shown triangle opens its row";
    // Row 0 has an empty triangle frame and so no point to click. The place is put together from
    // the x and size of row 1's triangle and the y of row 0; both rows are at the top level and
    // share their indentation.
    const QRect hiddenPlace(triangle.x(), folders.view.visualRect(folders.view.model()->index(0, 0)).y(), triangle.width(), triangle.height());
    QTest::mouseClick(folders.view.viewport(), Qt::LeftButton, {}, hiddenPlace.center());
    EXPECT_FALSE(folders.view.isObjectExpanded(folders.root->child(0)));
    EXPECT_EQ(QVAppKitExtensions::selectedItem(folders.view), folders.root->child(0)) << "the click only selects";
}

TEST(OutlineViewDisclosure, ExpandedRowsAreSavedAndRestoredThroughTheDelegate)
{
    Folders folders;
    folders.view.expandObject(folders.root->child(1));
    const qv::ValueArray saved = QVAppKitExtensions::persistentExpandedItems(folders.view);
    EXPECT_EQ(saved, qv::ValueArray({ qv::Value(QStringLiteral("b")) }));
    // A second fixture has other objects with the same titles, so the restored row can be found by
    // its saved title only.
    Folders restored;
    // "gone" matches no child, so the delegate answers null for it; "b" must still be expanded.
    QVAppKitExtensions::setPersistentExpandedItems(restored.view, { qv::Value(QStringLiteral("b")), qv::Value(QStringLiteral("gone")) });
    EXPECT_TRUE(restored.view.isObjectExpanded(restored.root->child(1)));
    EXPECT_FALSE(restored.view.isObjectExpanded(restored.root->child(0)));
}

} // namespace
