/*
 * Tests formatting instants as text and parsing them back, given a pattern, a locale and a time
 * zone. Creation can fail, so most tests go through a helper that expects success and hands over
 * the formatter. The zone decides which clock time is shown, while an offset in the text decides
 * which instant is read.
 */
#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qv;

namespace {

// The defaults are the stored-date locale and UTC, so a test names just what it varies.
DateFormatter formatter(const QString& pattern, const QString& locale = DateFormatter::StoredDateLocale, const QString& zone = QStringLiteral("UTC"))
{
    auto created = DateFormatter::create(pattern, locale, zone);
    EXPECT_TRUE(created.has_value()) << pattern.toStdString();
    return std::move(*created);
}

} // namespace

TEST(DateFormatter, StoredPatternFormatsAndParsesBackTheSameInstant)
{
    // 2024-03-05 14:07:09 UTC, shown in a zone east of UTC so the offset is part of the text.
    QDateTime instant(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    // Paris is one hour ahead of UTC in early March, before summer time starts, so 14:07:09
    // appears as 15:07:09 +0100.
    DateFormatter paris = formatter(QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ"), DateFormatter::StoredDateLocale, QStringLiteral("Europe/Paris"));

    QString text = paris.stringFromDate(instant);
    EXPECT_EQ(text, QStringLiteral("2024-03-05 15:07:09 +0100"));
    auto parsed = paris.dateFromString(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());

    // A formatter in another zone reads the same instant from the offset in the text.
    DateFormatter utc = formatter(QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ"));
    // If the formatter's own UTC zone won over the text, this would come out as 15:07:09 UTC, an
    // hour late.
    auto elsewhere = utc.dateFromString(text);
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(*elsewhere, instant);
    EXPECT_EQ(utc.stringFromDate(instant), QStringLiteral("2024-03-05 14:07:09 +0000"));
}

TEST(DateFormatter, PatternsAndLocales)
{
    QDateTime instant(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC);
    struct Case {
        const char* pattern;
        const char* locale;
        const char* expected;
    };
    // The quoted 'T' is literal text, not a pattern letter. SSS pads missing milliseconds to 000,
    // and locale names work with a hyphen as well as an underscore.
    const Case cases[] = {
        { "yyyy-MM-dd'T'HH:mm:ssZZZ", "en_US_POSIX", "2023-12-31T23:59:58+0000" },
        { "yyyy_MM_dd_HH_mm_ss_SSS", "en_US_POSIX", "2023_12_31_23_59_58_000" },
        { "EEEE d MMMM", "en_US_POSIX", "Sunday 31 December" },
        { "EEEE d MMMM", "fr_FR", "dimanche 31 d\u00E9cembre" },
        { "EEEE d MMMM", "de-DE", "Sonntag 31 Dezember" },
    };
    for (const Case& c : cases) {
        DateFormatter f = formatter(QString::fromUtf8(c.pattern), QString::fromUtf8(c.locale));
        EXPECT_EQ(f.stringFromDate(instant).toStdString(), c.expected) << c.pattern << " " << c.locale;
    }
}

TEST(DateFormatter, ParsingIsStrictAboutTheWholeText)
{
    DateFormatter f = formatter(QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ"));
    // Covers empty, incomplete and overlong texts as well as a month 13 with day 45, which must
    // not roll over into a later date.
    const char* rejected[] = {
        "",
        "2024-03-05",
        "2024-03-05 15:07:09 +0100 trailing",
        "2024-13-45 15:07:09 +0100",
        "yesterday",
    };
    for (const char* text : rejected)
        EXPECT_FALSE(f.dateFromString(QString::fromUtf8(text)).has_value()) << text;
    // An invalid date formats as empty text; a null and an empty QString compare equal here.
    EXPECT_EQ(f.stringFromDate(QDateTime()), QString());
}

TEST(DateFormatter, UnknownTimeZoneIsAnError)
{
    EXPECT_FALSE(DateFormatter::create(QStringLiteral("yyyy"), DateFormatter::StoredDateLocale, QStringLiteral("Mars/Olympus")).has_value());
    EXPECT_TRUE(DateFormatter::create(QStringLiteral("yyyy"), DateFormatter::StoredDateLocale, QStringLiteral("America/New_York")).has_value());
}
