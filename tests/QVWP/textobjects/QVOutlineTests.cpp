/*
 * Checks outline entries, which hold a text range, a level, a title, word counts and optional
 * detached text. A new entry has its counts marked stale, and a decoded one is stale again
 * whatever the flag was before. Ranges are read tolerantly from archived strings.
 */
#include "QVWP/textobjects/QVOutline.h"

#include "QVWP/storage/TextTestSupport.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(Outline, NewEntriesAreStaleAndEmpty)
{
    auto entry = QVOutline::entryWithRange({ 5, 9 }, 2);
    EXPECT_EQ(entry->range(), (qv::Range { 5, 9 }));
    EXPECT_EQ(entry->level(), 2);
    EXPECT_TRUE(entry->identifier().isNull());
    EXPECT_TRUE(entry->title().isNull());
    EXPECT_EQ(entry->wordCount(), 0);
    EXPECT_EQ(entry->wordCountIncludingChildren(), 0);
    EXPECT_TRUE(entry->wordCountNeedsUpdate());
    EXPECT_FALSE(entry->attributedString());
    EXPECT_FALSE(entry->isEqual(*QVOutline::entryWithRange({ 5, 9 }, 2))); // identity only
}

TEST(Outline, DescribesAddressRangeLevelAndTitle)
{
    auto entry = QVOutline::entryWithRange({ 5, 9 }, 2);
    entry->setTitle(QStringLiteral("Chapter"));
    // The address varies from run to run, so the pattern takes any hexadecimal digits there and
    // fixes the rest.
    const QRegularExpression form(QStringLiteral("^0x[0-9a-f]+ \\{5, 9\\} \\(2\\) - \"Chapter\"$"));
    EXPECT_TRUE(form.match(entry->description()).hasMatch()) << entry->description().toStdString();
}

TEST(Outline, ArchiveKeepsTheStoredFieldsAndMarksCountsStale)
{
    auto entry = QVOutline::entryWithRange({ 12, 40 }, 3);
    entry->setIdentifier(QStringLiteral("h1"));
    entry->setTitle(QStringLiteral("Night"));
    entry->setTextTransform(2);
    entry->setWordCount(120);
    entry->setWordCountIncludingChildren(5000000000LL); // beyond 32 bits: low bits, sign-extended
    // Cleared first, so the true flag on the copy can only come from decoding.
    entry->setWordCountNeedsUpdate(false);
    entry->setAttributedString(qv::AttributedString::create(QStringLiteral("Detached text")));

    auto copy = archiveRoundTrip(entry);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), entry.ptr());
    EXPECT_EQ(copy->range(), (qv::Range { 12, 40 }));
    EXPECT_EQ(copy->level(), 3);
    EXPECT_EQ(copy->identifier(), QStringLiteral("h1"));
    EXPECT_EQ(copy->title(), QStringLiteral("Night"));
    EXPECT_EQ(copy->textTransform(), 2);
    EXPECT_EQ(copy->wordCount(), 120);
    // 5000000000 less 4294967296 leaves 705032704, which is below 2147483648, so the sign bit is
    // clear and the copy's count is positive.
    EXPECT_EQ(copy->wordCountIncludingChildren(), qint64(qint32(5000000000LL & 0xffffffff)));
    EXPECT_TRUE(copy->wordCountNeedsUpdate());
    ASSERT_TRUE(copy->attributedString());
    EXPECT_EQ(copy->attributedString()->string(), QStringLiteral("Detached text"));
}

TEST(Outline, ReadsStoredRangeStringsLeniently)
{
    struct Case {
        const char* stored;
        qv::Range range;
    };
    // Braces and commas are optional, a missing length counts as 0, and text without numbers or
    // with a negative location gives the empty range at 0.
    const Case cases[] = {
        { "{12, 40}", { 12, 40 } },
        { "12 40", { 12, 40 } },
        { "{7}", { 7, 0 } },
        { "none", { 0, 0 } },
        { "{-3, 5}", { 0, 0 } }, // no text has such a range
    };
    for (const Case& c : cases) {
        // Writes a record with the range key alone, so the null title and the stale flag show what
        // decoding does for absent keys.
        qv::Ref<QVOutline> record = qv::make<PartialRecord<QVOutline>>([&](qv::KeyedArchiver& coder) {
            coder.encodeString(QString::fromUtf8(c.stored), QStringLiteral("range"));
        });
        auto entry = archiveRoundTrip(record);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->range(), c.range) << c.stored;
        EXPECT_TRUE(entry->title().isNull());
        EXPECT_TRUE(entry->wordCountNeedsUpdate());
    }
}

} // namespace
