// The guide record of a PDF page: which frames the guides draw for each shown box and destination, and
// the boxes' fallbacks.

#include "QuorvelApp/editors/pdfview/QXPDFPage.h"

#include <gtest/gtest.h>

namespace {

// Builds page objects by hand, without a PDF file, and compares the list that guideFrames returns
// for a shown box and a drawing destination. bookPage supplies a page with guides on, with or
// without header, body and footer areas, and the case table switches the guides off again where a
// case asks for it. Two further tests start from a bare page to check box fallbacks and defaults.
// The lists are compared in order, colours included, so these constants have to equal the ones the
// page uses.
const QColor guideRed(Qt::red);
// Made from fractions because QColor stores sixteen bits a channel: 0.9 and the eight-bit 230 are
// kept as different numbers and would not compare equal.
const QColor guideWhite = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);

// A 6×9 in book page with 9 pt bleed: media 450×666, trim inset by the bleed.
qv::Ref<QXPDFPage> bookPage(bool withAreas, QPointF mediaOrigin = QPointF())
{
    qv::Ref<QXPDFPage> page = qv::make<QXPDFPage>();
    page->setBoundsForBox(QXPDFDisplayBox::Media, QRectF(mediaOrigin, QSizeF(450, 666)));
    // The trim box is given in page space, so the media box's origin is added here, whereas the
    // areas below are given relative to the media box and leave it out.
    page->setBoundsForBox(QXPDFDisplayBox::Trim, QRectF(mediaOrigin + QPointF(9, 9), QSizeF(432, 648)));
    if (withAreas) {
        page->setHeaderRect(QRectF(63, 600, 324, 20));
        page->setBodyRect(QRectF(63, 90, 324, 500));
        page->setFooterRect(QRectF(63, 50, 324, 20));
    }
    page->setShowPageGuides(true);
    return page;
}

TEST(QXPDFPageTests, GuidesFrameTheTrimBoxInRedAndTheAreasInWhiteOnlyOnTheScreen)
{
    const QXPDFGuideFrame trim { QRectF(9, 9, 432, 648), guideRed };
    const QXPDFGuideFrame header { QRectF(63, 600, 324, 20), guideWhite };
    const QXPDFGuideFrame body { QRectF(63, 90, 324, 500), guideWhite };
    const QXPDFGuideFrame footer { QRectF(63, 50, 324, 20), guideWhite };
    struct Case {
        const char* name;
        bool withAreas;
        bool guidesOn;
        QXPDFDisplayBox box;
        QXPDFDrawingDestination destination;
        QList<QXPDFGuideFrame> expected;
    };
    // Frames come in the order trim, header, body, footer. Printing or switched-off guides empty
    // the list, showing the trim box drops the red frame, and an area that was not set adds
    // nothing.
    const QList<Case> cases {
        { "areas, media box, screen", true, true, QXPDFDisplayBox::Media, QXPDFDrawingDestination::Screen, { trim, header, body, footer } },
        { "areas, bleed box, screen", true, true, QXPDFDisplayBox::Bleed, QXPDFDrawingDestination::Screen, { trim, header, body, footer } },
        { "areas, trim box: no red frame", true, true, QXPDFDisplayBox::Trim, QXPDFDrawingDestination::Screen, { header, body, footer } },
        { "areas, printed", true, true, QXPDFDisplayBox::Media, QXPDFDrawingDestination::Output, {} },
        { "areas, guides off", true, false, QXPDFDisplayBox::Media, QXPDFDrawingDestination::Screen, {} },
        { "new page, media box: the trim frame only", false, true, QXPDFDisplayBox::Media, QXPDFDrawingDestination::Screen, { trim } },
        { "new page, trim box: nothing", false, true, QXPDFDisplayBox::Trim, QXPDFDrawingDestination::Screen, {} },
        { "new page, printed: nothing", false, true, QXPDFDisplayBox::Media, QXPDFDrawingDestination::Output, {} },
    };
    for (const Case& test : cases) {
        qv::Ref<QXPDFPage> page = bookPage(test.withAreas);
        // bookPage has already switched the guides on, so this line is what makes the "guides off"
        // case.
        page->setShowPageGuides(test.guidesOn);
        EXPECT_EQ(page->guideFrames(test.box, test.destination), test.expected) << test.name;
    }
}

TEST(QXPDFPageTests, AreasMoveWithAMediaBoxThatDoesNotStartAtTheOrigin)
{
    qv::Ref<QXPDFPage> page = bookPage(true, QPointF(100, 200));
    const QList<QXPDFGuideFrame> frames = page->guideFrames(QXPDFDisplayBox::Media, QXPDFDrawingDestination::Screen);
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(frames.size(), 4);
    // The origin is counted once: 100 + 9 = 109 and 200 + 9 = 209.
    EXPECT_EQ(frames[0].rect, QRectF(109, 209, 432, 648)) << "the trim box is already in page space";
    // The body was set at (63, 90), and guideFrames adds the origin (100, 200) to give (163, 290)
    // with the size unchanged.
    EXPECT_EQ(frames[2].rect, QRectF(163, 290, 324, 500)) << "the body was laid out on the media box";
}

TEST(QXPDFPageTests, BoxesFallBackLikeReadersDo)
{
    qv::Ref<QXPDFPage> page = qv::make<QXPDFPage>();
    page->setBoundsForBox(QXPDFDisplayBox::Media, QRectF(0, 0, 612, 792));
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Crop), QRectF(0, 0, 612, 792));
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Trim), QRectF(0, 0, 612, 792));
    // A fallback is an answer, not a stored box: the trim bounds above equal the media box, yet
    // the page still has none of its own.
    EXPECT_FALSE(page->hasOwnBox(QXPDFDisplayBox::Trim));
    // Once a crop box exists it comes before the media box, so bleed and trim follow it without
    // being set themselves.
    page->setBoundsForBox(QXPDFDisplayBox::Crop, QRectF(10, 10, 500, 700));
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Bleed), QRectF(10, 10, 500, 700)) << "bleed falls back to the crop box";
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Trim), QRectF(10, 10, 500, 700));
    page->setBoundsForBox(QXPDFDisplayBox::Trim, QRectF(20, 20, 400, 600));
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Trim), QRectF(20, 20, 400, 600));
    // Bleed does not fall back to trim: the page's own trim box leaves it at the crop box.
    EXPECT_EQ(page->boundsForBox(QXPDFDisplayBox::Bleed), QRectF(10, 10, 500, 700));
    EXPECT_TRUE(page->hasOwnBox(QXPDFDisplayBox::Trim));
}

TEST(QXPDFPageTests, ANewPageShowsNoGuidesAndHasNoAreas)
{
    qv::Ref<QXPDFPage> page = qv::make<QXPDFPage>();
    EXPECT_FALSE(page->showPageGuides());
    // A default QRectF stands for an area that was not set, the same state that bookPage leaves
    // when called without areas.
    EXPECT_EQ(page->headerRect(), QRectF());
    EXPECT_EQ(page->bodyRect(), QRectF());
    EXPECT_EQ(page->footerRect(), QRectF());
    EXPECT_TRUE(page->guideFrames(QXPDFDisplayBox::Media, QXPDFDrawingDestination::Screen).isEmpty());
}

} // namespace
