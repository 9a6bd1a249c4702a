#include "QVWP/storage/QVWPWordAdditions.h"

#include "QVWP/storage/TextTestSupport.h"

#include <gtest/gtest.h>

using namespace QVWPAdditions;

namespace {

qv::Ref<qv::AttributedString> text(const char* characters) { return qv::AttributedString::create(QString::fromUtf8(characters)); }

TEST(WordAdditions, CountsWordsInsideTheTextOnly)
{
    struct Case {
        const char* text;
        qv::Range range;
        qint64 words;
    };
    const Case cases[] = {
        { "", { 0, 0 }, 0 },
        { "", { 0, 10 }, 0 },
        { "one two three", { 0, 13 }, 3 },
        { "one two three", { 4, 100 }, 2 }, // reaching past the end
        { "one two three", { 2, 3 }, 2 }, // cut words count once each
        { "one two three", { 20, 5 }, 0 }, // starting past the end
        { "one two three", { 5, 0 }, 0 }, // empty range inside a word
        { "  , ; -- ", { 0, 9 }, 0 }, // punctuation and blanks only
        { "don't stop 42 times", { 0, 19 }, 4 }, // apostrophe inside a word, numbers are words
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordsInRange(*text(c.text), c.range), c.words) << c.text << " " << c.range.toString().toStdString();
}

// "\xEF\xBF\xBC" is U+FFFC, the object character a picture or a shown marker icon takes in the text.
TEST(WordAdditions, AnObjectInsideAWordLeavesItOneWord)
{
    struct Case {
        const char* text;
        qv::Range range;
        qint64 words;
    };
    const Case cases[] = {
        { "em\xEF\xBF\xBCpty pier", { 0, 10 }, 2 }, // an icon between the letters of a word
        { "em\xEF\xBF\xBC\xEF\xBF\xBCpty", { 0, 7 }, 1 }, // two icons side by side
        { "em\xEF\xBF\xBCpty", { 0, 3 }, 1 }, // the second half outside the range: counted once already
        { "em\xEF\xBF\xBCpty", { 1, 3 }, 1 }, // both halves cut by the range
        { "\xEF\xBF\xBC"
          "empty \xEF\xBF\xBC",
            { 0, 8 }, 1 }, // icons before and after a word, alone
        { "dawn \xEF\xBF\xBC pier", { 0, 11 }, 2 }, // an icon between two words stays between them
        { "dawn\xEF\xBF\xBC.", { 0, 6 }, 1 }, // before punctuation
        { "42\xEF\xBF\xBC"
          "7",
            { 0, 4 }, 1 }, // inside a number
        { "\xE6\x97\xA5\xEF\xBF\xBC\xE6\x9C\xAC", { 0, 3 }, 1 }, // inside an ideographic word
    };
    for (const Case& c : cases) {
        QString withoutObjects = QString::fromUtf8(c.text);
        withoutObjects.remove(QChar(0xFFFC));
        EXPECT_EQ(wordsInRange(*text(c.text), c.range), c.words) << c.text << " " << c.range.toString().toStdString();
        if (c.range.location == 0 && c.range.length == QString::fromUtf8(c.text).size()) {
            EXPECT_EQ(c.words, wordsInRange(*qv::AttributedString::create(withoutObjects), { 0, withoutObjects.size() })) << "as without the objects: " << c.text;
        }
    }
}

TEST(WordAdditions, WidensRangesToTheWordsTouchingThem)
{
    struct Case {
        const char* text;
        qv::Range range;
        qv::Range widened;
    };
    const Case cases[] = {
        { "", { 3, 2 }, { 3, 2 } }, // empty text: unchanged
        { "hello world", { 3, 5 }, { 0, 11 } }, // both ends inside words
        { "hello world", { 2, 0 }, { 0, 5 } }, // a caret inside a word
        { "hello world", { 5, 0 }, { 0, 11 } }, // a caret after a word: that word and the next
        { "hello world", { 6, 0 }, { 6, 5 } }, // a word starting exactly there counts as before it
        { "hello world", { 11, 0 }, { 6, 5 } }, // at the end: the last word
        { "alpha beta  ", { 12, 0 }, { 6, 6 } }, // trailing blanks: no word after, keeps the end
        { "   ", { 1, 1 }, { 0, 2 } }, // no words at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordRangeForCharRange(*text(c.text), c.range), c.widened) << c.text << " " << c.range.toString().toStdString();
}

TEST(WordAdditions, FindsTheLastWordOfARange)
{
    qv::Range found;
    EXPECT_EQ(lastWordInRange(*text("one two, three."), { 0, 15 }, &found), QStringLiteral("three"));
    EXPECT_EQ(found, (qv::Range { 9, 5 }));
    EXPECT_EQ(lastWordInRange(*text("one two three"), { 0, 10 }, &found), QStringLiteral("th"));
    EXPECT_EQ(found, (qv::Range { 8, 2 }));

    EXPECT_EQ(lastWordInRange(*text("one    two"), { 3, 4 }, &found), std::nullopt);
    EXPECT_EQ(found, (qv::Range { qv::NotFound, 0 }));
    EXPECT_EQ(lastWordInRange(*text(""), { 0, 0 }, nullptr), std::nullopt);

    // A long stretch without words before the end is searched until a word is met.
    QString longText = QStringLiteral("first") + QString(5000, u' ');
    EXPECT_EQ(lastWordInRange(*qv::AttributedString::create(longText), { 0, longText.size() }, &found), QStringLiteral("first"));
}

TEST(WordAdditions, FindsNeighbouringWordsOfALocation)
{
    auto sample = text("one two, three");
    EXPECT_EQ(nextWordForwardFromLocation(*sample, 0), (qv::Range { 0, 3 }));
    EXPECT_EQ(nextWordForwardFromLocation(*sample, 3), (qv::Range { 4, 3 }));
    EXPECT_EQ(nextWordForwardFromLocation(*sample, 5), (qv::Range { 5, 2 }));
    EXPECT_EQ(nextWordForwardFromLocation(*sample, 14), (qv::Range { qv::NotFound, 0 }));
    EXPECT_EQ(nextWordBackwardFromLocation(*sample, 0), (qv::Range { qv::NotFound, 0 }));
    EXPECT_EQ(nextWordBackwardFromLocation(*sample, 9), (qv::Range { 4, 3 }));
    EXPECT_EQ(nextWordBackwardFromLocation(*sample, 11), (qv::Range { 9, 2 }));
    EXPECT_EQ(nextWordBackwardFromLocation(*sample, 99), (qv::Range { 9, 5 }));

    QString spaced = QString(3000, u' ') + QStringLiteral("far");
    EXPECT_EQ(nextWordForwardFromLocation(*qv::AttributedString::create(spaced), 0), (qv::Range { 3000, 3 }));
}

} // namespace
