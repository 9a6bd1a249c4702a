/*
 * Pins down how a page layout divides a print margin between its page margin and the minimum
 * height of its header or footer box, and when it announces a change. Many tests start from the
 * layout made with the default print settings, where a page margin of 37 and a box of 35 put the
 * body at 72, and their expected numbers are worked from these. A counter is attached once a
 * layout is set up, so changes made before that point are not counted. Later cases cover mirrored
 * pages, the names and properties of style objects, and the independence of a copy.
 */
#include "QVWP/layout/QVPageLayout.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Counts "QVPageLayoutDidChange" for one layout.
class ChangeCounter {
public:
    explicit ChangeCounter(const QVPageLayout& layout)
    {
        // The address of the counter is the key for removal, and the handler captures it too. The
        // destructor must therefore take the observer out, or a later announcement would call into
        // a destroyed counter.
        qv::NotificationCenter::defaultCenter().addObserver(this, QVPageLayoutDidChangeNotification, &layout,
            [this](const qv::Notification& notification) {
                ++count;
                // The notification carries no details of what changed, so an observer has to read
                // the layout itself.
                EXPECT_TRUE(notification.userInfo.isEmpty());
            });
    }
    ~ChangeCounter() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    int count { 0 };
};

qv::Ref<QVPageLayout> letterPageLayout()
{
    return QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
}

// The two boxes must be separate objects, because a shared one would make a change to the header
// height move the footer as well. The page size stays at zero until print settings are applied.
TEST(PageLayout, NewLayoutHasTwoEmptyBoxesAndNothingElse)
{
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    ASSERT_TRUE(layout->headerStyle());
    ASSERT_TRUE(layout->footerStyle());
    EXPECT_NE(layout->headerStyle().get(), layout->footerStyle().get());
    EXPECT_TRUE(layout->headerStyle()->dynamicSpacing());
    EXPECT_EQ(layout->headerStyle()->minimumHeight(), 0);
    EXPECT_EQ(layout->pageSize(), QSizeF(0, 0));
    EXPECT_EQ(layout->pageUsage(), 0);
    EXPECT_EQ(layout->editNesting(), 0);
    EXPECT_TRUE(layout->backgroundImage().isNull());
}

// The whole part of the print margin less 35 becomes the page margin, and the box takes the rest
// with the fraction. For 90.25 that is 90 - 35 = 55 and 35.25. For 0.5 the page margin goes
// negative, 0 - 35 = -35, and a box of 35.5 still brings the body to 0.5.
TEST(PageLayout, PrintSettingsSplitMarginsBetweenPageAndBoxes)
{
    struct Case {
        double printMargin;
        double pageMargin;
        double boxHeight;
    };
    const Case cases[] = {
        { 72, 37, 35 },
        { 0.5, -35, 35.5 },
        { 90.25, 55, 35.25 },
    };
    for (const Case& c : cases) {
        qv::PrintInfo info;
        info.topMargin = c.printMargin;
        info.bottomMargin = c.printMargin;
        qv::Ref<QVPageLayout> layout = QVPageLayout::pageLayoutWithPrintInfo(info);
        EXPECT_EQ(layout->topMargin(), c.pageMargin) << c.printMargin;
        EXPECT_EQ(layout->headerStyle()->minimumHeight(), c.boxHeight) << c.printMargin;
        // The header's bottom margin repeats the page's top margin, and below the footer's top
        // margin repeats the page's bottom margin. The body position counts the page margin once:
        // 37 + 35 = 72.
        EXPECT_EQ(layout->headerStyle()->bottomMargin(), c.pageMargin) << c.printMargin;
        EXPECT_EQ(layout->contentTopMargin(), c.printMargin) << c.printMargin;
        EXPECT_EQ(layout->bottomMargin(), c.pageMargin) << c.printMargin;
        EXPECT_EQ(layout->footerStyle()->minimumHeight(), c.boxHeight) << c.printMargin;
        EXPECT_EQ(layout->footerStyle()->topMargin(), c.pageMargin) << c.printMargin;
        EXPECT_EQ(layout->contentBottomMargin(), c.printMargin) << c.printMargin;
    }
}

TEST(PageLayout, DefaultPrintSettingsGiveLetterWithInchMargins)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    EXPECT_EQ(layout->pageSize(), QSizeF(612, 792));
    EXPECT_EQ(layout->orientation(), 0);
    EXPECT_EQ(layout->leftMargin(), 72);
    EXPECT_EQ(layout->rightMargin(), 72);
    EXPECT_EQ(layout->contentTopMargin(), 72);
    EXPECT_EQ(layout->contentBottomMargin(), 72);
}

// Zero and negative print margins are skipped rather than applied, so top and bottom keep the 37
// and 35 of the earlier settings while size, orientation and left margin are taken over. The whole
// update counts as one change, however many values it sets.
TEST(PageLayout, NonPositivePrintMarginsLeaveTopAndBottomAlone)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    qv::PrintInfo info;
    info.paperSize = QSizeF(595, 842);
    info.orientation = qv::PrintInfo::Landscape;
    info.topMargin = 0;
    info.bottomMargin = -3;
    info.leftMargin = 20;
    ChangeCounter changes(*layout);
    layout->setStateWithPrintInfo(info);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(layout->pageSize(), QSizeF(595, 842));
    EXPECT_EQ(layout->orientation(), 1);
    EXPECT_EQ(layout->leftMargin(), 20);
    EXPECT_EQ(layout->topMargin(), 37);
    EXPECT_EQ(layout->headerStyle()->minimumHeight(), 35);
    EXPECT_EQ(layout->bottomMargin(), 37);
}

// The upper limit is 0.4 of the page side: 792 * 0.4 = 316.8 for vertical values and 612 * 0.4 =
// 244.8 for horizontal ones. The lower limit is 0. The validators are const and correct the
// proposed value in place, leaving the layout as it was.
TEST(PageLayout, ValidatorsClampToTheLimitsOfALetterPage)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    using Validator = bool (QVPageLayout::*)(qv::Value&, qv::Error*) const;
    struct Case {
        const char* name;
        Validator validator;
        double proposed;
        double expected;
    };
    const Case cases[] = {
        { "header spacing", &QVPageLayout::validateHeaderSpacing, 400, 316.8 },
        { "header spacing", &QVPageLayout::validateHeaderSpacing, -5, 0 },
        { "header spacing", &QVPageLayout::validateHeaderSpacing, 100, 100 },
        { "footer spacing", &QVPageLayout::validateFooterSpacing, 317, 316.8 },
        { "left margin", &QVPageLayout::validateLeftMargin, 300, 244.8 },
        { "right margin", &QVPageLayout::validateRightMargin, -0.5, 0 },
        { "right margin", &QVPageLayout::validateRightMargin, 244.8, 244.8 },
        { "content top", &QVPageLayout::validateContentTopMargin, 500, 316.8 },
        { "content bottom", &QVPageLayout::validateContentBottomMargin, 10, 10 },
    };
    for (const Case& c : cases) {
        qv::Value value = c.proposed;
        qv::Error error;
        // A value out of range is not a failure: the validator still returns true and leaves the
        // error unset, so a caller has to read the value back to learn that it was clamped.
        EXPECT_TRUE(((*layout).*c.validator)(value, &error)) << c.name;
        // Limits such as 316.8 have no exact binary form, so the comparison allows for rounding in
        // the last digits.
        EXPECT_DOUBLE_EQ(value.toDouble(), c.expected) << c.name << " " << c.proposed;
        EXPECT_TRUE(error.domain().isEmpty()) << c.name;
    }
    EXPECT_DOUBLE_EQ(layout->maxHeaderSpacing(), 316.8);
    EXPECT_DOUBLE_EQ(layout->maxFooterSpacing(), 316.8);

    // A null value passes through unchanged instead of turning into 0, and the error pointer may
    // be null.
    qv::Value absent;
    EXPECT_TRUE(layout->validateLeftMargin(absent, nullptr));
    EXPECT_TRUE(absent.isNull());
}

// The nesting counter goes 1, 2, 1, 0, and the single announcement comes when the outer batch
// brings it back to 0. The inner endEditing must stay silent, since observers would otherwise see
// a half-edited layout.
TEST(PageLayout, NestedBatchesPostExactlyOneChange)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    ChangeCounter changes(*layout);
    layout->beginEditing();
    layout->setLeftMargin(10);
    layout->beginEditing();
    layout->setRightMargin(11);
    layout->setTopMargin(12);
    layout->setPageUsage(3);
    layout->endEditing();
    EXPECT_EQ(changes.count, 0);
    layout->setFirstPageNumber(5);
    layout->endEditing();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(layout->editNesting(), 0);

    // Outside a batch every setter announces, even with an unchanged value.
    layout->setLeftMargin(10);
    layout->setPageHeight(800);
    EXPECT_EQ(changes.count, 3);
}

// Setters announce only at a nesting of exactly 0. The unmatched endEditing takes the counter to
// -1 without posting, which mutes the next setter. The following beginEditing raises it to 0, so
// the setter after it posts at once although a batch seems to be open.
TEST(PageLayout, SilentSettersAndUnmatchedEndEditing)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    ChangeCounter changes(*layout);
    layout->setFirstPageIsOnLeft(true);
    layout->setEditNesting(0);
    EXPECT_EQ(changes.count, 0);

    layout->endEditing();
    EXPECT_EQ(layout->editNesting(), -1);
    layout->setLeftMargin(1);
    EXPECT_EQ(changes.count, 0);
    layout->beginEditing();
    layout->setLeftMargin(2);
    EXPECT_EQ(changes.count, 1);
}

TEST(PageLayout, HeaderAndFooterSpacingKeepTheBodyInPlace)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    ChangeCounter changes(*layout);
    double heightSeenByObserver = -1;
    // The address of a local serves as the observer key, and the handler refers to locals, so it
    // has to be removed before the test returns.
    qv::NotificationCenter::defaultCenter().addObserver(&heightSeenByObserver, QVPageLayoutDidChangeNotification, layout.ptr(),
        [&](const qv::Notification&) { heightSeenByObserver = layout->headerStyle()->minimumHeight(); });

    // Moving the header distance from 37 to 50 takes the same 13 from the box, 35 - 13 = 22, so
    // the body stays at 72. The footer works alike below: 72 - 20 = 52.
    layout->setHeaderSpacing(50);
    EXPECT_EQ(layout->topMargin(), 50);
    EXPECT_EQ(layout->headerSpacing(), 50);
    EXPECT_EQ(layout->headerStyle()->minimumHeight(), 22);
    EXPECT_EQ(layout->contentTopMargin(), 72);
    EXPECT_EQ(changes.count, 1);
    // The announcement goes out before the box shrinks.
    EXPECT_EQ(heightSeenByObserver, 35);
    qv::NotificationCenter::defaultCenter().removeObserver(&heightSeenByObserver);

    layout->setFooterSpacing(20);
    EXPECT_EQ(layout->bottomMargin(), 20);
    EXPECT_EQ(layout->footerStyle()->minimumHeight(), 52);
    EXPECT_EQ(layout->contentBottomMargin(), 72);

    // Setting the body position works the other way round: the page margin stays and the box takes
    // up the difference, 90 - 50 = 40 above and 30 - 20 = 10 below.
    layout->setContentTopMargin(90);
    EXPECT_EQ(layout->topMargin(), 50);
    EXPECT_EQ(layout->headerStyle()->minimumHeight(), 40);
    layout->setContentBottomMargin(30);
    EXPECT_EQ(layout->footerStyle()->minimumHeight(), 10);
    EXPECT_EQ(changes.count, 4);
}

TEST(PageLayout, WithoutAHeaderBoxTheBodyStartsAtTheMargin)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    layout->setHeaderStyle(nullptr);
    ChangeCounter changes(*layout);
    EXPECT_EQ(layout->contentTopMargin(), 37);
    // There is no box to take up the difference, so the value is dropped and the body stays at 37,
    // yet the change is still announced once.
    layout->setContentTopMargin(80);
    EXPECT_EQ(layout->contentTopMargin(), 37);
    EXPECT_EQ(changes.count, 1);
    layout->setHeaderSpacing(40);
    EXPECT_EQ(layout->contentTopMargin(), 40);
}

// The stored margins are those of a left-hand page, and a right-hand page swaps them. With the
// first page on the right, indexes 0 and 2 are swapped and 1 is not; with it on the left, index 1
// is swapped. Without mirroring, the side of the first page has no effect.
TEST(PageLayout, MirroredMarginsSwapOnEveryOtherPage)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    layout->setLeftMargin(54);
    layout->setRightMargin(72);
    struct Case {
        bool mirrored;
        bool firstOnLeft;
        quint64 index;
        double left;
        double right;
    };
    const Case cases[] = {
        { true, false, 0, 72, 54 },
        { true, false, 1, 54, 72 },
        { true, false, 2, 72, 54 },
        { true, true, 0, 54, 72 },
        { true, true, 1, 72, 54 },
        { false, false, 0, 54, 72 },
        { false, true, 1, 54, 72 },
    };
    for (const Case& c : cases) {
        layout->setShouldMirrorPages(c.mirrored);
        layout->setFirstPageIsOnLeft(c.firstOnLeft);
        EXPECT_EQ(layout->leftMarginForPageIndex(c.index), c.left) << c.mirrored << c.firstOnLeft << c.index;
        EXPECT_EQ(layout->rightMarginForPageIndex(c.index), c.right) << c.mirrored << c.firstOnLeft << c.index;
    }
}

// Mirroring is read from the page usage, and a usage of 1 does not count as mirrored. Switching it
// off still writes 0 over that 1, so the earlier usage is lost.
TEST(PageLayout, MirroringSwitchSetsThePageUsage)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    layout->setPageUsage(1);
    EXPECT_FALSE(layout->shouldMirrorPages());
    layout->setShouldMirrorPages(false);
    EXPECT_EQ(layout->pageUsage(), 0);
    layout->setShouldMirrorPages(true);
    EXPECT_EQ(layout->pageUsage(), 3);
    EXPECT_TRUE(layout->shouldMirrorPages());
}

TEST(PageLayout, PageSizeDescriptionUsesTheUsersUnits)
{
    // The default locale is shared by the whole process, so it is put back afterwards. At 72
    // points to the inch, 612 x 792 gives 8.5 x 11.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(letterPageLayout()->pageSizeDescription(), QStringLiteral("8.5 x 11 inches"));
    QLocale::setDefault(saved);
}

TEST(StyleObject, DisplayNameFallsBackToTheNameAndPropertiesNeedADictionary)
{
    qv::Ref<QVStyleObject> object = qv::make<QVStyleObject>();
    EXPECT_TRUE(object->displayName().isNull());
    object->setName(QStringLiteral("pm1"));
    EXPECT_EQ(object->displayName(), QStringLiteral("pm1"));
    object->setDisplayName(QStringLiteral("Page"));
    EXPECT_EQ(object->displayName(), QStringLiteral("Page"));

    // The value comes first and the key second. Without a dictionary the call is dropped and
    // creates none, so setProperties has to come first.
    object->setProperty(1, QStringLiteral("a"));
    EXPECT_FALSE(object->properties().has_value());
    object->setProperties(qv::ValueDictionary());
    object->setProperty(1, QStringLiteral("a"));
    EXPECT_EQ(object->properties()->value(QStringLiteral("a")), qv::Value(1));
    object->removePropertyForKey(QStringLiteral("a"));
    EXPECT_TRUE(object->properties()->isEmpty());
}

} // namespace

namespace {

// Unnamed namespaces in one source file are the same namespace, so the helpers above can be used
// here. Shrinking the copy's header to 1 must leave the original at 35, which a shared box would
// not.
TEST(PageLayout, CopyHasItsOwnBoxesAndAnnouncesNothing)
{
    qv::Ref<QVPageLayout> layout = letterPageLayout();
    layout->setName(QStringLiteral("pm1"));
    layout->setShouldMirrorPages(true);
    layout->setFirstPageNumber(3);
    ChangeCounter changes(*layout);
    qv::Ref<QVPageLayout> copy = layout->copy();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(copy->name(), QStringLiteral("pm1"));
    EXPECT_EQ(copy->pageSize(), QSizeF(612, 792));
    EXPECT_TRUE(copy->shouldMirrorPages());
    EXPECT_EQ(copy->firstPageNumber(), 3u);
    EXPECT_EQ(copy->contentTopMargin(), 72);
    ASSERT_TRUE(copy->headerStyle());
    EXPECT_NE(copy->headerStyle().get(), layout->headerStyle().get());
    copy->headerStyle()->setMinimumHeight(1);
    EXPECT_EQ(layout->headerStyle()->minimumHeight(), 35);
}

} // namespace
