/*
 * Sends header and footer boxes, page layouts and master pages through a keyed archive and
 * compares what comes back with what went in. Full objects show which fields survive; records
 * holding just a few keys show what the reader makes of absent ones. Reading a layout also posts
 * change notifications, so these are counted, and an open edit batch is part of the archived
 * state.
 */
#include "QVWP/layout/QVMasterPage.h"

#include "platform/foundation/NotificationCenter.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutArchive, BoxesKeepEveryLengthAndLoseDynamicSpacingWhenUnrecorded)
{
    qv::Ref<QVHeaderFooterStyle> box = qv::make<QVHeaderFooterStyle>();
    box->setName(QStringLiteral("Header"));
    box->setMinimumHeight(35);
    box->setTopMargin(1);
    box->setBottomMargin(37);
    box->setLeftMargin(2);
    box->setRightMargin(3);
    box->setDynamicSpacing(false);
    const qv::RefPtr<QVHeaderFooterStyle> restored = archiveRoundTrip(box);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name(), QStringLiteral("Header"));
    EXPECT_TRUE(restored->displayName() == QStringLiteral("Header"));
    EXPECT_FALSE(restored->properties().has_value());
    EXPECT_EQ(restored->minimumHeight(), 35);
    EXPECT_EQ(restored->topMargin(), 1);
    EXPECT_EQ(restored->bottomMargin(), 37);
    EXPECT_EQ(restored->leftMargin(), 2);
    EXPECT_EQ(restored->rightMargin(), 3);
    EXPECT_FALSE(restored->dynamicSpacing());

    // This record holds nothing but the height. The keys it lacks must not make decoding fail: the
    // name stays null and dynamic spacing reads as false.
    qv::Ref<QVHeaderFooterStyle> partial = qv::make<PartialRecord<QVHeaderFooterStyle>>([](qv::KeyedArchiver& coder) {
        coder.encodeDouble(20, QStringLiteral("_minimumHeight"));
    });
    const qv::RefPtr<QVHeaderFooterStyle> old = archiveRoundTrip(partial);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->minimumHeight(), 20);
    EXPECT_FALSE(old->dynamicSpacing());
    EXPECT_TRUE(old->name().isNull());
}

TEST(LayoutArchive, PageLayoutComesBackWithItsBatchAndWithoutTheLeftPageFlag)
{
    qv::Ref<QVPageLayout> layout = QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    layout->setName(QStringLiteral("pm1"));
    layout->setProperties(qv::ValueDictionary { { QStringLiteral("unrecognized"), 1 } });
    layout->setOrientation(1);
    layout->setShouldMirrorPages(true);
    layout->setFirstPageNumber(7);
    layout->setFirstPageIsOnLeft(true);
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    layout->setBackgroundImage(image);
    // The batch is still open when the layout is archived, so the nesting depth of 1 travels along
    // and the restored layout needs its own endEditing.
    layout->beginEditing();

    int announcements = 0;
    // Registered after the setup above, so those setters are not counted. The null sender listens
    // to every layout, which is needed because the restored one does not exist yet. The counter's
    // address serves as the observer's identity and has to be removed before the counter goes out
    // of scope.
    qv::NotificationCenter::defaultCenter().addObserver(&announcements, QVPageLayoutDidChangeNotification, nullptr,
        [&](const qv::Notification&) { ++announcements; });
    const qv::RefPtr<QVPageLayout> restored = archiveRoundTrip(layout);
    // One per value read; the batch is restored only after them.
    EXPECT_EQ(announcements, 11);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name(), QStringLiteral("pm1"));
    EXPECT_EQ(restored->properties()->value(QStringLiteral("unrecognized")), qv::Value(1));
    EXPECT_EQ(restored->pageSize(), QSizeF(612, 792));
    EXPECT_EQ(restored->orientation(), 1);
    EXPECT_TRUE(restored->shouldMirrorPages());
    EXPECT_EQ(restored->firstPageNumber(), 7u);
    // 72 is a top margin of 37 plus a header box 35 high, so both parts must have come back.
    EXPECT_EQ(restored->contentTopMargin(), 72);
    EXPECT_EQ(restored->footerStyle()->topMargin(), 37);
    EXPECT_EQ(restored->backgroundImage().size(), QSize(4, 2));
    EXPECT_EQ(restored->backgroundImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(restored->firstPageIsOnLeft());
    EXPECT_EQ(restored->editNesting(), 1);

    // The restored batch holds this change back, so the count stays at 11 until endEditing closes
    // the batch and the twelfth is posted.
    restored->setLeftMargin(10);
    EXPECT_EQ(announcements, 11);
    restored->endEditing();
    EXPECT_EQ(announcements, 12);
    qv::NotificationCenter::defaultCenter().removeObserver(&announcements);
}

TEST(LayoutArchive, LayoutWithoutAHeaderRecordHasNoHeaderBox)
{
    qv::Ref<QVPageLayout> partial = qv::make<PartialRecord<QVPageLayout>>([](qv::KeyedArchiver& coder) {
        coder.encodeSize(QSizeF(595, 842), QStringLiteral("_pageSize"));
        coder.encodeDouble(40, QStringLiteral("_topMargin"));
    });
    const qv::RefPtr<QVPageLayout> restored = archiveRoundTrip(partial);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->headerStyle());
    EXPECT_FALSE(restored->footerStyle());
    // With no header box to add its height, the content margin is the top margin alone, 40.
    // Setting it to 90 then changes nothing, since there is no box to resize.
    EXPECT_EQ(restored->contentTopMargin(), 40);
    restored->setContentTopMargin(90);
    EXPECT_EQ(restored->contentTopMargin(), 40);
    EXPECT_TRUE(restored->backgroundImage().isNull());
}

TEST(LayoutArchive, MasterPageKeepsEveryFieldAndItsOwnVariants)
{
    qv::Ref<QVMasterPage> page = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    page->setName(QStringLiteral("Standard"));
    page->setHasHeaders(true);
    page->setHasFooters(true);
    page->setHeader(qv::AttributedString::create(QStringLiteral("Title")));
    page->setFooter(qv::AttributedString::create(QStringLiteral("Page")));
    // Switching a variant on fills it from the common text, so the text set right after it is what
    // makes the archived variant differ.
    page->setDifferentFirstHeader(true);
    page->setFirstHeader(qv::AttributedString::create(QStringLiteral("First")));
    page->setDifferentFooters(true);
    page->setLeftFooter(qv::AttributedString::create(QStringLiteral("Left")));
    page->setNextStyleName(QStringLiteral("Next"));
    page->setCanMirrorPages(true);

    const qv::RefPtr<QVMasterPage> restored = archiveRoundTrip(page);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name(), QStringLiteral("Standard"));
    EXPECT_TRUE(restored->hasHeaders());
    EXPECT_TRUE(restored->hasFooters());
    EXPECT_TRUE(restored->differentFirstHeader());
    EXPECT_FALSE(restored->differentHeaders());
    EXPECT_FALSE(restored->differentFirstFooter());
    EXPECT_TRUE(restored->differentFooters());
    EXPECT_EQ(restored->header()->string(), QStringLiteral("Title"));
    EXPECT_EQ(restored->footer()->string(), QStringLiteral("Page"));
    EXPECT_EQ(restored->firstHeader()->string(), QStringLiteral("First"));
    EXPECT_EQ(restored->leftFooter()->string(), QStringLiteral("Left"));
    // Variants that were not switched on come back null; they are not filled in from the common
    // texts.
    EXPECT_FALSE(restored->leftHeader());
    EXPECT_FALSE(restored->firstFooter());
    EXPECT_EQ(restored->nextStyleName(), QStringLiteral("Next"));
    EXPECT_TRUE(restored->canMirrorPages());
    ASSERT_TRUE(restored->pageLayout());
    EXPECT_EQ(restored->pageLayout()->contentBottomMargin(), 72);
}

} // namespace
