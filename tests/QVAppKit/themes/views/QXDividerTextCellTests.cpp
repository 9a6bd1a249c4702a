// The divider cell: "---" is a grey line across the row, any other text is text.

#include "QVAppKit/views/themes/views/QXDividerTextCell.h"

#include <QImage>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

TEST(QXDividerTextCell, ThreeDashesDrawALineOtherTextsDrawAsText)
{
    struct Case {
        const char* text;
        bool divider;
    };
    const Case cases[] = { { "---", true }, { "--", false }, { "----", false }, { "- - -", false }, { "Fiction", false } };
    QListWidget list;
    list.setItemDelegate(new QXDividerTextCell(&list));
    for (const Case& c : cases)
        list.addItem(QString::fromLatin1(c.text));
    list.resize(160, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage shown = list.viewport()->grab().toImage();
    const QColor base = list.palette().color(QPalette::Base);
    for (int row = 0; row < list.count(); ++row) {
        const Case& c = cases[row];
        const QRect rect = list.visualItemRect(list.item(row));
        EXPECT_EQ(QXDividerTextCell::isDivider(list.model()->index(row, 0)), c.divider) << c.text;
        const QRect line = QXDividerTextCell::lineRect(rect);
        EXPECT_EQ(shown.pixelColor(line.right() - 2, line.y()) == QColor(Qt::gray), c.divider) << c.text << ": the line reaches across the row";
        // Any text leaves ink in its row (dashes may lie on the divider's line); a divider none off its line.
        bool ink = false, inkOffLine = false;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const bool inked = shown.pixelColor(x, y) != base;
                ink = ink || inked;
                inkOffLine = inkOffLine || (inked && y != line.y());
            }
        }
        EXPECT_TRUE(ink) << c.text;
        if (c.divider) {
            EXPECT_FALSE(inkOffLine) << c.text;
        }
    }
}
