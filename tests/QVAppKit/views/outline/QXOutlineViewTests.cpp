// The outline editor's view: its own delegate's keys, the row of a focused field selected alone, Escape
// back to the outline, and the moved disclosure triangle.

#include "QVAppKit/views/outline/QXOutlineView.h"
#include "QVAppKit/views/outline/TreeTestModel.h"

#include "QVAppKit/QtValuePrinting.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives an outline that carries a line edit in each top-level row, and checks where keys go, what
// focus does to the selection and where the triangle is placed. Editor binds the tree, attaches
// the recording delegate, shows and expands the view, and only then adds the fields, since a row's
// index must exist before a widget can be set on it. The recorder claims each key it hears, so its
// list shows what was offered and in which order. Focus starts on the view, and a test moves it to
// a field when it needs to.
class OutlineKeys final : public qv::Object, public QXOutlineViewDelegate {
public:
    bool qxOutlineViewDoDelete(QXOutlineView&) override { return record(QStringLiteral("delete")); }
    bool qxOutlineViewDoEnter(QXOutlineView&) override { return record(QStringLiteral("enter")); }
    bool qxOutlineViewPerformKeyEquivalent(QXOutlineView&, const QKeyEvent& event) override { return record(QKeySequence(event.keyCombination()).toString()); }
    bool record(const QString& key)
    {
        keys.append(key);
        return true;
    }
    QString className() const override { return QStringLiteral("OutlineKeys"); }
    QStringList keys;
};

struct Editor {
    Editor()
    {
        controller->setChildrenKeyPath(TreeItem::Key::children);
        controller->setLeafKeyPath(TreeItem::Key::isLeaf);
        controller->bindContent(*root, TreeItem::Key::children);
        view.bind(controller, { { TreeItem::Key::title, QString(), TreeItem::Key::title, false } });
        view.setOutlineDelegate(keys.ptr());
        view.resize(300, 300);
        view.show();
        view.expandAll();
        QApplication::processEvents();
        for (int row = 0; row < 3; ++row) {
            auto* field = new QLineEdit;
            // An index without a parent counts top-level rows: 0 is "a", 1 is "b" and 2 is "c".
            // The note "a1" gets no field although it is on show. The view takes ownership of the
            // field.
            view.setIndexWidget(view.model()->index(row, 0), field);
            fields.append(field);
        }
        QApplication::processEvents();
        view.setFocus();
    }
    qv::Ref<TreeItem> root = TreeItem::folder(QStringLiteral("root"), { TreeItem::folder(QStringLiteral("a"), { TreeItem::note(QStringLiteral("a1")) }), TreeItem::note(QStringLiteral("b")), TreeItem::note(QStringLiteral("c")) });
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
    qv::Ref<OutlineKeys> keys = qv::make<OutlineKeys>();
    QXOutlineView view;
    // Plain pointers to widgets the view owns, valid as long as the view keeps them.
    QList<QLineEdit*> fields;
};

TEST(QXOutlineView, KeysGoToItsOwnDelegateAndCtrlKeysAsEquivalents)
{
    Editor editor;
    QTest::keyClick(&editor.view, Qt::Key_Delete);
    QTest::keyClick(&editor.view, Qt::Key_Return);
    QTest::keyClick(&editor.view, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(editor.keys->keys, QStringList({ "delete", "enter", "Ctrl+Backspace" }));
    // OutlineKeys overrides no callback for Space, so the log must stay at three entries.
    QTest::keyClick(&editor.view, Qt::Key_Space);
    EXPECT_EQ(editor.keys->keys.size(), 3) << "a delegate without Space leaves it to the view";
}

TEST(QXOutlineView, FocusInARowsFieldSelectsThatRowAlone)
{
    Editor editor;
    // Row 0 is selected first, so that the test can tell a replaced selection from an extended
    // one: one row must be left, not two.
    editor.view.selectionModel()->select(editor.view.model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    editor.fields[2]->setFocus();
    // Lets the focus change take effect before the selection is read.
    QApplication::processEvents();
    const QModelIndexList rows = editor.view.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 2);

    // Ctrl+C in the field is offered to the delegate first; Escape hands the focus back.
    QTest::keyClick(editor.fields[2], Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(editor.keys->keys, QStringList({ "Ctrl+C" }));
    QTest::keyClick(editor.fields[2], Qt::Key_Escape);
    EXPECT_TRUE(editor.view.hasFocus());
}

TEST(QXOutlineView, TheTriangleMayMoveToAFixedPlaceInItsRow)
{
    Editor editor;
    // Measured before the adjustment is switched on, as the base for the comparison below.
    const QRect platform = editor.view.frameOfOutlineCellAtRow(0);
    ASSERT_FALSE(platform.isEmpty()) << "the group row has a triangle";
    // Row 2 is a leaf whether "a1" is counted (then it is "b") or not (then it is "c").
    EXPECT_TRUE(editor.view.frameOfOutlineCellAtRow(2).isEmpty()) << "a leaf row has none";
    editor.view.setShouldAdjustOutlineFrame(true);
    editor.view.setOutlineFrameOffset(4);
    editor.view.setOutlineFrameHeight(9);
    const QRect adjusted = editor.view.frameOfOutlineCellAtRow(0);
    // Only the vertical place and the height change. With a platform frame at y 0, the adjusted
    // one starts at 4 and, being 9 high, ends with pixel row 12.
    EXPECT_EQ(adjusted, QRect(platform.x(), platform.y() + 4, platform.width(), 9));
    EXPECT_TRUE(editor.view.frameOfOutlineCellAtRow(2).isEmpty()) << "still none with the adjustment on";
}

} // namespace
