// The check-box row cell with an item icon: where it draws, and that only the check box takes clicks.

#include "QVAppKit/views/themes/views/QXImageAndTextButtonCell.h"

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Exercises a check-box row delegate, first through its rectangle calculations and then in a shown
// list view. The geometry checks need no view, while the click, key and pixel checks share a
// fixture of two unchecked rows with solid blue icons. Clicks are given as offsets from the row's
// left edge, and the model's check state tells whether they toggled anything.
QIcon squareIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

struct CheckList {
    QStandardItemModel model;
    QListView view;
    QXImageAndTextButtonCell cell;

    CheckList()
    {
        for (const char* title : { "Chapter One", "Chapter Two" }) {
            auto* item = new QStandardItem(squareIcon(Qt::blue), QString::fromLatin1(title));
            item->setCheckable(true);
            item->setCheckState(Qt::Unchecked);
            // A read-only item keeps clicks and keys from opening an editor over the row.
            item->setEditable(false);
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setItemDelegate(&cell);
        view.resize(300, 120);
        view.show();
        // Fatal gtest assertions cannot be used in a constructor, so the result of the wait is
        // dropped.
        static_cast<void>(QTest::qWaitForWindowExposed(&view, 2000));
    }
    QRect row(int index) const { return view.visualRect(model.index(index, 0)); }
    Qt::CheckState state(int index) const { return model.item(index)->checkState(); }
};

} // namespace

TEST(QXImageAndTextButtonCell, PlacesTheItemImageAfterTheCheckBoxAndTheTitleAfterTheImage)
{
    const QRect frame(10, 20, 200, 21);
    // The left edge is 10 + 16 + 5 = 31. The height leaves 21 - 16 = 5 spare points, and half of
    // that, 2.5, rounds up to 3, giving a top of 23.
    EXPECT_EQ(QXImageAndTextButtonCell::itemImageRect(frame, QSize(16, 16)), QRect(10 + 16 + 5, 20 + 3, 16, 16)) << "ceil((21 - 16) / 2) = 3";
    EXPECT_EQ(QXImageAndTextButtonCell::itemImageRect(QRect(0, 0, 100, 16), QSize(16, 16)), QRect(21, 0, 16, 16));

    QXImageAndTextButtonCell cell;
    QStyleOptionViewItem option;
    option.rect = frame;
    // The width is asked of the cell, so the title checks hold for whatever size it reports.
    const int checkBox = cell.checkBoxRect(option).width();
    EXPECT_EQ(cell.checkBoxRect(option).left(), frame.left());
    const QRect plain = cell.titleRect(option, false);
    const QRect withImage = cell.titleRect(option, true);
    EXPECT_GT(plain.left(), cell.checkBoxRect(option).right()) << "the title never covers the check box";
    EXPECT_EQ(withImage.left() - plain.left(), checkBox + 5);
    // The right edge stays put, so an image makes the title narrower instead of pushing it out of
    // the frame.
    EXPECT_EQ(withImage.right(), frame.right());
}

TEST(QXImageAndTextButtonCell, OnlyAClickOnTheCheckBoxTogglesTheRow)
{
    CheckList list;
    const QRect row = list.row(0);
    struct Click {
        int x;
        Qt::CheckState after;
    };
    // Within 16 points of the left edge toggles; the icon and the title do not.
    const Click clicks[] = { { 4, Qt::Checked }, { 30, Qt::Checked }, { 100, Qt::Checked }, { 16, Qt::Unchecked }, { 17, Qt::Unchecked } };
    // The state carries over from click to click: 4 checks the row, 30 and 100 leave it checked,
    // 16 unchecks it and 17 leaves it unchecked. Reordering the clicks changes the expected
    // states.
    for (const Click& click : clicks) {
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(row.left() + click.x, row.center().y()));
        EXPECT_EQ(list.state(0), click.after) << "click at " << click.x;
    }
    EXPECT_EQ(list.state(1), Qt::Unchecked) << "the other row is untouched";
}

TEST(QXImageAndTextButtonCell, AClickOnTheTitleSelectsTheRowAndSpaceTogglesIt)
{
    CheckList list;
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(list.row(1).left() + 80, list.row(1).center().y()));
    EXPECT_EQ(list.view.currentIndex().row(), 1);
    EXPECT_EQ(list.state(1), Qt::Unchecked);
    // Space acts on the current row, so it depends on the click before it having made row 1
    // current.
    QTest::keyClick(list.view.viewport(), Qt::Key_Space);
    EXPECT_EQ(list.state(1), Qt::Checked);
}

TEST(QXImageAndTextButtonCell, DrawsTheItemImageWhereItSaysAndLeavesUncheckableRowsAlone)
{
    CheckList list;
    const QImage image = list.view.viewport()->grab().toImage();
    const QRect imageRect = QXImageAndTextButtonCell::itemImageRect(list.row(0), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(imageRect.center()), QColor(Qt::blue));
    // Three points left of the image lies in the 5-point gap after the check box.
    EXPECT_NE(image.pixelColor(imageRect.left() - 3, imageRect.center().y()), QColor(Qt::blue));

    list.model.item(0)->setCheckable(false);
    // The same offset of 4 toggles a checkable row, so the unchanged state comes from the cleared
    // flag.
    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, {}, QPoint(list.row(0).left() + 4, list.row(0).center().y()));
    EXPECT_EQ(list.state(0), Qt::Unchecked);
}
