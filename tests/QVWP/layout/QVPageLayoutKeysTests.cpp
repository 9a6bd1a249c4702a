/*
 * Checks that a page layout can be watched, validated and set by key. One setter can also move
 * derived values, such as a content margin made of a page margin plus the height of a box, and an
 * observer of the derived key then hears a single notice with old and new value. Observers are
 * told at once, while the layout's own notification waits for the end of an edit batch. Validators
 * only adjust a proposed value; storing it is a separate step.
 */
#include "QVWP/layout/QVPageLayout.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <functional>

namespace {

namespace Option = qv::KeyValueObservingOption;

// Holds the latest notice only; the count tells whether it was the sole one.
struct Heard {
    int count { 0 };
    qv::Value oldValue;
    qv::Value newValue;
};

// The callback captures heard by reference, so it has to outlive the observation. The tests
// declare it first and the observation after it, which destroys them in the right order.
qv::KeyValueObservation listen(QVPageLayout& layout, const QString& keyPath, Heard& heard)
{
    return layout.observe(keyPath, Option::Old | Option::New, [&heard](qv::Object&, const qv::KeyValueChange& change) {
        ++heard.count;
        heard.oldValue = change.oldValue.value_or(qv::Value());
        heard.newValue = change.newValue.value_or(qv::Value());
    });
}

// Letter paper with 72 pt print margins: page margins of 37, boxes 35 high, content margins 72.
qv::Ref<QVPageLayout> letterLayout()
{
    return QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
}

TEST(QVPageLayoutKeys, EachChangeIsOneNoticeWithOldAndNewValues)
{
    struct Case {
        const char* keyPath;
        std::function<void(QVPageLayout&)> change;
        qv::Value oldValue;
        qv::Value newValue;
    };
    // The start is 37 + 35 = 72 at top and bottom. Setting the top margin to 40 keeps the box,
    // giving 75; setting the header spacing to 50 shrinks the box to 22, so the body stays at 72.
    // A new box 10 high gives 47, and removing the footer box leaves 37. The spacing limits are
    // 0.4 of the page height: 316.8 for 792, 400 for 1000.
    const Case cases[] = {
        { "pageSize", [](QVPageLayout& l) { l.setPageSize(QSizeF(595, 842)); }, QSizeF(612, 792), QSizeF(595, 842) },
        { "pageSize", [](QVPageLayout& l) { l.setPageWidth(500); }, QSizeF(612, 792), QSizeF(500, 792) },
        { "pageWidth", [](QVPageLayout& l) { l.setPageSize(QSizeF(595, 842)); }, 612.0, 595.0 },
        { "pageHeight", [](QVPageLayout& l) { l.setPageHeight(1000); }, 792.0, 1000.0 },
        { "maxHeaderSpacing", [](QVPageLayout& l) { l.setPageHeight(1000); }, 0.4 * 792, 400.0 },
        { "maxFooterSpacing", [](QVPageLayout& l) { l.setPageSize(QSizeF(612, 500)); }, 0.4 * 792, 200.0 },
        { "orientation", [](QVPageLayout& l) { l.setOrientation(1); }, 0, 1 },
        { "topMargin", [](QVPageLayout& l) { l.setTopMargin(40); }, 37.0, 40.0 },
        { "headerSpacing", [](QVPageLayout& l) { l.setTopMargin(40); }, 37.0, 40.0 },
        { "headerSpacing", [](QVPageLayout& l) { l.setHeaderSpacing(50); }, 37.0, 50.0 },
        { "headerStyle.minimumHeight", [](QVPageLayout& l) { l.setHeaderSpacing(50); }, 35.0, 22.0 },
        { "footerSpacing", [](QVPageLayout& l) { l.setFooterSpacing(20); }, 37.0, 20.0 },
        { "contentTopMargin", [](QVPageLayout& l) { l.setTopMargin(40); }, 72.0, 75.0 },
        { "contentTopMargin", [](QVPageLayout& l) { l.setContentTopMargin(90); }, 72.0, 90.0 },
        { "contentTopMargin", [](QVPageLayout& l) { l.headerStyle()->setMinimumHeight(40); }, 72.0, 77.0 },
        { "contentTopMargin", [](QVPageLayout& l) { auto box = qv::make<QVHeaderFooterStyle>(); box->setMinimumHeight(10); l.setHeaderStyle(box); }, 72.0, 47.0 },
        { "contentBottomMargin", [](QVPageLayout& l) { l.setContentBottomMargin(100); }, 72.0, 100.0 },
        { "contentBottomMargin", [](QVPageLayout& l) { l.setFooterStyle(nullptr); }, 72.0, 37.0 },
        { "leftMargin", [](QVPageLayout& l) { l.setLeftMargin(54); }, 72.0, 54.0 },
        { "rightMargin", [](QVPageLayout& l) { l.setRightMargin(54); }, 72.0, 54.0 },
        { "pageUsage", [](QVPageLayout& l) { l.setShouldMirrorPages(true); }, 0, 3 },
        { "shouldMirrorPages", [](QVPageLayout& l) { l.setPageUsage(3); }, false, true },
        { "firstPageNumber", [](QVPageLayout& l) { l.setFirstPageNumber(5); }, 0, 5 },
        { "firstPageIsOnLeft", [](QVPageLayout& l) { l.setFirstPageIsOnLeft(true); }, false, true },
        { "name", [](QVPageLayout& l) { l.setName(QStringLiteral("pm1")); }, QString(), QStringLiteral("pm1") },
        { "displayName", [](QVPageLayout& l) { l.setName(QStringLiteral("pm1")); }, QString(), QStringLiteral("pm1") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyPath);
        auto layout = letterLayout();
        Heard heard;
        auto observation = listen(*layout, QString::fromLatin1(c.keyPath), heard);
        c.change(*layout);
        EXPECT_EQ(heard.count, 1);
        EXPECT_EQ(heard.oldValue, c.oldValue);
        EXPECT_EQ(heard.newValue, c.newValue);
        // The announced value must equal what a read gives afterwards, so a notice carrying a
        // half-finished state would fail here.
        EXPECT_EQ(heard.newValue, layout->valueForKeyPath(QString::fromLatin1(c.keyPath)));
    }
}

TEST(QVPageLayoutKeys, PageSizeDescriptionFollowsThePageSize)
{
    // A default-constructed QLocale copies the current default, which is put back at the end so
    // that later tests are not affected.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto layout = letterLayout();
    Heard heard;
    auto observation = listen(*layout, QStringLiteral("pageSizeDescription"), heard);
    layout->setPageSize(QSizeF(792, 612));
    layout->setOrientation(1); // not a change of the size
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.oldValue, qv::Value(QStringLiteral("8.5 x 11 inches")));
    EXPECT_EQ(heard.newValue, qv::Value(QStringLiteral("11 x 8.5 inches")));
    QLocale::setDefault(saved);
}

TEST(QVPageLayoutKeys, ContentMarginsAreNotAnnouncedWhenTheBodyStaysInPlace)
{
    auto layout = letterLayout();
    Heard top, bottom;
    auto o1 = listen(*layout, QStringLiteral("contentTopMargin"), top);
    auto o2 = listen(*layout, QStringLiteral("contentBottomMargin"), bottom);
    // The top margin grows to 50 and the box shrinks to 22; at the bottom the margin falls to 10
    // and the box grows to 62. Both sums stay 72, so there is nothing to announce.
    layout->setHeaderSpacing(50);
    layout->setFooterSpacing(10);
    EXPECT_EQ(top.count, 0);
    EXPECT_EQ(bottom.count, 0);
    EXPECT_EQ(layout->contentTopMargin(), 72.0);

    // Print settings move margin and box together: one notice each, with the final value.
    auto fresh = qv::make<QVPageLayout>();
    Heard freshTop;
    auto o3 = listen(*fresh, QStringLiteral("contentTopMargin"), freshTop);
    fresh->setStateWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    EXPECT_EQ(freshTop.count, 1);
    EXPECT_EQ(freshTop.oldValue, qv::Value(0.0));
    EXPECT_EQ(freshTop.newValue, qv::Value(72.0));
}

TEST(QVPageLayoutKeys, TheLayoutFollowsItsOwnBoxesOnly)
{
    auto layout = letterLayout();
    // Keeps the replaced box alive, so it can still be changed to show that the layout has stopped
    // listening to it.
    qv::RefPtr<QVHeaderFooterStyle> oldBox = layout->headerStyle();
    auto newBox = qv::make<QVHeaderFooterStyle>();
    layout->setHeaderStyle(newBox);
    // The copy gets a header box of its own, so a change to either box moves one layout only: 37 +
    // 13 = 50 in the original, 37 + 3 = 40 in the copy.
    auto copy = layout->copy();
    Heard heard, copyHeard;
    auto o1 = listen(*layout, QStringLiteral("contentTopMargin"), heard);
    auto o2 = listen(*copy, QStringLiteral("contentTopMargin"), copyHeard);

    oldBox->setMinimumHeight(99);
    EXPECT_EQ(heard.count, 0);
    newBox->setMinimumHeight(13);
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.newValue, qv::Value(50.0));
    EXPECT_EQ(copyHeard.count, 0);
    copy->headerStyle()->setMinimumHeight(3);
    EXPECT_EQ(copyHeard.count, 1);
    EXPECT_EQ(copyHeard.newValue, qv::Value(40.0));
    EXPECT_EQ(heard.count, 1);
}

TEST(QVPageLayoutKeys, ObserversHearAtOnceWhileTheLayoutNoticeWaitsForTheBatch)
{
    auto layout = letterLayout();
    int layoutNotices = 0;
    int token = 0;
    qv::NotificationCenter::defaultCenter().addObserver(&token, QVPageLayoutDidChangeNotification, layout.ptr(),
        [&](const qv::Notification&) { ++layoutNotices; });
    Heard heard;
    auto observation = listen(*layout, QStringLiteral("leftMargin"), heard);
    // Batches nest, so each beginEditing needs its own endEditing. The five margins give the
    // observer five notices but the layout's listeners a single one.
    layout->beginEditing();
    layout->beginEditing();
    for (double margin : { 10.0, 20.0, 30.0, 40.0, 50.0 })
        layout->setLeftMargin(margin);
    EXPECT_EQ(heard.count, 5);
    EXPECT_EQ(layoutNotices, 0);
    layout->endEditing();
    layout->endEditing();
    EXPECT_EQ(layoutNotices, 1);
    // A setter announces even an unchanged value, to observers as to the layout's listeners.
    layout->setLeftMargin(50);
    EXPECT_EQ(heard.count, 6);
    EXPECT_EQ(layoutNotices, 2);
    qv::NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST(QVPageLayoutKeys, ValidatorsClampThroughKeyValueValidation)
{
    auto layout = letterLayout(); // 612 x 792
    struct Case {
        const char* key;
        qv::Value proposed;
        qv::Value expected;
    };
    // The limits are 0 and 0.4 of the page side concerned: 316.8 for the vertical keys, 244.8 for
    // left and right. Null passes through, text is trimmed and read as a number before clamping,
    // and an integer within range keeps its type.
    const Case cases[] = {
        { "headerSpacing", 400.0, 0.4 * 792 },
        { "headerSpacing", -5.0, 0.0 },
        { "footerSpacing", 400.0, 0.4 * 792 },
        { "leftMargin", 300.0, 0.4 * 612 },
        { "rightMargin", -1.0, 0.0 },
        { "rightMargin", 100.0, 100.0 },
        { "contentTopMargin", 500.0, 0.4 * 792 },
        { "contentBottomMargin", -20.0, 0.0 },
        { "leftMargin", qv::Value(), qv::Value() },
        { "leftMargin", QStringLiteral(" 50.5 "), 50.5 },
        { "leftMargin", QStringLiteral("500"), 0.4 * 612 },
        { "leftMargin", qint64(7), qint64(7) },
        // No validator: anything goes.
        { "topMargin", 1000.0, 1000.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The value goes in and comes out through the same variable. Out-of-range input is not a
        // failure: it is replaced and the call still returns true.
        qv::Value value = c.proposed;
        qv::Error error;
        EXPECT_TRUE(layout->validateValueForKey(value, QString::fromLatin1(c.key), &error));
        EXPECT_EQ(value, c.expected);
    }
}

TEST(QVPageLayoutKeys, ValidatorsRefuseWhatIsNoNumber)
{
    auto layout = letterLayout();
    const qv::Value proposals[] = { QStringLiteral("wide"), QStringLiteral(""), std::nan(""), qv::Value(qv::ValueArray {}) };
    for (const auto& proposal : proposals) {
        SCOPED_TRACE(proposal.debugString().toStdString());
        qv::Value value = proposal;
        qv::Error error;
        // None of these yields a number that could be clamped, so the call fails and fills in the
        // error. NaN compares false with both limits, so a range check alone would not catch it.
        EXPECT_FALSE(layout->validateValueForKey(value, QStringLiteral("headerSpacing"), &error));
        EXPECT_EQ(error.code(), 1024);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
    // The refused proposals did not reach the layout, which keeps its spacing.
    EXPECT_EQ(layout->headerSpacing(), 37.0);
}

TEST(QVPageLayoutKeys, ValuesByKey)
{
    auto layout = letterLayout();
    // Has the same effect as setHeaderSpacing: margin 50, box 22, sum still 72.
    layout->setValueForKey(50.0, QStringLiteral("headerSpacing"));
    EXPECT_EQ(layout->topMargin(), 50.0);
    EXPECT_EQ(layout->contentTopMargin(), 72.0);
    layout->setValueForKey(true, QStringLiteral("shouldMirrorPages"));
    EXPECT_EQ(layout->pageUsage(), QVPageLayout::MirroredUsage);
    // The page number is unsigned, so a negative input becomes 0 instead of wrapping to a huge
    // number.
    layout->setValueForKey(qint64(-4), QStringLiteral("firstPageNumber"));
    EXPECT_EQ(layout->firstPageNumber(), 0u);
    layout->setValueForKey(QSizeF(595, 842), QStringLiteral("pageSize"));
    EXPECT_EQ(layout->valueForKey(QStringLiteral("pageHeight")), qv::Value(842.0));
    EXPECT_EQ(layout->valueForKeyPath(QStringLiteral("footerStyle.minimumHeight")), qv::Value(35.0));
    // The limit is derived from the page height and cannot be set by key, hence the exception.
    EXPECT_THROW(layout->setValueForKey(3.0, QStringLiteral("maxHeaderSpacing")), qv::Exception);
}

} // namespace
