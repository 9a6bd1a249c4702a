#include "platform/foundation/WordBoundaries.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace {

QStringList wordTexts(const WordBoundaries& words, Range range)
{
    QStringList texts;
    for (Range word : words.wordsInRange(range))
        texts.append(words.text().mid(word.location, word.length));
    return texts;
}

} // namespace

TEST(WordBoundaries, WordsSkipBlanksAndPunctuation)
{
    WordBoundaries words(QStringLiteral("Don't stop, 3.5 caf\u00E9s \u2014 \U0001F600 ok!"));
    EXPECT_EQ(wordTexts(words, { 0, words.text().size() }),
        (QStringList { QStringLiteral("Don't"), QStringLiteral("stop"), QStringLiteral("3.5"), QStringLiteral("caf\u00E9s"), QStringLiteral("ok") }));
}

TEST(WordBoundaries, RangesOverlappingWordsYieldWholeWords)
{
    WordBoundaries words(QStringLiteral("alpha beta gamma"));
    // Cut into "lpha be": both words, whole.
    EXPECT_EQ(words.wordsInRange({ 1, 7 }), (QList<Range> { { 0, 5 }, { 6, 4 } }));
    // An empty range inside a word gives that word; on a blank, nothing.
    EXPECT_EQ(words.wordsInRange({ 7, 0 }), (QList<Range> { { 6, 4 } }));
    EXPECT_TRUE(words.wordsInRange({ 5, 0 }).isEmpty());
    // Past the end: clipped.
    EXPECT_EQ(words.wordsInRange({ 12, 100 }), (QList<Range> { { 11, 5 } }));
    EXPECT_TRUE(words.wordsInRange({ 100, 5 }).isEmpty());
    EXPECT_TRUE(WordBoundaries(QString()).wordsInRange({ 0, 10 }).isEmpty());
}

TEST(WordBoundaries, WordAtIndex)
{
    WordBoundaries words(QStringLiteral("ab, cd"));
    EXPECT_EQ(words.wordAtIndex(1), (Range { 0, 2 }));
    EXPECT_EQ(words.wordAtIndex(2), (Range { NotFound, 0 }));
    EXPECT_EQ(words.wordAtIndex(4), (Range { 4, 2 }));
    EXPECT_EQ(words.wordAtIndex(6), (Range { NotFound, 0 }));
}

TEST(WordBoundaries, NextWordFromIndex)
{
    //                                  0123456789012
    WordBoundaries words(QStringLiteral("  one  two  "));
    struct Case {
        qint64 index;
        bool forward;
        qint64 expected;
    };
    const Case cases[] = {
        { 0, true, 5 }, // the word that follows
        { 3, true, 5 }, // inside a word: its end
        { 2, true, 5 }, // at a word's start: that word
        { 5, true, 10 }, // at a word's end: the next one
        { 10, true, NotFound },
        { 12, true, NotFound },
        { 4, false, 2 }, // inside a word: its start
        { 5, false, 2 }, // a word ending exactly here counts as before
        { 6, false, 2 },
        { 7, false, 7 }, // a word starting here contains the index
        { 12, false, 7 },
        { 1, false, 0 }, // nothing before
        { 0, false, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(words.nextWordFromIndex(c.index, c.forward), c.expected) << c.index << (c.forward ? " forward" : " backward");
}

TEST(WordBoundaries, IdeographsAreWords)
{
    // Dictionary-based segmentation splits Japanese text into several words with no blanks at all.
    WordBoundaries words(QStringLiteral("\u79C1\u306F\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u307E\u3059"), QStringLiteral("ja"));
    QList<Range> found = words.wordsInRange({ 0, words.text().size() });
    EXPECT_GT(found.size(), 1);
    qint64 covered = 0;
    for (Range r : found)
        covered += r.length;
    EXPECT_EQ(covered, words.text().size());
}

// Iterators are handed from one set of boundaries to the next: sets alive together, sets in other
// locales and sets made after the text of an earlier one went away must each see their own text.
TEST(WordBoundaries, SetsMadeOneAfterAnotherOrTogetherEachSeeTheirOwnText)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        WordBoundaries outer(QStringLiteral("one two three"));
        {
            WordBoundaries inner(QStringLiteral("four five"));
            WordBoundaries thai(QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 ok"), QStringLiteral("th_TH"));
            EXPECT_EQ(wordTexts(inner, { 0, 9 }), (QStringList { QStringLiteral("four"), QStringLiteral("five") }));
            EXPECT_EQ(wordTexts(thai, { 0, thai.text().size() }).last(), QStringLiteral("ok"));
            EXPECT_EQ(wordTexts(outer, { 0, 13 }), (QStringList { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }));
        }
        {
            // The text of this set goes away with it; the next set must not read it.
            WordBoundaries passing(QString(QStringLiteral("gone soon ")).repeated(2));
            EXPECT_EQ(passing.wordsInRange({ 0, 20 }).size(), 4);
        }
        WordBoundaries after(QStringLiteral("six"));
        EXPECT_EQ(after.wordAtIndex(1), (Range { 0, 3 }));
        EXPECT_EQ(after.wordsInRange({ 0, 3 }).size(), 1);
        WordBoundaries empty { QString() };
        EXPECT_TRUE(empty.wordsInRange({ 0, 1 }).isEmpty());
        EXPECT_EQ(outer.nextWordFromIndex(4, true), 7);
    }
}

// The count walks the same segments as the list: the two agree on every range, clipped ones included,
// and a text mixing scripts, numbers and punctuation is counted word by word.
TEST(WordBoundaries, CountsAgreeWithTheListedWords)
{
    struct Case {
        QString text;
        QString locale;
        qint64 wholeCount;
    };
    const Case cases[] = {
        { QStringLiteral("Don't stop, 3.5 caf\u00E9s \u2014 \U0001F600 ok!"), QString(), 5 },
        { QStringLiteral("alpha beta gamma"), QString(), 3 },
        { QStringLiteral("  ...  "), QString(), 0 },
        { QStringLiteral("2.42 is 3.5"), QString(), 3 },
        { QStringLiteral("\u79C1\u306F\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u307E\u3059"), QStringLiteral("ja"), -1 },
        { QString(), QString(), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WordBoundaries words(c.text, c.locale);
        const qint64 length = c.text.size();
        if (c.wholeCount >= 0) {
            EXPECT_EQ(words.countWordsInRange({ 0, length }), c.wholeCount);
        }
        for (qint64 start = 0; start <= length + 1; ++start) {
            for (qint64 size : { qint64(0), qint64(1), qint64(3), length }) {
                const Range range { start, size };
                EXPECT_EQ(words.countWordsInRange(range), words.wordsInRange(range).size()) << start << "+" << size;
            }
        }
    }
}

// Lines of prose, where long stretches of words and blanks are counted at once: every range counts as
// the iterator counts it, including ranges that end on a blank before a character the plain rules leave
// to the iterator.
TEST(WordBoundaries, PlainCountsOfProseEqualTheIterators)
{
    const QString lines[] = {
        QStringLiteral("the harbour lights flickered as Maren walked slowly home through rain"),
        QStringLiteral("  It was 3.5 miles, she thought; don't stop now.\nTwo  spaces\tand a tab 1999 x2 b4"),
        QStringLiteral("caf\u00E9 na\u00EFve \u2019quoted\u2019 end\u2014dash a \u0301mark and more words after it"),
        QStringLiteral("word word \u0915\u093F\u0924\u093E\u092C word"),
    };
    const qint64 plainLinesBefore = WordBoundaries::plainLinesCounted;
    for (const QString& text : lines) {
        const qint64 length = text.size();
        for (qint64 start = 0; start < length; ++start) {
            for (qint64 end = start + 1; end <= length; ++end) {
                const qint64 plain = WordBoundaries(text).countWordsInRange({ start, end - start });
                WordBoundaries::usesPlainCounting = false;
                const qint64 walked = WordBoundaries(text).countWordsInRange({ start, end - start });
                WordBoundaries::usesPlainCounting = true;
                ASSERT_EQ(plain, walked) << text.toStdString() << " {" << start << ", " << end - start << "}";
            }
        }
    }
    EXPECT_GT(WordBoundaries::plainLinesCounted - plainLinesBefore, 1000);
}

// Plain text is counted without the iterator: every string over letters, digits, blanks, line ends and
// the punctuation that joins or separates words must count as the iterator counts it, for every range,
// in the root locale and in locales whose rules differ (Swedish joins letters across ":").
TEST(WordBoundaries, PlainCountsEqualTheIteratorsOnEveryShortText)
{
    const QString alphabet = QStringLiteral("a1.:',;- \n\u00E9\u2019_\u0301\u2029");
    const auto compare = [](const QString& text, const QString& locale) {
        const qint64 length = text.size();
        for (qint64 start = 0; start < length; ++start) {
            for (qint64 end = start + 1; end <= length; ++end) {
                const qint64 plain = WordBoundaries(text, locale).countWordsInRange({ start, end - start });
                WordBoundaries::usesPlainCounting = false;
                const qint64 walked = WordBoundaries(text, locale).countWordsInRange({ start, end - start });
                WordBoundaries::usesPlainCounting = true;
                if (plain != walked) {
                    ADD_FAILURE() << "\"" << text.toStdString() << "\" {" << start << ", " << end - start << "} in \"" << locale.toStdString()
                                  << "\": " << plain << " against " << walked;
                    return false;
                }
            }
        }
        return true;
    };
    const qint64 plainLinesBefore = WordBoundaries::plainLinesCounted;
    for (const QString& locale : { QString(), QStringLiteral("en_US"), QStringLiteral("sv"), QStringLiteral("fr"), QStringLiteral("en_US_POSIX") }) {
        // Every text of up to three characters.
        std::function<bool(const QString&)> grow = [&](const QString& text) {
            if (!compare(text, locale))
                return false;
            for (qsizetype i = 0; text.size() < 3 && i < alphabet.size(); ++i) {
                if (!grow(text + alphabet[i]))
                    return false;
            }
            return true;
        };
        grow(QString());
    }
    // Longer random texts, in the root locale and Swedish.
    quint32 seed = 7;
    for (const QString& locale : { QString(), QStringLiteral("sv") }) {
        for (int i = 0; i < 400; ++i) {
            QString text;
            for (int n = 0; n < 10; ++n) {
                seed = seed * 1103515245 + 12345;
                text += alphabet[(seed >> 16) % alphabet.size()];
            }
            if (!compare(text, locale))
                break;
        }
    }
    EXPECT_GT(WordBoundaries::plainLinesCounted - plainLinesBefore, 10000); // most of these texts were plain
}

namespace {

// The first range of `ranges` whose plain count differs from the iterator's, described; empty when all
// agree.
std::string firstPlainCountDifference(const QString& text, const QString& locale, const QList<Range>& ranges)
{
    for (const Range& range : ranges) {
        const qint64 plain = WordBoundaries(text, locale).countWordsInRange(range);
        WordBoundaries::usesPlainCounting = false;
        const qint64 walked = WordBoundaries(text, locale).countWordsInRange(range);
        WordBoundaries::usesPlainCounting = true;
        if (plain != walked) {
            return "\"" + text.toStdString() + "\" {" + std::to_string(range.location) + ", " + std::to_string(range.length) + "} in \""
                + locale.toStdString() + "\": " + std::to_string(plain) + " against " + std::to_string(walked);
        }
    }
    return {};
}

// The whole text, the ranges from each place up to `near` to the end (their blocks start there) and the
// ranges from the start ending close to `near`.
QList<Range> rangesAround(qint64 length, qint64 near)
{
    QList<Range> ranges { { 0, length } };
    for (qint64 start = 1; start <= std::min(near + 3, length - 1); ++start)
        ranges.append({ start, length - start });
    for (qint64 end = std::max<qint64>(1, near - 2); end <= std::min(near + 4, length - 1); ++end)
        ranges.append({ 0, end });
    return ranges;
}

} // namespace

// Long lines of ASCII letters, digits and spaces are counted sixteen characters at a time. Any other
// character, put at each place in such a line (inside words, between them, at either end of a block),
// must leave the count the iterator's: ASCII punctuation, joiners, Latin-1 and other letters, marks,
// ideographs, emoji, hidden and line end characters.
TEST(WordBoundaries, CountsOfAsciiBlocksEqualTheIteratorsWhateverInterruptsThem)
{
    QString others;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        if (!QChar(c).isLetterOrNumber())
            others += QChar(c);
    }
    others += QStringLiteral("\t\n\r\u00A0\u00AD\u00E9\u00C9\u00D7\u00B2\u00BD\u0301\u2019\u2018\u201C\u2014\u2013\u2026\u2028\u2029\u200B\u200D"
                             "\u00DF\u0915\u093F\u05D0\u0627\u4E00\u3042\u30A2\uAC00\uFFFC\U0001F600\U0001D400\uFF21\uFF10\u0660");
    // Thirty-two characters of words: two blocks' worth ahead of whatever is put in, more after it.
    const QString line = QStringLiteral("the harbour lights flickered as Maren walked 35 slowly home x2 b4 4b through rain");
    const qint64 plainLinesBefore = WordBoundaries::plainLinesCounted;
    for (const QString& locale : { QString(), QStringLiteral("sv"), QStringLiteral("en_US_POSIX") }) {
        for (qsizetype i = 0; i < others.size(); ++i) {
            const QString other = others.at(i).isHighSurrogate() ? others.mid(i++, 2) : others.mid(i, 1);
            for (qsizetype at = 0; at <= 40; ++at) {
                for (const QString& text : { QString(line).insert(at, other), QString(line).replace(at, other.size(), other) }) {
                    const QList<Range> ranges = locale.isEmpty() ? rangesAround(text.size(), at) : QList<Range> { { 0, text.size() } };
                    const std::string difference = firstPlainCountDifference(text, locale, ranges);
                    ASSERT_TRUE(difference.empty()) << difference;
                }
            }
        }
    }
    EXPECT_GT(WordBoundaries::plainLinesCounted - plainLinesBefore, 10000); // the plain count ran
}

// Random lines, mostly ASCII words and spaces with now and then anything the rules treat apart, in long
// runs and in short: each counts as the iterator counts it over random ranges, in the root locale and in
// Swedish (whose rules join letters across ":").
TEST(WordBoundaries, RandomLinesCountAsTheIteratorCountsThem)
{
    const QString common = QStringLiteral("etaoinshrdlu ETA  0123456789");
    const QString rare = QStringLiteral(".,:;'-_!?\"()/&@#\t\n\u00E9\u00A0\u00AD\u0301\u2019\u2014\u2026\u2029\u4E00\u3042\uFFFC");
    quint32 seed = 11;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % below;
    };
    const qint64 plainLinesBefore = WordBoundaries::plainLinesCounted;
    for (const QString& locale : { QString(), QStringLiteral("sv") }) {
        for (int i = 0; i < 600; ++i) {
            // Rare characters from one in four to one in two hundred.
            const quint32 rareOneIn = 4 + next(200);
            QString text;
            for (quint32 n = 0, length = 1 + next(160); n < length; ++n) {
                if (next(rareOneIn) == 0)
                    text += rare.at(next(rare.size()));
                else if (next(40) == 0)
                    text += QStringLiteral("\U0001F600");
                else
                    text += common.at(next(common.size()));
            }
            QList<Range> ranges { { 0, text.size() } };
            for (int r = 0; r < 20; ++r) {
                const qint64 start = next(text.size());
                ranges.append({ start, 1 + qint64(next(text.size() - start)) });
            }
            const std::string difference = firstPlainCountDifference(text, locale, ranges);
            ASSERT_TRUE(difference.empty()) << difference;
        }
    }
    EXPECT_GT(WordBoundaries::plainLinesCounted - plainLinesBefore, 1000);
}
