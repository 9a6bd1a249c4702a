// The arrange step of edition exports: dragged rows land together in their old order, deleted rows come
// back with Undo on the controller's own undo manager, and the arrangement survives a new choice of items.

#include "EditionExportTestSupport.h"

#include "QuorvelApp/window/export/QXDigitalEditionExportController.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

using editiontest::EditionFixture;

class ArrangeItemsTest : public EditionFixture {
protected:
    qv::Ref<QXDigitalEditionExportController> controller = qv::make<QXDigitalEditionExportController>(document.ptr());
};

TEST_F(ArrangeItemsTest, DraggedRowsLandTogetherInTheirOldOrder)
{
    struct Case {
        QList<int> dragged;
        int gap;
        QStringList expected;
    };
    const QList<Case> cases {
        { { 0, 3 }, 2, { "B", "A", "D", "C", "E" } },
        { { 3, 4 }, 0, { "D", "E", "A", "B", "C" } },
        { { 1, 3 }, 5, { "A", "C", "E", "B", "D" } },
        // Onto themselves: the gap just before or just after the block.
        { { 1, 2 }, 1, { "A", "B", "C", "D", "E" } },
        { { 1, 2 }, 3, { "A", "B", "C", "D", "E" } },
    };
    const QList<qv::Ref<QXExportItem>> items = makeItems({ "A", "B", "C", "D", "E" });
    for (const Case& test : cases) {
        controller->setContents(items);
        controller->writeRows(test.dragged);
        EXPECT_TRUE(controller->acceptDrop(test.gap));
        EXPECT_EQ(titles(controller->contents()), test.expected) << test.gap;
    }
}

TEST_F(ArrangeItemsTest, ADropOnARowOrFromAnotherDragChangesNothing)
{
    controller->setContents(makeItems({ "A", "B", "C" }));
    QTableView& table = *controller->arrangeItemsTableView();
    QAbstractItemModel& model = *table.model();
    std::unique_ptr<QMimeData> own(model.mimeData({ model.index(0, 0) }));
    QMimeData foreign;
    foreign.setData(QXDigitalEditionExportController::DragType, QByteArray());
    // On a row (not between rows), and another source's data of the same type.
    EXPECT_FALSE(model.canDropMimeData(own.get(), Qt::MoveAction, -1, -1, model.index(2, 0)));
    EXPECT_FALSE(model.dropMimeData(&foreign, Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "B", "C" }));
    EXPECT_TRUE(model.dropMimeData(own.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(titles(controller->contents()), (QStringList { "B", "C", "A" }));
}

TEST_F(ArrangeItemsTest, DeleteRemovesTheSelectedRowsAndUndoPutsThemBackOnTheControllersOwnManager)
{
    controller->setContents(makeItems({ "A", "B", "C", "D" }));
    QTableView& table = *controller->arrangeItemsTableView();
    QAction* undo = table.findChild<QAction*>(QStringLiteral("undo"));
    QAction* redo = table.findChild<QAction*>(QStringLiteral("redo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(controller->canUndo());

    // A key with nothing selected is taken and changes nothing.
    QTest::keyClick(&table, Qt::Key_Delete);
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "B", "C", "D" }));
    EXPECT_FALSE(controller->canUndo());

    table.selectionModel()->select(table.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(table.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "C" }));
    EXPECT_TRUE(controller->canUndo());

    undo->trigger();
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "B", "C", "D" }));
    redo->trigger();
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "C" }));
    undo->trigger();
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "B", "C", "D" }));
    EXPECT_NE(&controller->undoManager(), &document->undoManager());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->undoManager().canRedo());
}

TEST_F(ArrangeItemsTest, TheArrangementSurvivesANewChoiceOfItems)
{
    QList<qv::Ref<QXExportItem>> items = makeItems({ "A", "B", "C", "N" });
    items[3]->setSelectionState(QXExportItem::Off);
    controller->setExportableItems(items);
    EXPECT_EQ(titles(controller->contents()), (QStringList { "A", "B", "C" }));
    controller->writeRows({ 2 });
    controller->acceptDrop(0);
    ASSERT_EQ(titles(controller->contents()), (QStringList { "C", "A", "B" }));

    // Nothing changed in the chooser: the user's order stays.
    controller->setExportableItems(items);
    EXPECT_EQ(titles(controller->contents()), (QStringList { "C", "A", "B" }));
    // B unchecked, N checked: the rest keep their places, N comes last.
    items[1]->setSelectionState(QXExportItem::Off);
    items[3]->setSelectionState(QXExportItem::On);
    controller->setExportableItems(items);
    EXPECT_EQ(titles(controller->contents()), (QStringList { "C", "A", "N" }));
}

} // namespace
