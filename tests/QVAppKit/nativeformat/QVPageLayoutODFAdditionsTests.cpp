/*
 * Checks how page layouts, header and footer boxes and list level properties become ODF attributes
 * and are read back. Most tests set up a model object, let an ODFAdditions function write it, and
 * compare the flattened "prefix:name=value" list, so both order and number format count. The
 * reading tests go the other way, feeding such lines in through attributes() and looking at the
 * object's fields or at what it writes next. The reader updates an existing object, so values set
 * beforehand show whether an attribute was applied, reset or ignored.
 */
#include "QVAppKit/model/nativeformat/QVPageLayoutODFAdditions.h"

#include "ODFTestSupport.h"
#include "QVWP/layout/QVHeaderFooterStyle.h"
#include "QVAppKit/model/nativeformat/QVListLevelPropertiesODFAdditions.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyleProperties.h"

#include <gtest/gtest.h>

namespace {

// 612 by 792 points is 8.5 by 11 inches at 72 points to the inch. The bottom margin has a
// fraction, so the writer must print 72.5pt beside a plain 72pt. Orientation, usage and first page
// number stay as a new layout has them, and the tests below rely on that.
qv::Ref<QVPageLayout> letterLayout()
{
    auto layout = qv::make<QVPageLayout>();
    layout->setPageSize(QSizeF(612, 792));
    layout->setTopMargin(72);
    layout->setBottomMargin(72.5);
    layout->setLeftMargin(90);
    layout->setRightMargin(90);
    return layout;
}

} // namespace

TEST(QVPageLayoutODFAdditions, WritesEveryPropertyInOrderAndTheFirstPageNumberOnlyWhenSet)
{
    auto layout = letterLayout();
    // The whole list is compared, so an extra entry fails as well as a missing one. Orientation
    // and usage are written even though nobody set them.
    EXPECT_EQ(describe(ODFAdditions::pageLayoutProperties(*layout)),
        (QStringList { "fo:page-width=612pt", "fo:page-height=792pt", "fo:margin-top=72pt", "fo:margin-bottom=72.5pt",
            "fo:margin-left=90pt", "fo:margin-right=90pt", "style:print-orientation=portrait", "style:print-usage=all" }));

    layout->setOrientation(1);
    layout->setPageUsage(3);
    layout->setFirstPageNumber(5);
    const QStringList written = describe(ODFAdditions::pageLayoutProperties(*layout));
    // mid(6) skips the two size and four margin entries. What remains must be exactly these three,
    // so the page number comes last.
    EXPECT_EQ(written.mid(6), (QStringList { "style:print-orientation=landscape", "style:print-usage=mirrored", "style:first-page-number=5" }));
}

TEST(QVPageLayoutODFAdditions, UnknownUsageIsWrittenAsAll)
{
    auto layout = letterLayout();
    layout->setPageUsage(7);
    // last() finds the usage only because this layout has no first page number; with one set, that
    // entry would be last.
    EXPECT_EQ(describe(ODFAdditions::pageLayoutProperties(*layout)).last(), QStringLiteral("style:print-usage=all"));
}

TEST(QVPageLayoutODFAdditions, ReadsWhatItUnderstandsAndKeepsTheRest)
{
    struct Case {
        QStringList attributes;
        double width;
        qint64 orientation;
        qint64 usage;
        quint64 firstPage;
    };
    // Lengths end up in points: 2in is 2 * 72 = 144. An expected width of 612 means the attribute
    // was passed over and the width from letterLayout() survived. The page number takes leading
    // digits, so "12abc" gives 12 and "x" gives 0.
    const Case cases[] = {
        { { "fo:page-width=2in", "style:print-orientation=landscape", "style:print-usage=mirrored", "style:first-page-number=12abc" }, 144, 1, 3, 12 },
        // Unknown keywords, a unit the length syntax does not know and a percentage (taken as points).
        { { "fo:page-width=210mm", "style:print-orientation=sideways", "style:print-usage=odd", "style:first-page-number=x" }, 612, 0, 0, 0 },
        { { "fo:page-width=50%" }, 50, 0, 0, 0 },
        // A prefix means nothing: the namespace decides.
        { { "style:page-width=100pt" }, 612, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        auto layout = letterLayout();
        // Starting from 9 and 2 makes the zeros in the second case meaningful: an unknown usage
        // keyword or an unreadable number resets the field instead of leaving it alone.
        layout->setFirstPageNumber(9);
        layout->setPageUsage(2);
        ODFAdditions::setPageLayoutProperties(*layout, attributes(c.attributes));
        const QString name = c.attributes.join(u' ');
        EXPECT_DOUBLE_EQ(layout->pageWidth(), c.width) << name.toStdString();
        EXPECT_EQ(layout->orientation(), c.orientation) << name.toStdString();
        // The cases with a single attribute name neither usage nor page number, so their zeros in
        // the table are only fillers and must not be compared with the 2 and 9 set above.
        if (c.attributes.size() > 1) {
            EXPECT_EQ(layout->pageUsage(), c.usage) << name.toStdString();
            EXPECT_EQ(layout->firstPageNumber(), c.firstPage) << name.toStdString();
        }
    }
}

TEST(QVPageLayoutODFAdditions, WrittenLayoutReadsBackAlike)
{
    auto layout = letterLayout();
    layout->setPageUsage(1);
    layout->setFirstPageNumber(3);
    // A bare layout, not letterLayout(), so the size and margins in the second list can only match
    // if they were read from the attributes.
    auto read = qv::make<QVPageLayout>();
    ODFAdditions::setPageLayoutProperties(*read, ODFAdditions::pageLayoutProperties(*layout));
    EXPECT_EQ(describe(ODFAdditions::pageLayoutProperties(*read)), describe(ODFAdditions::pageLayoutProperties(*layout)));
}

TEST(QVPageLayoutODFAdditions, HeaderAndFooterBoxesBothWays)
{
    auto box = qv::make<QVHeaderFooterStyle>();
    box->setTopMargin(4);
    box->setBottomMargin(5);
    box->setLeftMargin(6);
    box->setRightMargin(7.25);
    box->setMinimumHeight(18);
    // The opposite of what a new box starts with, so the round trip below would fail if the reader
    // skipped this attribute.
    box->setDynamicSpacing(false);
    EXPECT_EQ(describe(ODFAdditions::propertyAttributes(*box)),
        (QStringList { "fo:margin-top=4pt", "fo:margin-bottom=5pt", "fo:margin-left=6pt", "fo:margin-right=7.25pt", "fo:min-height=18pt",
            "style:dynamic-spacing=false" }));

    auto read = qv::make<QVHeaderFooterStyle>();
    ODFAdditions::setPropertyAttributes(*read, ODFAdditions::propertyAttributes(*box));
    EXPECT_EQ(describe(ODFAdditions::propertyAttributes(*read)), describe(ODFAdditions::propertyAttributes(*box)));

    // Only "true" turns dynamic spacing on; without the attribute a new box keeps it on.
    auto yes = qv::make<QVHeaderFooterStyle>();
    ODFAdditions::setPropertyAttributes(*yes, attributes({ "style:dynamic-spacing=yes" }));
    EXPECT_FALSE(yes->dynamicSpacing());
    auto absent = qv::make<QVHeaderFooterStyle>();
    ODFAdditions::setPropertyAttributes(*absent, attributes({ "fo:min-height=1cm" }));
    EXPECT_TRUE(absent->dynamicSpacing());
    // 1cm is 72 / 2.54 = 28.3465 points, rounded here, hence the tolerance.
    EXPECT_NEAR(absent->minimumHeight(), 28.3465, 1e-4);
}

TEST(QVListLevelPropertiesODFAdditions, KeepsTheDisplayNameApartAndTheRestInOrder)
{
    auto properties = qv::make<QVListLevelProperties>();
    // The display name sits between the other two on purpose of order: it is written first below,
    // while the others keep their sequence and their original text, 0.5cm staying 0.5cm.
    ODFAdditions::setAttributes(*properties, attributes({ "text:space-before=0.5cm", "style:display-name=Level One", "text:min-label-width=1cm" }));
    EXPECT_EQ(properties->displayName(), QStringLiteral("Level One"));
    EXPECT_EQ(describe(ODFAdditions::attributes(*properties)),
        (QStringList { "style:display-name=Level One", "text:space-before=0.5cm", "text:min-label-width=1cm" }));

    // A display name alone leaves the kept list; a display name in another namespace is kept.
    ODFAdditions::setAttributes(*properties, attributes({ "style:display-name=Renamed" }));
    // Three entries: the new display name and the two text: attributes kept from the first call.
    EXPECT_EQ(describe(ODFAdditions::attributes(*properties)).size(), 3);
    // Any attribute that has to be kept replaces the whole earlier list, so both text: entries
    // from the first call go. The display name stays "Renamed", since only the style: form changes
    // it.
    ODFAdditions::setAttributes(*properties, attributes({ "text:display-name=x" }));
    EXPECT_EQ(describe(ODFAdditions::attributes(*properties)), (QStringList { "style:display-name=Renamed", "text:display-name=x" }));
}
