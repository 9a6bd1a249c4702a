// Where printed cards go on the page, and the print options kept in the user's defaults.

#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingLayout.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingOptions.h"

#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<QSizeF> cards(qsizetype count, QSizeF size)
{
    return QList<QSizeF>(count, size);
}

QXStoryboardPrintPage page(QSizeF paper, double top, double bottom, double side = 0)
{
    QXStoryboardPrintPage result;
    result.paper = paper;
    result.top = top;
    result.bottom = bottom;
    result.left = result.right = side;
    return result;
}

} // namespace

TEST(StoryboardPrintLayout, SpreadsTheCellsEvenlyOverABodyWithoutMargins)
{
    // 256-point cards on a 540 × 648 body: two columns and two rows, four cards a page.
    const QXStoryboardPrintLayout layout = QXStoryboardLayoutPrintedCards(cards(9, { 256, 256 }), page({ 540, 648 }, 0, 0));
    EXPECT_EQ(layout.columns, 2);
    EXPECT_EQ(layout.rowsPerPage, 2);
    EXPECT_DOUBLE_EQ(layout.horizontalGap, 28.0 / 3);
    EXPECT_DOUBLE_EQ(layout.verticalGap, 136.0 / 3);
    EXPECT_DOUBLE_EQ(layout.firstRowOffset, 136.0 / 3);
    EXPECT_EQ(layout.numberOfPages, 3);
    ASSERT_EQ(layout.frames.size(), 9);
    const double gapX = 28.0 / 3;
    const double gapY = 136.0 / 3;
    const QRectF expected[] = {
        { gapX, gapY, 256, 256 },
        { 2 * gapX + 256, gapY, 256, 256 },
        { gapX, 2 * gapY + 256, 256, 256 },
        { 2 * gapX + 256, 2 * gapY + 256, 256, 256 },
        // The second page starts one body lower, at the same offset.
        { gapX, 648 + gapY, 256, 256 },
    };
    for (qsizetype i = 0; i < qsizetype(std::size(expected)); ++i) {
        EXPECT_NEAR(layout.frames[i].x(), expected[i].x(), 1e-9) << "card " << i;
        EXPECT_NEAR(layout.frames[i].y(), expected[i].y(), 1e-9) << "card " << i;
        EXPECT_EQ(layout.frames[i].size(), expected[i].size()) << "card " << i;
    }
    EXPECT_NEAR(layout.frames[8].y(), 2 * 648 + gapY, 1e-9) << "the ninth card opens the third page";
}

TEST(StoryboardPrintLayout, PageCountsFollowTheCardsThePaperAndTheMargins)
{
    struct Case {
        const char* name;
        QList<QSizeF> cards;
        QXStoryboardPrintPage page;
        qint64 pages;
        qint64 columns;
    };
    const Case cases[] = {
        { "no cards, no pages", {}, page({ 540, 648 }, 0, 0), 0, 0 },
        { "four cards fill one page", cards(4, { 256, 256 }), page({ 540, 648 }, 0, 0), 1, 2 },
        { "the fifth card needs a second page", cards(5, { 256, 256 }), page({ 540, 648 }, 0, 0), 2, 2 },
        // Each card taller than the body starts a page of its own.
        { "tall cards, a page each", cards(3, { 100, 900 }), page({ 540, 648 }, 0, 0), 3, 5 },
        // A card wider than the body still makes one column.
        { "a wide card, one column", cards(2, { 900, 100 }), page({ 540, 648 }, 0, 0), 1, 1 },
        // Letter paper with headers: the body loses 144 points and three rows become two.
        { "headers leave room for fewer rows", cards(9, { 180, 250 }), page({ 612, 792 }, 72, 72), 2, 3 },
        { "without headers three rows fit", cards(9, { 180, 250 }), page({ 612, 792 }, 0, 0), 1, 3 },
    };
    for (const Case& test : cases) {
        const QXStoryboardPrintLayout layout = QXStoryboardLayoutPrintedCards(test.cards, test.page);
        EXPECT_EQ(layout.numberOfPages, test.pages) << test.name;
        EXPECT_EQ(layout.frames.size(), test.cards.size()) << test.name;
        if (!test.cards.isEmpty()) {
            EXPECT_EQ(layout.columns, test.columns) << test.name;
        }
        const QSizeF body = test.page.body();
        for (const QRectF& frame : layout.frames) {
            EXPECT_LE(frame.width(), body.width()) << test.name << ": cut to the body";
            EXPECT_LE(frame.height(), body.height()) << test.name << ": cut to the body";
            const auto pageOfTop = static_cast<qint64>(frame.top() / body.height());
            EXPECT_LE(frame.bottom(), (pageOfTop + 1) * body.height() + 1e-9) << test.name << ": a card never spans two pages";
        }
    }
}

TEST(StoryboardPrintLayout, SmallerCardsAreCentredInTheirCellAndAlignedToTheRowsTop)
{
    const QXStoryboardPrintLayout layout = QXStoryboardLayoutPrintedCards({ { 200, 100 }, { 100, 50 } }, page({ 540, 648 }, 0, 0));
    ASSERT_EQ(layout.frames.size(), 2);
    EXPECT_DOUBLE_EQ(layout.frames[1].width(), 100);
    EXPECT_DOUBLE_EQ(layout.frames[1].top(), layout.frames[0].top());
    const double cellLeft = 2 * layout.horizontalGap + 200;
    EXPECT_DOUBLE_EQ(layout.frames[1].left(), cellLeft + 50) << "centred across the 200-point cell";
}

TEST(StoryboardPrintLayout, WithHeadersTheRowsKeepClearOfTheTopMargin)
{
    // One row of 500 points on Letter paper with 72-point margins: spread over the paper it would start
    // at 146 points, past the margin, so it starts 74 points into the body.
    const QXStoryboardPrintLayout spread = QXStoryboardLayoutPrintedCards(cards(1, { 200, 500 }), page({ 612, 792 }, 72, 72));
    ASSERT_EQ(spread.frames.size(), 1);
    EXPECT_DOUBLE_EQ(spread.verticalGap, 146);
    EXPECT_DOUBLE_EQ(spread.frames[0].top(), 146 - 72);
    // Two rows of 320 points spread over the paper would leave gaps of about 51 points, inside the margin:
    // the rows go to the body's top and bottom instead.
    const QXStoryboardPrintLayout packed = QXStoryboardLayoutPrintedCards(cards(4, { 200, 320 }), page({ 612, 792 }, 72, 72));
    ASSERT_EQ(packed.frames.size(), 4);
    EXPECT_DOUBLE_EQ(packed.frames[0].top(), 0);
    EXPECT_DOUBLE_EQ(packed.frames[3].top(), 328);
    EXPECT_DOUBLE_EQ(packed.frames[3].bottom(), 648);
}

TEST(StoryboardPrintLayout, MarginsLeaveRoomForHeadersAndNeverLessThanThePrinterCannotPrint)
{
    const QXStoryboardPrintPage plain = QXStoryboardPrintMargins({ 612, 792 }, false, {});
    EXPECT_EQ(plain.body(), QSizeF(612, 792));
    const QXStoryboardPrintPage headed = QXStoryboardPrintMargins({ 612, 792 }, true, {});
    EXPECT_EQ(headed.top, 72);
    EXPECT_EQ(headed.bottom, 72);
    EXPECT_EQ(headed.body(), QSizeF(612, 648));
    const QXStoryboardPrintPage printer = QXStoryboardPrintMargins({ 612, 792 }, true, { 18, 90 });
    EXPECT_EQ(printer.left, 18);
    EXPECT_EQ(printer.right, 18);
    EXPECT_EQ(printer.top, 90) << "the printer's edge is wider than the header's room";
}

TEST(StoryboardPrintOptions, FourOptionsLiveInTheDefaultsAndTheSummaryListsAllFive)
{
    QTemporaryDir folder;
    qv::RefPtr<qv::UserDefaults> previous(&qv::UserDefaults::standardUserDefaults());
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults"))));

    QXStoryboardPrintController options;
    using Summary = QList<std::pair<QString, QString>>;
    EXPECT_EQ(options.localizedSummaryItems(),
        (Summary { { "Print Only Selected Items", "Off" }, { "Headers and Footers", "On" }, { "Borders", "On" }, { "Index Card Color", "Off" },
            { "Index Card Lines", "On" } }));

    QXStoryboardPrintController::setPrintBorders(false);
    QXStoryboardPrintController::setPrintColorCoding(true);
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("QXPrintBordersKey")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("QXPrintColorCodingKey")));
    // The next print reads what the last one left.
    QXStoryboardPrintController next;
    EXPECT_FALSE(next.values().printBorders);
    EXPECT_TRUE(next.values().printColorCoding);

    // Only the selected items: off without a selection, whatever was asked.
    next.setPrintOnlySelectedItems(true);
    EXPECT_FALSE(next.values().printOnlySelectedItems);
    next.setViewHasSelectedObjects(true);
    EXPECT_TRUE(next.values().printOnlySelectedItems);
    EXPECT_EQ(next.localizedSummaryItems().first().second, "On");

    qv::UserDefaults::setStandardUserDefaults(previous);
}
