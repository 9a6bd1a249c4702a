#include "QVAppKit/model/nativeformat/reader/ODFReaderValues.h"

#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

namespace {

// The formatter the reader falls back on, as it makes it.
const qv::DateFormatter& storedDateFormatter()
{
    static const qv::DateFormatter formatter = *qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ"));
    return formatter;
}

} // namespace

// A date the direct reading answers is the very instant the formatter reads; what it cannot vouch for
// it leaves to the formatter.
TEST(ODFReaderValues, StoredDatesReadDirectlyAreTheFormattersInstants)
{
    struct Case {
        const char* text;
        bool direct;
    };
    const Case cases[] = {
        { "2024-03-05T14:22:10+0100", true },
        { "2024-03-05T14:22:10-0730", true },
        { "2024-03-05T00:00:00+0000", true },
        { "1999-12-31T23:59:59+1400", true },
        { "2024-02-29T12:00:00+0000", true },
        { "1600-01-01T00:00:00+0000", true },
        { "9999-12-31T23:59:59-1200", true },
        { "2023-02-29T12:00:00+0000", false }, // no such day
        { "2024-13-01T12:00:00+0000", false },
        { "2024-03-05T24:00:00+0000", false },
        { "2024-03-05T14:60:10+0100", false },
        { "2024-03-05T14:22:60+0100", false },
        { "2024-03-05T14:22:10+1500", false },
        { "2024-03-05T14:22:10+0160", false },
        { "1582-10-10T12:00:00+0000", false }, // the formatter's calendar is Julian there
        { "2024-3-5T14:22:10+0100", false },
        { "2024-03-05 14:22:10+0100", false },
        { "2024-03-05T14:22:10Z", false },
        { "2024-03-05T14:22:10+01:00", false },
        { "2024-03-05T14:22:10+0100 ", false },
        { "2024-03-05T14:22:1x+0100", false },
        { "２024-03-05T14:22:10+0100", false }, // a digit of another script
        { "", false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const QString text = QString::fromUtf8(test.text);
        const std::optional<QDateTime> direct = ODFReaderValues::storedDate(text);
        EXPECT_EQ(direct.has_value(), test.direct);
        if (!direct)
            continue;
        const std::optional<QDateTime> formatted = storedDateFormatter().dateFromString(text);
        ASSERT_TRUE(formatted);
        EXPECT_EQ(direct->toMSecsSinceEpoch(), formatted->toMSecsSinceEpoch());
        EXPECT_EQ(direct->timeSpec(), formatted->timeSpec());
        EXPECT_EQ(storedDateFormatter().stringFromDate(*direct), storedDateFormatter().stringFromDate(*formatted));
    }
}
