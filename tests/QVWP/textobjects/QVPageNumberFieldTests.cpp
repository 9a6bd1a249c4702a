/*
 * Checks a page number field, which adds its adjustment to a stored page index and writes the sum
 * in its number format. Without a page it shows a number sign whatever the adjustment. Roman
 * formats fall back to digits when the sum is below 1 or too large.
 */
#include "QVWP/textobjects/QVPageNumberField.h"

#include "QVWP/storage/TextTestSupport.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PageNumberField, StartsWithoutAPage)
{
    QVPageNumberField field;
    EXPECT_EQ(field.pageNumber(), -1);
    EXPECT_EQ(field.pageAdjust(), 1);
    EXPECT_FALSE(field.isEditable());
    EXPECT_EQ(field.stringValue(), QStringLiteral("#"));
    QVPageNumberField placed(4);
    EXPECT_EQ(placed.pageAdjust(), 1);
    // Index 4 plus the default adjustment of 1 gives 5.
    EXPECT_EQ(placed.stringValue(), QStringLiteral("5"));
}

TEST(PageNumberField, ShowsTheAdjustedNumberInItsFormat)
{
    struct Case {
        const char* format;
        qint64 page;
        qint64 adjust;
        const char* shown;
    };
    // A page of -1 decides the result before the adjustment counts: with adjustment 5 it shows #,
    // not 4. Otherwise the sum is formatted, so 1992 with adjustment 1 is written as 1993.
    const Case cases[] = {
        { "1", 0, 1, "1" },
        { "i", 0, 1, "i" },
        { "I", 3, 1, "IV" },
        { "I", 1992, 1, "MCMXCIII" },
        { "i", 13, 1, "xiv" },
        { "I", 3998, 1, "MMMCMXCIX" },
        { "a", 6, 1, "7" }, // letter formats show digits
        { "", 6, 1, "7" },
        { "1", 6, 0, "6" }, // no adjustment: the page index itself
        { "1", -1, 5, "#" },
        { "I", -1, 1, "#" },
        { "i", -1, 1, "#" },
        { "I", 0, -3, "-3" }, // below 1: no roman numeral, and no wrapped unsigned number
        { "1", 2, -5, "-3" },
        { "I", 199999, 1, "200000" }, // too large to write in letters
    };
    for (const Case& c : cases) {
        QVPageNumberField field;
        field.setNumFormat(QString::fromUtf8(c.format));
        field.setPageAdjust(c.adjust);
        EXPECT_EQ(field.stringValueForPageNumber(c.page), QString::fromUtf8(c.shown)) << c.format << " " << c.page << " " << c.adjust;
    }
    // Called directly, the function takes the number itself with no adjustment, and 0 gives an
    // empty string.
    EXPECT_EQ(QVPageNumberField::romanNumeralForPageNumber(0), QString());
    EXPECT_EQ(QVPageNumberField::romanNumeralForPageNumber(1993), QStringLiteral("MCMXCIII"));
}

TEST(PageNumberField, ArchiveKeepsTheFieldAfterTheSpanKeys)
{
    auto field = qv::make<QVPageNumberField>(7);
    field->setPageAdjust(-2);
    field->setNumFormat(QStringLiteral("i"));
    field->setNumLetterSync(true);
    field->setRange({ 3, 1 });
    auto copy = archiveRoundTrip(field);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pageNumber(), 7);
    EXPECT_EQ(copy->pageAdjust(), -2);
    EXPECT_EQ(copy->numFormat(), QStringLiteral("i"));
    EXPECT_TRUE(copy->numLetterSync());
    EXPECT_EQ(copy->range(), (qv::Range { 3, 1 }));
    // 7 with adjustment -2 is 5, a v in roman form, so index, adjustment and format still work
    // together in the copy.
    EXPECT_EQ(copy->stringValue(), QStringLiteral("v"));
}

} // namespace
