/*
 * Checks how a card's item view turns its size and resource into label lines, rectangles, outline
 * paths and painted pixels. Apart from the highlight shape, which is computed from bare
 * rectangles, the geometry tests first size a free-standing view to 128 by 128, because the
 * expected numbers follow from that size. The folder tests set a resource before they read paths
 * or render into a transparent image and sample single pixels. The last test puts a folder into a
 * scrolled list and changes the model: the title reaches the view at once, a new child only after
 * the event loop has run.
 */
#include "CardListTestSupport.h"

#include "QVAppKit/editors/cardlist/QXCardListLabel.h"
#include "QVAppKit/views/themes/QXPathBuilders.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using CardListTesting::Item;
using CardListTesting::ScrolledList;

TEST(QXCardListItemView, LabelsShowTheLinesThatFitAndEndTheLastInAnEllipsis)
{
    QXCardListItemView view;
    view.resize(128, 128);
    const QFontMetricsF metrics(view.labelFont());
    // The line counts below hold only for a font whose two lines fit the 28-point text rectangle
    // and whose third does not, so another font stops the test here instead of looking like wrong
    // wrapping. The extra point lets two lines overshoot a little: a height of 14.4 gives 28.8 and
    // passes, 14.5 gives 29 and does not.
    ASSERT_LT(2 * metrics.height(), view.labelTextRect().height() + 1) << "two lines fit the label";
    ASSERT_GT(3 * metrics.height(), view.labelTextRect().height());
    const QChar ellipsis(0x2026);
    const struct {
        const char* what;
        QString title;
        int lines;
        bool cut;
    } cases[] = {
        { "short: one whole line", QStringLiteral("Opening"), 1, false },
        { "two lines, whole", QStringLiteral("The ferry at dawn and"), 2, false },
        { "longer: two lines, the second cut", QStringLiteral("The ferry at dawn and the crowd on the quay in the rain"), 2, true },
        { "one word too long: one cut line", QStringLiteral("Antidisestablishmentarianisms-everywhere-and-more"), 1, true },
    };
    for (const auto& c : cases) {
        auto item = qv::make<Item>(c.title, true);
        // One view goes through all the titles, so lines kept from the title before would fail the
        // next case's count or its ellipsis check.
        view.setResource(item.ptr());
        const QStringList lines = view.labelLines();
        EXPECT_EQ(lines.size(), c.lines) << c.what << ": " << lines.join('|').toStdString();
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(ellipsis), c.cut) << c.what << ": " << lines.join('|').toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 128 - 2 * QXCardListLabel::Padding + 0.5) << c.what;
        if (!c.cut) {
            // Joining with one space gives back the title, so the space at a break belongs to
            // neither line.
            EXPECT_EQ(lines.join(' '), c.title) << c.what;
        }
    }
}

TEST(QXCardListItemView, TwoLinesOfSimilarWidthShareOneRoundedHighlight)
{
    const QRectF first(0, 0, 90, 13);
    // 90 and 70: one shape around both, so the corner under the shorter line is filled.
    const QPainterPath shared = QXCardListLabel::highlightShape({ first, QRectF(10, 13, 70, 13) });
    // The second line spans x 10 to 80 and y 13 to 26, so (3, 20) lies left of it, under the first
    // line. A difference in width of 20 fills that strip; the 30 of the next case does not.
    EXPECT_TRUE(shared.contains(QPointF(3, 20)));
    // 90 and 60: each line its own, so that corner stays clear.
    const QPainterPath stepped = QXCardListLabel::highlightShape({ first, QRectF(15, 13, 60, 13) });
    EXPECT_FALSE(stepped.contains(QPointF(3, 20)));
    // The middle of the second line, which spans x 15 to 75. A shape that had lost this line
    // altogether would pass the check above, but not this one.
    EXPECT_TRUE(stepped.contains(QPointF(45, 20)));
}

TEST(QXCardListItemView, TheImageTakesTheBoundsAboveTheLabelInsetByTwo)
{
    QXCardListItemView view;
    view.resize(128, 128);
    // The label takes the bottom 32 of 128 points and leaves 96; two points off each side make 124
    // by 92. With the label hidden the full height counts, 128 - 4 = 124.
    EXPECT_EQ(view.imageRect(), QRectF(2, 2, 124, 92));
    EXPECT_EQ(view.labelRect(), QRectF(0, 96, 128, 32));
    EXPECT_EQ(view.labelTextRect(), QRectF(0, 98, 128, 28));
    view.setShouldShowLabel(false);
    EXPECT_EQ(view.imageRect(), QRectF(2, 2, 124, 124));
}

TEST(QXCardListItemView, AFolderWithItemsShowsThePaperSheet)
{
    for (const bool holds : { true, false }) {
        auto item = CardListTesting::folder(QStringLiteral("Drafts"), holds ? QStringList { QStringLiteral("one") } : QStringList {});
        QXCardListFolderView view;
        view.resize(128, 128);
        view.setResource(item.ptr());
        EXPECT_EQ(view.holdsItems(), holds);
        QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        view.render(&picture);
        // Beside the cover, below the back's tab, the sheet's edge shows, white, or the folder's blue
        // behind it.
        const QRectF paper = view.paperRect();
        // About 114.8, compared exactly: arithmetic done in another order could fail here through
        // rounding alone.
        EXPECT_EQ(paper.width(), 124 * 0.9502074688796679 - 3);
        const QRectF folder = view.folderRect();
        const QPoint sheet(static_cast<int>(paper.right() - 2.5), static_cast<int>(folder.y() + folder.height() * 5 / 29.4));
        // The sample's y is 2 + 92 * 5 / 29.4 = 17.6, cut to 17. Both conditions must hold before
        // the colour means anything: off the cover and on the folder's back, the pixel can tell
        // the sheet from the back.
        ASSERT_FALSE(view.coverPath().contains(sheet));
        ASSERT_TRUE(view.folderPath().contains(sheet));
        EXPECT_EQ(picture.pixelColor(sheet) == QColor(Qt::white), holds) << holds << " " << picture.pixelColor(sheet).name().toStdString();
    }
}

TEST(QXCardListItemView, AFolderIsDrawnWithTheFolderShapesAndASelectedEmptyOneKeepsItsRoundCorner)
{
    for (const bool holds : { true, false }) {
        auto item = CardListTesting::folder(QStringLiteral("Drafts"), holds ? QStringList { QStringLiteral("one") } : QStringList {});
        QXCardListFolderView view;
        view.resize(128, 128);
        view.setResource(item.ptr());
        // The image rectangle moved to 2 points from the top.
        const QRectF folder = view.folderRect();
        EXPECT_EQ(folder, QRectF(2, 2, 124, 92));
        EXPECT_EQ(view.folderPath(), QXPathBuilders::QXPathCreateFolderPathForRect(folder));
        EXPECT_EQ(view.coverPath(), QXPathBuilders::QXPathCreateFolderCoverPathForRect(folder));
        // The bottom-right corner, just inside the box: rounded off for an empty folder, square for one
        // with items.
        const QPointF corner(folder.width() - folder.width() * 1.3 / 24.1 - 0.5, folder.bottom() - 0.5);
        // For this folder the point is about (116.8, 93.5), half a point above the bottom edge at
        // 94.
        EXPECT_EQ(view.selectionPath().contains(corner), holds) << holds;
        EXPECT_EQ(view.selectionPath() == view.folderPath(), !holds) << "an empty folder's selection follows its outline";

        // Selected (the list not focused: grey), the outline is stroked over the folder's blue top edge;
        // unselected, the blue shows there.
        for (const bool selected : { false, true }) {
            view.setSelected(selected);
            QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            view.render(&picture);
            const QColor top = picture.pixelColor(static_cast<int>(folder.center().x()), static_cast<int>(folder.y()));
            // Equal red, green and blue is a grey of whatever shade, so the check does not depend
            // on the exact selection colour.
            EXPECT_EQ(top.red() == top.green() && top.green() == top.blue(), selected) << top.name().toStdString();
        }
    }
}

TEST(QXCardListItemView, ItFollowsTheTitleAndAChangeOfChildrenReloadsTheList)
{
    ScrolledList s(0);
    auto box = CardListTesting::folder(QStringLiteral("Box"), { QStringLiteral("one") });
    s.source.top = { box };
    s.list->reloadData();
    // A QPointer turns null when its widget is destroyed, so this one variable tells an updated
    // view from a replaced one.
    const QPointer<QXCardListItemView> view = s.list->viewForResource(*box);
    ASSERT_NE(view, nullptr);
    box->setValueForKey(qv::Value(QStringLiteral("Crate")), QStringLiteral("title"));
    EXPECT_EQ(view->label(), QStringLiteral("Crate"));
    box->addChild(qv::make<Item>(QStringLiteral("two"), true));
    EXPECT_NE(view, nullptr) << "the reload waits until the notice is over";
    QCoreApplication::processEvents();
    EXPECT_NE(s.list->rectForResource(*box->children[1]), QRectF()) << "the new child is laid out";
    EXPECT_EQ(view, nullptr) << "a full reload: every view made anew";
}

} // namespace
