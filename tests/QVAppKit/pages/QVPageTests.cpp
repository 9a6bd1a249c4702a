// The geometry of a page from its master page: header, body and footer rectangles, page numbers in
// headers, mirrored margins, and the typesetter's page break.

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/QVTypesetter.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

qv::Ref<QVMasterPage> masterPage(bool headers = true)
{
    // The paper size stays at its default, which the expectations below take to be 612 by 792
    // points.
    qv::PrintInfo info;
    // The two side margins differ, so that mixing them up, or failing to swap them on mirrored
    // pages, changes the numbers.
    info.leftMargin = 80;
    info.rightMargin = 60;
    auto master = QVMasterPage::masterPageWithPrintInfo(info);
    master->setHasHeaders(headers);
    master->setHasFooters(headers);
    return master;
}

qv::Ref<qv::AttributedString> text(const QString& string)
{
    return qv::AttributedString::create(string, { { qv::FontAttributeName, qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } });
}

// "Page " and a page-number field.
qv::Ref<qv::AttributedString> pageNumberText()
{
    auto field = qv::make<QVPageNumberField>();
    qv::ValueDictionary attributes { { qv::FontAttributeName, qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } };
    auto result = qv::TextStorage::create(QStringLiteral("Page "), attributes);
    // The field hangs on the single character # as an attribute. Page and its space are 5
    // characters long, so the empty range at 5 appends it.
    attributes.insert(QVTextSpanAttributeName, qv::Value(field));
    result->replaceCharactersInRange({ 5, 0 }, *qv::AttributedString::create(QStringLiteral("#"), attributes));
    return result;
}

// The rectangles are read after layoutPage, so tests that check geometry get their page here. The
// number counts from 0.
std::unique_ptr<QVPage> laidOutPage(QVMasterPage& master, quint64 number)
{
    auto page = std::make_unique<QVPage>(master, number);
    page->layoutPage();
    return page;
}

} // namespace

TEST(QVPageTests, HeaderBodyAndFooterFollowTheMasterPage)
{
    auto master = masterPage();
    master->setHeader(text(QStringLiteral("Header line")));
    // Footers stay switched on and just the text is missing, which is what leaves an empty area
    // instead of none.
    master->setFooter(nullptr);
    auto page = laidOutPage(*master, 0);
    const QVPageLayout& layout = *master->pageLayout();
    // One letter fits on one line at this width, so this is the height of a single line in the
    // header's font.
    const double lineHeight = QVPage::heightForTextStorage(*qv::TextStorage::create(QStringLiteral("x"),
                                                               { { qv::FontAttributeName, qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } }),
        400);
    // Guards the comparisons below against a measurement that came out as zero.
    ASSERT_GT(lineHeight, 10);
    EXPECT_EQ(page->headerRect(), QRectF(80, layout.headerSpacing(), 612 - 60 - 80, lineHeight));
    // An empty footer keeps a 14-point area, so that it can be clicked.
    EXPECT_EQ(page->footerRect(), QRectF(80, 792 - layout.footerSpacing() - 14, 612 - 60 - 80, 14));
    // The body: below the header (one point) or at the content top margin, whichever is lower.
    EXPECT_EQ(page->bodyRect().top(), std::max(page->headerRect().bottom() + 1, layout.contentTopMargin()));
    // The mirror image of the top edge: the body ends at the content bottom margin or one point
    // above the footer, whichever is higher on the page.
    EXPECT_EQ(page->bodyRect().bottom(), std::min(792 - layout.contentBottomMargin(), page->footerRect().top() - 1));
    EXPECT_EQ(page->bodyRect().left(), 80);
    EXPECT_EQ(page->bodyRect().width(), 612 - 60 - 80);
    // The size worked out from the master page alone has to agree with the container of the page
    // as laid out.
    EXPECT_EQ(page->bodyTextContainer().containerSize(), QVPage::bodyTextContainerSizeForMasterPage(*master));
}

TEST(QVPageTests, WithoutAHeaderBoxThereIsNoHeaderAndTheBodyStartsAtTheContentMargin)
{
    auto master = masterPage();
    master->setHeader(text(QStringLiteral("never shown")));
    // The header text is set and headers are on, yet without a header style there is no box. The
    // body then starts at the margin itself, with no extra point.
    master->pageLayout()->setHeaderStyle(nullptr);
    auto page = laidOutPage(*master, 0);
    EXPECT_TRUE(page->headerRect().isNull());
    EXPECT_EQ(page->bodyRect().top(), master->pageLayout()->contentTopMargin());
}

TEST(QVPageTests, AHeaderReachingPast45PercentIsCutThere)
{
    auto master = masterPage();
    // Sixty lines of more than 10 points each need over 600 points, well past the limit: 0.45 *
    // 792 is 356.4, rounded up to 357, and the body starts at 358.
    master->setHeader(text(QStringLiteral("line\n").repeated(60)));
    auto page = laidOutPage(*master, 0);
    EXPECT_EQ(page->headerRect().bottom(), std::ceil(0.45 * 792));
    EXPECT_EQ(page->bodyRect().top(), page->headerRect().bottom() + 1);
}

TEST(QVPageTests, PageNumberFieldsShowTheAdjustedNumber)
{
    struct Case {
        quint64 firstPageNumber;
        quint64 page;
        QString shown;
    };
    // The shown number is the page's index plus the first page number, where a first number of 0
    // counts as 1: index 2 gives 0 + 1 + 2 = 3, and with a first number of 5 it gives 7.
    const Case cases[] = { { 0, 0, QStringLiteral("Page 1") }, { 1, 0, QStringLiteral("Page 1") }, { 5, 0, QStringLiteral("Page 5") },
        { 0, 2, QStringLiteral("Page 3") }, { 5, 2, QStringLiteral("Page 7") } };
    for (const Case& c : cases) {
        auto master = masterPage();
        master->pageLayout()->setFirstPageNumber(c.firstPageNumber);
        master->setHeader(pageNumberText());
        // No layoutPage here: the header text and its number are available without it.
        QVPage page(*master, c.page);
        EXPECT_EQ(page.updatePageNumber(*page.header())->string(), c.shown) << c.firstPageNumber << " " << c.page;
    }
}

TEST(QVPageTests, FirstAndLeftPagesShowTheirOwnVariantsAndMirroredMarginsSwap)
{
    auto master = masterPage();
    master->setHeader(text(QStringLiteral("common")));
    master->setDifferentFirstHeader(true);
    master->setFirstHeader(text(QStringLiteral("first")));
    master->setDifferentHeaders(true);
    master->setLeftHeader(text(QStringLiteral("left")));
    // Indexes count from 0, so odd ones are left pages. Index 0 takes the first-page header ahead
    // of the common one, which index 2 shows.
    const QString expected[] = { QStringLiteral("first"), QStringLiteral("left"), QStringLiteral("common"), QStringLiteral("left") };
    for (quint64 i = 0; i < 4; ++i)
        EXPECT_EQ(QVPage(*master, i).header()->string(), expected[i]) << i;

    master->pageLayout()->setPageUsage(QVPageLayout::MirroredUsage);
    // Index 2 is a right page and index 1 a left one, laid out after the usage changed so that
    // both the margins and the rectangles reflect it.
    auto right = laidOutPage(*master, 2), left = laidOutPage(*master, 1);
    EXPECT_EQ(right->leftMargin(), left->rightMargin());
    EXPECT_EQ(right->rightMargin(), left->leftMargin());
    EXPECT_EQ(left->bodyRect().left(), left->leftMargin());
    EXPECT_EQ(left->headerRect().left(), left->leftMargin());
}

TEST(QVTypesetterTests, APageBreakBeforeAppliesOnlyWithPagesAndNotAtAPageTop)
{
    auto chapter = QVStyle::defaultParagraphStyle();
    chapter->setPageBreakBefore(true);
    chapter->setParagraphSpacingBefore(30);
    auto storage = qv::TextStorage::create(QStringLiteral("Chapter\n"), chapter->attributes());
    auto layoutManager = qv::LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = qv::TextContainer::create(QSizeF(300, 500));
    layoutManager->addTextContainer(container);
    QVTypesetter typesetter;
    // Two places for the paragraph: 120 points down the container and at its very top.
    const QRectF midPage(0, 120, 300, 0), pageTop(0, 0, 300, 0);
    EXPECT_EQ(typesetter.spacingBeforeParagraph(*layoutManager, *container, { 0, 8 }, midPage, 30), 30); // scrolling view
    typesetter.setHasMultiplePages(true);
    // The answer is the container's full height of 500, more than the 380 points left below 120,
    // so the paragraph cannot stay on this page.
    EXPECT_EQ(typesetter.spacingBeforeParagraph(*layoutManager, *container, { 0, 8 }, midPage, 30), 500);
    EXPECT_TRUE(typesetter.pageBreakBefore());
    // At a page top no break is needed, but the style's own 30 points replace the 0 passed in.
    EXPECT_EQ(typesetter.spacingBeforeParagraph(*layoutManager, *container, { 0, 8 }, pageTop, 0), 30);
    auto plain = qv::TextStorage::create(QStringLiteral("plain\n"));
    // The same layout manager and typesetter go on with a text whose style has no break. The
    // proposed 4 comes back unchanged, and the flag set by the earlier mid-page call must be
    // cleared.
    layoutManager->replaceTextStorage(*plain);
    EXPECT_EQ(typesetter.spacingBeforeParagraph(*layoutManager, *container, { 0, 6 }, midPage, 4), 4);
    EXPECT_FALSE(typesetter.pageBreakBefore());
}
