#include "platform/foundation/StoredDateShapes.h"

#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

// A date read in its shape is the very instant the formatter of the same pattern reads; what the shape
// cannot vouch for it leaves to the formatter.
TEST(StoredDateShapes, DatesReadInTheirShapeAreTheFormattersInstants)
{
    struct Case {
        QStringView shape;
        const char* pattern;
        const char* text;
        bool answered;
    };
    constexpr QStringView Spaced = qv::SpacedStoredDateShape;
    constexpr QStringView Compact = qv::CompactStoredDateShape;
    const char* spacedPattern = "yyyy-MM-dd HH:mm:ss ZZZ";
    const char* compactPattern = "yyyy-MM-dd'T'HH:mm:ssZZZ";
    const Case cases[] = {
        { Spaced, spacedPattern, "2026-12-16 04:09:14 +0000", true },
        { Spaced, spacedPattern, "2024-03-05 14:22:10 -0730", true },
        { Spaced, spacedPattern, "1999-12-31 23:59:59 +1400", true },
        { Spaced, spacedPattern, "2024-02-29 00:00:00 +0100", true },
        { Spaced, spacedPattern, "2023-02-29 12:00:00 +0000", false }, // no such day
        { Spaced, spacedPattern, "2024-03-05 24:00:00 +0000", false },
        { Spaced, spacedPattern, "2024-03-05 14:22:10 +1500", false },
        { Spaced, spacedPattern, "1582-10-10 12:00:00 +0000", false }, // the formatter's calendar is Julian there
        { Spaced, spacedPattern, "2024-03-05T14:22:10+0100", false }, // the other shape
        { Spaced, spacedPattern, "2024-03-05 14:22:10 +01:00", false },
        { Spaced, spacedPattern, "2024-03-05 14:22:10  +0100", false },
        { Spaced, spacedPattern, "２024-03-05 14:22:10 +0100", false }, // a digit of another script
        { Spaced, spacedPattern, "", false },
        { Compact, compactPattern, "2024-03-05T14:22:10-0730", true },
        { Compact, compactPattern, "9999-12-31T23:59:59-1200", true },
        { Compact, compactPattern, "2024-03-05 14:22:10 +0100", false }, // the other shape
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const QString text = QString::fromUtf8(test.text);
        const std::optional<QDateTime> read = qv::readStoredDateOfShape(text, test.shape);
        EXPECT_EQ(read.has_value(), test.answered);
        if (!read)
            continue;
        const qv::DateFormatter formatter = *qv::DateFormatter::create(QString::fromLatin1(test.pattern));
        const std::optional<QDateTime> formatted = formatter.dateFromString(text);
        ASSERT_TRUE(formatted);
        EXPECT_EQ(read->toMSecsSinceEpoch(), formatted->toMSecsSinceEpoch());
        EXPECT_EQ(read->timeSpec(), formatted->timeSpec());
    }
}
