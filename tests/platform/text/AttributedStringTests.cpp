/*
 * Tests attributed strings as characters plus a list of attribute runs, where neighbouring runs
 * with equal attributes have to be stored as one. Small texts with hand-worked ranges cover
 * attribute edits, enumeration, replacement, paragraphs, text lists and refused ranges. Longer
 * tests compare the string with a second source of truth: another way of building the same text, a
 * character-by-character walk, or a plain model changed in step with it. Many of them also check
 * the stored run count and the consistency of the run structure, since a lookup alone can look
 * right while equal runs lie unjoined.
 */
#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

// The two attribute keys used throughout. Bold carries a boolean, while Mark carries whatever
// value a test needs to tell runs apart: integers, booleans or objects.
const QString Bold = QStringLiteral("bold");
const QString Mark = QStringLiteral("mark");

// An object without value equality: two of them are never equal.
struct Token : Object { };

// Collects the runs in text order without asking for them to be widened, so a boundary left
// between two equal runs would show up as an extra range.
std::vector<Range> runRanges(const AttributedString& text)
{
    std::vector<Range> ranges;
    text.enumerateAttributesInRange({ 0, text.length() }, AttributedStringEnumeration::LongestEffectiveRangeNotRequired,
        [&](const ValueDictionary&, Range range, bool&) { ranges.push_back(range); });
    return ranges;
}

// Passes when the call throws an Exception whose name is the range exception. Returning normally
// or throwing one with another name records a failure and lets the test continue; a type not
// derived from Exception is not caught here.
template<typename F>
void expectRangeException(F&& f, const char* what)
{
    try {
        f();
        ADD_FAILURE() << what << ": no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSRangeException")) << what;
    }
}

} // namespace

TEST(AttributedString, AddingAndRemovingAnAttributeSplitsAndJoinsRuns)
{
    auto text = MutableAttributedString::create(QStringLiteral("abcd"));
    // Covers "b" and "c", which cuts the single run into "a", "bc" and "d". Removing the attribute
    // over the same range leaves three equal neighbours, which must fall back into one run.
    text->addAttribute(Bold, true, { 1, 2 });
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 1 }, { 1, 2 }, { 3, 1 } }));
    EXPECT_EQ(text->storedRunCount(), 3);
    Range effective;
    EXPECT_TRUE(text->attribute(Bold, 2, &effective).toBool());
    EXPECT_EQ(effective, (Range { 1, 2 }));
    text->removeAttribute(Bold, { 1, 2 });
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 4 } }));
    EXPECT_EQ(text->storedRunCount(), 1);
}

TEST(AttributedString, RunsMergeByValueEqualityNotByIdentity)
{
    auto text = MutableAttributedString::create(QStringLiteral("abcd"));
    text->addAttribute(ForegroundColorAttributeName, Color::colorWithCalibratedRed(1, 0, 0), { 0, 2 });
    text->addAttribute(ForegroundColorAttributeName, Color::colorWithCalibratedRed(1, 0, 0), { 2, 2 });
    EXPECT_EQ(text->storedRunCount(), 1); // distinct but equal colours

    auto tokens = MutableAttributedString::create(QStringLiteral("abcd"));
    // Each call makes its own token, and two tokens are never equal, so the boundary at 2 stays.
    // With one shared object below, both halves hold the same value and join.
    tokens->addAttribute(Mark, make<Token>(), { 0, 2 });
    tokens->addAttribute(Mark, make<Token>(), { 2, 2 });
    EXPECT_EQ(tokens->storedRunCount(), 2); // distinct objects with identity equality

    Ref<Token> shared = make<Token>();
    tokens->addAttribute(Mark, shared, { 0, 2 });
    tokens->addAttribute(Mark, shared, { 2, 2 });
    EXPECT_EQ(tokens->storedRunCount(), 1);
}

TEST(AttributedString, LongestEffectiveRangeSpansSeparatelyMadeRunsWithinTheLimit)
{
    // Five stretches with equal values for one attribute but different other attributes.
    auto text = MutableAttributedString::create(QStringLiteral("aaaaabbbbbcccccdddddeeeeefffff"));
    // Marks 0 to 4 cover characters 0 to 25 in steps of five, and the last five characters stay
    // without attributes. That makes six runs, though Bold has just two stretches: true up to 25,
    // absent after it.
    for (int i = 0; i < 5; ++i) {
        text->addAttribute(Bold, true, { i * 5, 5 });
        text->addAttribute(Mark, qint64(i), { i * 5, 5 });
    }
    EXPECT_EQ(text->storedRunCount(), 6);
    Range longest;
    // With a limit given, the range follows equal values of this one attribute across run
    // boundaries, so from index 12 it reaches back to 0 and on to 25, whatever Mark holds.
    EXPECT_TRUE(text->attribute(Bold, 12, &longest, { 0, text->length() }).toBool());
    EXPECT_EQ(longest, (Range { 0, 25 }));
    Range plain;
    // Without a limit the answer is the run that holds index 12, which the change of Mark ends at
    // 10 and 15.
    text->attribute(Bold, 12, &plain);
    EXPECT_EQ(plain, (Range { 10, 5 }));
    // The limit clips it.
    text->attribute(Bold, 12, &longest, { 3, 17 });
    // The limit covers 3 to 20, wholly inside the Bold stretch of 0 to 25, so the limit itself
    // comes back.
    EXPECT_EQ(longest, (Range { 3, 17 }));
    // Absence is a value too.
    EXPECT_TRUE(text->attribute(Bold, 27, &longest, { 0, text->length() }).isNull());
    EXPECT_EQ(longest, (Range { 25, 5 }));
    // Whole dictionaries: the runs here are maximal already.
    text->attributesAtIndex(12, &longest, { 0, text->length() });
    // Compared as whole dictionaries, the neighbours differ in Mark, so even with the full limit
    // the range stays at 10 to 15.
    EXPECT_EQ(longest, (Range { 10, 5 }));
}

TEST(AttributedString, EnumerationForwardAndReverse)
{
    auto text = MutableAttributedString::create(QStringLiteral("0123456789"));
    text->addAttribute(Bold, true, { 2, 3 });
    text->addAttribute(Mark, qint64(1), { 4, 4 });
    std::vector<Range> forward;
    // Bold covers 2 to 5 and Mark 4 to 8, which puts boundaries at 2, 4, 5 and 8. The asked range
    // of 1 to 9 clips the first and last pieces to one character each.
    text->enumerateAttributesInRange({ 1, 8 }, 0, [&](const ValueDictionary&, Range r, bool&) { forward.push_back(r); });
    EXPECT_EQ(forward, (std::vector<Range> { { 1, 1 }, { 2, 2 }, { 4, 1 }, { 5, 3 }, { 8, 1 } }));
    std::vector<Range> reverse;
    text->enumerateAttributesInRange({ 1, 8 }, AttributedStringEnumeration::Reverse,
        [&](const ValueDictionary&, Range r, bool&) { reverse.push_back(r); });
    EXPECT_EQ(reverse, (std::vector<Range>(forward.rbegin(), forward.rend())));

    std::vector<std::pair<Range, bool>> bold;
    // For a single attribute the boundaries that come from Mark alone, at 8 and inside Bold at 4,
    // must not split the ranges. Stretches without the attribute are reported too, with a null
    // value that reads as false.
    text->enumerateAttribute(Bold, { 0, 10 }, 0, [&](const Value& v, Range r, bool&) { bold.push_back({ r, v.toBool() }); });
    EXPECT_EQ(bold, (std::vector<std::pair<Range, bool>> { { { 0, 2 }, false }, { { 2, 3 }, true }, { { 5, 5 }, false } }));

    // In reverse the first range given is the last in the text, 5 to 10; setting the stop flag
    // there must prevent any further call.
    int calls = 0;
    text->enumerateAttribute(Bold, { 0, 10 }, AttributedStringEnumeration::Reverse, [&](const Value&, Range r, bool& stop) {
        ++calls;
        EXPECT_EQ(r, (Range { 5, 5 }));
        stop = true;
    });
    EXPECT_EQ(calls, 1);
}

TEST(AttributedString, ReverseEnumerationMayDeleteCharacters)
{
    auto text = MutableAttributedString::create(QStringLiteral("aXbXc"));
    text->addAttribute(Mark, true, { 1, 1 });
    text->addAttribute(Mark, true, { 3, 1 });
    // Going backwards, the "X" at 3 is deleted before the one at 1, so the ranges still to come
    // lie before the change and keep their positions. What is left has no attributes at all and
    // must be a single run.
    text->enumerateAttribute(Mark, { 0, text->length() }, AttributedStringEnumeration::Reverse, [&](const Value& v, Range r, bool&) {
        if (v.toBool())
            text->deleteCharactersInRange(r);
    });
    EXPECT_EQ(text->string(), QStringLiteral("abc"));
    EXPECT_EQ(text->storedRunCount(), 1);
}

TEST(AttributedString, ReplacedCharactersTakeTheAttributesOfTheirPlace)
{
    auto text = MutableAttributedString::create(QStringLiteral("abcd"));
    text->addAttribute(Mark, qint64(1), { 0, 2 });
    text->addAttribute(Mark, qint64(2), { 2, 2 });
    struct Case {
        Range range;
        qint64 expected;
    } cases[] = {
        { { 2, 1 }, 2 }, // the first replaced character
        { { 2, 0 }, 1 }, // insertion: the character before
        { { 0, 0 }, 1 }, // insertion at the start: the character after
        { { 4, 0 }, 2 },
    };
    // Each case edits its own copy, so the marks 1, 1, 2, 2 stand unchanged at the start of the
    // next.
    for (const auto& c : cases) {
        auto copy = text->mutableCopy();
        copy->replaceCharactersInRange(c.range, QStringLiteral("XY"));
        EXPECT_EQ(copy->attribute(Mark, c.range.location).toInteger(), c.expected) << c.range.toString().toStdString();
        // Four characters lose the replaced ones and gain two: 4 - length + 2.
        EXPECT_EQ(copy->length(), 6 - c.range.length);
    }
    auto empty = MutableAttributedString::create();
    // An empty text has no neighbour to take attributes from, so the new characters have none.
    empty->replaceCharactersInRange({ 0, 0 }, QStringLiteral("new"));
    EXPECT_TRUE(empty->attributesAtIndex(0).isEmpty());
}

TEST(AttributedString, AttributedInsertAppendDeleteAndSubstring)
{
    ValueDictionary red { { Mark, qint64(1) } };
    ValueDictionary blue { { Mark, qint64(2) } };
    auto text = MutableAttributedString::create(QStringLiteral("hello world"), red);
    // Position 6 is just after "hello ", so the red run is cut into 0 to 6 and 10 to 15 with the
    // four blue characters between them.
    text->insertAttributedString(*AttributedString::create(QStringLiteral("big "), blue), 6);
    EXPECT_EQ(text->string(), QStringLiteral("hello big world"));
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 6 }, { 6, 4 }, { 10, 5 } }));
    text->appendAttributedString(*AttributedString::create(QStringLiteral("!"), red));
    EXPECT_EQ(runRanges(*text).back(), (Range { 10, 6 })); // merges with the equal run before
    // Taking the blue characters out brings the two red pieces together, and they must join again.
    text->deleteCharactersInRange({ 6, 4 });
    EXPECT_EQ(text->string(), QStringLiteral("hello world!"));
    EXPECT_EQ(text->storedRunCount(), 1);

    text->addAttribute(Bold, true, { 0, 5 });
    // The substring covers 3 to 8 and Bold ends at 5, so its first two characters are bold. Its
    // runs are counted from its own start, not from that of the source.
    auto sub = text->attributedSubstringFromRange({ 3, 5 });
    EXPECT_EQ(sub->string(), QStringLiteral("lo wo"));
    EXPECT_EQ(runRanges(*sub), (std::vector<Range> { { 0, 2 }, { 2, 3 } }));
    EXPECT_TRUE(sub->attribute(Bold, 1).toBool());

    // Inserting a text into itself.
    auto self = MutableAttributedString::create(QStringLiteral("ab"), red);
    // Source and target are the same object, so its contents have to be taken as they were before
    // the insertion: "a", then "ab", then "b".
    self->insertAttributedString(*self, 1);
    EXPECT_EQ(self->string(), QStringLiteral("aabb"));
}

// Builds one text by two routes and compares them after every piece, so the first piece where they
// part is the one named in the failure.
TEST(AttributedString, AppendingAStringWithAttributesMatchesAppendingAnAttributedString)
{
    const ValueDictionary red { { Mark, qint64(1) } };
    const ValueDictionary alsoRed { { Mark, 1.0 } }; // equal by value, so it joins a red run
    const ValueDictionary blue { { Mark, qint64(2) } };
    struct Piece {
        QString text;
        ValueDictionary attributes;
    };
    // The empty piece has attributes of its own but no characters, so it must leave no run behind.
    // The "d" after it still starts the blue run, at 3.
    const std::vector<Piece> pieces { { QStringLiteral("ab"), red }, { QStringLiteral("c"), alsoRed }, { QString(), blue },
        { QStringLiteral("d"), blue }, { QStringLiteral("e"), {} }, { QStringLiteral("f"), red } };
    auto expected = MutableAttributedString::create();
    auto text = MutableAttributedString::create();
    for (const Piece& piece : pieces) {
        expected->appendAttributedString(*AttributedString::create(piece.text, piece.attributes));
        text->appendString(piece.text, piece.attributes);
        ASSERT_TRUE(text->isEqual(*expected)) << piece.text.toStdString();
        ASSERT_EQ(runRanges(*text), runRanges(*expected)) << piece.text.toStdString();
        ASSERT_TRUE(text->storedRunsAreConsistent());
    }
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 3 }, { 3, 1 }, { 4, 1 }, { 5, 1 } }));
}

// Putting in characters with a list of runs gives what appending them run by run gives, equal neighbours
// (in the list and around it) joined; runs that do not cover the characters are refused before anything
// changes.
TEST(AttributedString, ReplacingWithRunsMatchesAppendingRunByRun)
{
    const ValueDictionary red { { Mark, qint64(1) } };
    const ValueDictionary alsoRed { { Mark, 1.0 } };
    const ValueDictionary blue { { Mark, qint64(2) } };
    struct Case {
        Range range;
        QString string;
        std::vector<RunArray::Run> runs;
        QString result;
        std::vector<Range> expectedRuns;
    };
    // The text starts as "aaXXbb": red, none, red.
    const Case cases[] = {
        { { 2, 2 }, QStringLiteral("ccd"), { { 2, red }, { 1, alsoRed } }, QStringLiteral("aaccdbb"), { { 0, 7 } } },
        { { 6, 0 }, QStringLiteral("xyz"), { { 1, blue }, { 0, red }, { 2, blue } }, QStringLiteral("aaXXbbxyz"), { { 0, 2 }, { 2, 2 }, { 4, 2 }, { 6, 3 } } },
        { { 0, 6 }, QStringLiteral("pq"), { { 1, {} }, { 1, red } }, QStringLiteral("pq"), { { 0, 1 }, { 1, 1 } } },
        { { 0, 0 }, QString(), {}, QStringLiteral("aaXXbb"), { { 0, 2 }, { 2, 2 }, { 4, 2 } } },
    };
    // The expected text is built with simpler calls: the range is deleted, then each run's
    // characters go in one after another with their own attributes. In the first case "cc" and "d"
    // land between "aa" and "bb", all with equal attributes, and the result is one run of seven.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.toStdString());
        auto text = MutableAttributedString::create(QStringLiteral("aaXXbb"), red);
        text->setAttributes({}, { 2, 2 });
        auto expected = text->mutableCopy();
        expected->deleteCharactersInRange(c.range);
        qint64 position = c.range.location;
        for (const RunArray::Run& run : c.runs) {
            // The position counts in the edited text while the new characters count from zero, so
            // the start of the range is subtracted. A run of length zero takes no characters and
            // does not move the position.
            expected->replaceCharactersInRange({ position, 0 }, c.string.mid(position - c.range.location, run.length), run.attributes);
            position += run.length;
        }
        text->replaceCharactersWithRuns(c.range, c.string, c.runs);
        EXPECT_EQ(text->string(), c.result);
        EXPECT_TRUE(text->isEqualToAttributedString(*expected));
        EXPECT_EQ(runRanges(*text), c.expectedRuns);
        // Equal to the number of ranges enumerated, so equal neighbours are joined in storage and
        // not just in what the enumeration reports.
        EXPECT_EQ(text->storedRunCount(), qint64(c.expectedRuns.size()));
        EXPECT_TRUE(text->storedRunsAreConsistent());
    }

    auto text = MutableAttributedString::create(QStringLiteral("abc"), red);
    // Three characters are to be covered. The first list covers two and the second four; the third
    // adds up to 4 - 1 = 3 and must still be refused, because a run may not have a negative
    // length.
    for (const std::vector<RunArray::Run>& runs : { std::vector<RunArray::Run> { { 2, blue } }, std::vector<RunArray::Run> { { 4, blue } },
             std::vector<RunArray::Run> { { 4, blue }, { -1, red } } }) {
        try {
            text->replaceCharactersWithRuns({ 1, 1 }, QStringLiteral("xyz"), runs);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.name(), QStringLiteral("NSInvalidArgumentException"));
        }
    }
    // The one run does cover the one character, so the range alone, which ends at 7 in a text of
    // three, is the reason to refuse.
    expectRangeException([&] { text->replaceCharactersWithRuns({ 2, 5 }, QStringLiteral("x"), { { 1, blue } }); }, "past the end");
    EXPECT_EQ(text->string(), QStringLiteral("abc"));
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 3 } }));
}

TEST(AttributedString, ReplacingWithAttributesJoinsEqualNeighboursOnBothSides)
{
    const ValueDictionary red { { Mark, qint64(1) } };
    auto text = MutableAttributedString::create(QStringLiteral("aaXXbb"), red);
    text->setAttributes({}, { 2, 2 });
    ASSERT_EQ(runRanges(*text), (std::vector<Range> { { 0, 2 }, { 2, 2 }, { 4, 2 } }));
    // The new characters equal the runs on both sides, so two boundaries vanish at once: 2 + 3 + 2
    // characters in one run.
    text->replaceCharactersInRange({ 2, 2 }, QStringLiteral("ccc"), red);
    EXPECT_EQ(text->string(), QStringLiteral("aacccbb"));
    EXPECT_EQ(runRanges(*text), (std::vector<Range> { { 0, 7 } }));
    // Attributes given along with an empty replacement have nothing to apply to, so the text ends
    // up empty and its run structure must still be sound.
    text->replaceCharactersInRange({ 0, 7 }, QString(), red);
    EXPECT_EQ(text->length(), 0);
    EXPECT_TRUE(text->storedRunsAreConsistent());
}

TEST(AttributedString, EqualityComparesCharactersAndAttributes)
{
    auto a = MutableAttributedString::create(QStringLiteral("abc"));
    auto b = MutableAttributedString::create(QStringLiteral("abc"));
    // The key is merely a name here, and its value may be of another kind. The two colours are
    // separate objects, so the texts can be equal only if values are compared by content.
    a->addAttribute(FontAttributeName, Color::colorWithCalibratedRed(0, 0, 1), { 1, 1 });
    EXPECT_FALSE(a->isEqual(*b));
    b->addAttribute(FontAttributeName, Color::colorWithCalibratedRed(0, 0, 1), { 1, 1 });
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_TRUE(a->copy()->isEqual(*b));
    // Texts that compare equal must hash alike, or a lookup by hash would miss one of them.
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*AttributedString::create(QStringLiteral("abd"))));
}

TEST(AttributedString, RangeErrorsRaiseTheRangeException)
{
    auto text = MutableAttributedString::create(QStringLiteral("abc"));
    Range r;
    // An index names a character, so the length itself is already out of range. For an insertion
    // the length is a valid place, which is why the replacement below starts at 4 to be refused.
    expectRangeException([&] { text->attributesAtIndex(3); }, "index at end");
    expectRangeException([&] { text->attributesAtIndex(-1); }, "negative index");
    expectRangeException([&] { text->attribute(Bold, 1, &r, { 0, 4 }); }, "limit past end");
    expectRangeException([&] { text->addAttribute(Bold, true, { 2, 2 }); }, "add past end");
    expectRangeException([&] { text->setAttributes({}, { NotFound, 1 }); }, "NotFound location");
    expectRangeException([&] { text->replaceCharactersInRange({ 4, 0 }, QStringLiteral("x")); }, "replace past end");
    expectRangeException([&] { text->deleteCharactersInRange({ 1, -1 }); }, "negative length");
    expectRangeException([&] { text->attributedSubstringFromRange({ 1, 3 }); }, "substring past end");
    expectRangeException([&] { text->enumerateAttribute(Bold, { 0, 9 }, 0, [](const Value&, Range, bool&) {}); }, "enumerate");
    expectRangeException([&] { text->paragraphRangeForRange({ 2, 2 }); }, "paragraph");
    EXPECT_EQ(text->string(), QStringLiteral("abc")); // nothing changed
    // A null value stands for the absence of an attribute, so it cannot be added as one. Just the
    // exception type is checked here, as this is not a range error.
    EXPECT_THROW(text->addAttribute(Bold, Value(), { 0, 1 }), Exception);
}

TEST(AttributedString, Paragraphs)
{
    // CRLF counts as one separator and the paragraph separator U+2029 ends a paragraph, while the
    // line separator U+2028 does not. The third paragraph therefore runs from "c" at 5 through "d"
    // at 7.
    auto text = AttributedString::create(QString::fromUtf16(u"a\r\nb\u2029c\u2028d"));
    std::vector<Range> paragraphs;
    // Each step goes on from the end of the paragraph just found, so the ranges must follow one
    // another without gaps and none may be empty, or the loop would not advance.
    for (qint64 i = 0; i < text->length();) {
        Range p = text->paragraphRangeForRange({ i, 0 });
        paragraphs.push_back(p);
        i = p.end();
    }
    EXPECT_EQ(paragraphs, (std::vector<Range> { { 0, 3 }, { 3, 2 }, { 5, 3 } }));

    // The end includes the paragraph's separator and the contents end stops before it. In "a\r\nb"
    // the first paragraph ends at 3 and its contents at 1, and the same answer is due from index
    // 2, between the two halves of the separator.
    struct Case {
        const char16_t* text;
        Range range;
        qint64 start, end, contentsEnd;
    } cases[] = {
        { u"a\r\nb", { 2, 0 }, 0, 3, 1 }, // inside CRLF
        { u"a\r\nb", { 1, 0 }, 0, 3, 1 },
        { u"a\r\nb", { 3, 0 }, 3, 4, 4 },
        { u"a\rb\nc", { 1, 3 }, 0, 4, 3 }, // a range over two paragraphs
        { u"ab\n", { 3, 0 }, 3, 3, 3 }, // the empty paragraph after a final separator
        { u"", { 0, 0 }, 0, 0, 0 },
        { u"x\n\ny", { 2, 0 }, 2, 3, 2 },
        { u"a\r\n", { 1, 2 }, 0, 3, 1 },
    };
    for (const auto& c : cases) {
        // Starting from -1, which no case expects, shows up an output that was never written.
        qint64 start = -1, end = -1, contentsEnd = -1;
        AttributedString::create(QString::fromUtf16(c.text))->getParagraphStart(&start, &end, &contentsEnd, c.range);
        EXPECT_EQ(start, c.start) << c.range.toString().toStdString();
        EXPECT_EQ(end, c.end) << c.range.toString().toStdString();
        EXPECT_EQ(contentsEnd, c.contentsEnd) << c.range.toString().toStdString();
    }
}

TEST(AttributedString, LongParagraphsEndAtTheirSeparatorsWhereverTheyFall)
{
    // Paragraphs of lengths around multiples of the 512 characters the separator search takes at a time,
    // ended by each separator (and a CRLF whose halves fall on either side of such a multiple); each
    // paragraph ends where a character-by-character walk says.
    const char16_t separators[][3] = { u"\n", u"\r", u"\r\n", u"\u2029" };
    QString text;
    int kind = 0;
    // The separators take turns, so the paragraph of 1023 letters, the seventh, gets the CRLF.
    // Counted from that paragraph's start, its "\r" is at 1023 and its "\n" at 1024, on either
    // side of a multiple of 512.
    for (const qint64 length : { 0, 1, 510, 511, 512, 513, 1023, 1024, 1500, 3000 }) {
        text += QString(length, QLatin1Char('w'));
        text += QString::fromUtf16(separators[kind++ % 4]);
    }
    text += QString(700, QLatin1Char('t')); // a last paragraph without a separator
    auto string = AttributedString::create(text);
    // Looks at one character after another up to the separator, then steps over it: two characters
    // for a CRLF, one for any other, none when the text ends first.
    const auto walkedEnd = [&](qint64 from) {
        qint64 i = from;
        while (i < text.size() && !isParagraphSeparator(text.at(i).unicode()))
            ++i;
        if (i < text.size())
            i += text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
        return i;
    };
    int paragraphs = 0;
    for (qint64 at = 0; at < text.size(); ++paragraphs) {
        // The second look-up below starts two characters before the end, held to the paragraph's
        // start: the first paragraph is a lone separator, where end - 2 would be -1.
        const Range paragraph = string->paragraphRangeForRange({ at, 0 });
        ASSERT_EQ(paragraph.location, at);
        ASSERT_EQ(paragraph.end(), walkedEnd(at)) << "paragraph " << paragraphs;
        // From inside the paragraph too.
        EXPECT_EQ(string->paragraphRangeForRange({ std::max(at, paragraph.end() - 2), 0 }), paragraph) << "paragraph " << paragraphs;
        at = paragraph.end();
    }
    // Ten paragraphs with a separator and the one without.
    EXPECT_EQ(paragraphs, 11);
}

TEST(AttributedString, TextListRangesAndItemNumbers)
{
    auto outer = TextList::create(QStringLiteral("{decimal}."));
    auto inner = TextList::create(QStringLiteral("{lower-alpha})"));
    // Makes a style that differs from the default in its lists alone. The lists are ordered from
    // the outermost inwards, so a nested item names both.
    auto styleWith = [](TextListList lists) {
        auto style = ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        style->setTextLists(std::move(lists));
        return style->copy();
    };
    // intro / one / two / two-a / two-b / three / outro
    auto text = MutableAttributedString::create(QStringLiteral("intro\none\ntwo\ntwo-a\ntwo-b\nthree\noutro"));
    Ref<ParagraphStyle> plain = ParagraphStyle::defaultParagraphStyle();
    text->addAttribute(ParagraphStyleAttributeName, plain, { 0, text->length() });
    auto setParagraph = [&](qint64 index, Ref<ParagraphStyle> style) {
        text->addAttribute(ParagraphStyleAttributeName, style, text->paragraphRangeForRange({ index, 0 }));
    };
    // Where each paragraph starts in the string above, separators counted: "intro" takes 0 to 6,
    // "one" 6 to 10, "two" 10 to 14, and so on up to "outro" at 32.
    qint64 one = 6, two = 10, twoA = 14, twoB = 20, three = 26, outro = 32;
    for (qint64 p : { one, two, three })
        setParagraph(p, styleWith({ outer }));
    for (qint64 p : { twoA, twoB })
        setParagraph(p, styleWith({ outer, inner }));

    // The nested paragraphs carry the outer list as well, so they do not interrupt it and its
    // range runs from "one" right up to "outro". The inner list covers just the two paragraphs
    // that name it, 14 to 26.
    EXPECT_EQ(text->rangeOfTextList(*outer, two), (Range { one, outro - one }));
    EXPECT_EQ(text->rangeOfTextList(*inner, twoB + 2), (Range { twoA, three - twoA }));
    EXPECT_EQ(text->rangeOfTextList(*outer, 0).location, NotFound);
    EXPECT_EQ(text->rangeOfTextList(*inner, three).location, NotFound);

    EXPECT_EQ(text->itemNumberInTextList(*outer, one), 1);
    EXPECT_EQ(text->itemNumberInTextList(*outer, two + 1), 2);
    EXPECT_EQ(text->itemNumberInTextList(*outer, three), 3); // nested items are not counted
    EXPECT_EQ(text->itemNumberInTextList(*inner, twoB), 2);
    // A paragraph outside the list has no number, which is reported as 0.
    EXPECT_EQ(text->itemNumberInTextList(*outer, outro), 0);
    // The new start counts for text that was styled before the change: "three" is the third item,
    // so its number becomes 5 + 2 = 7.
    outer->setStartingItemNumber(5);
    EXPECT_EQ(text->itemNumberInTextList(*outer, three), 7);
    EXPECT_EQ(inner->markerForItemNumber(text->itemNumberInTextList(*inner, twoB)), QStringLiteral("b)"));
}

// A model check: random edits against a plain per-character model.
// The runs a walk gives over a random range are the clipped runs the lookups give, in order.
void expectWalkMatchesLookups(const AttributedString& text, std::mt19937& random)
{
    // Both the location and the length may reach the end of the text, so empty ranges occur, and
    // an empty text gives 0 and 0. The numbers come from the caller's generator: adding or
    // dropping a call changes the edits that follow it.
    const qint64 length = text.length();
    const qint64 location = length ? qint64(random() % (length + 1)) : 0;
    const Range range { location, length - location ? qint64(random() % (length - location + 1)) : 0 };
    std::vector<std::pair<Range, ValueDictionary>> walked, looked;
    text.forEachRun(range, [&](Range run, const ValueDictionary& attributes) { walked.push_back({ run, attributes }); });
    // A look-up gives the whole run around an index, which may reach out of the range on either
    // side, so it is clipped before comparing. The next index is the clipped end, which moves
    // forward as long as runs are not empty.
    for (qint64 i = range.location; i < range.end();) {
        Range run;
        const ValueDictionary attributes = text.attributesAtIndex(i, &run);
        const Range clipped = Range::intersection(run, range);
        looked.push_back({ clipped, attributes });
        i = clipped.end();
    }
    EXPECT_EQ(walked, looked) << "walk over " << range.location << "+" << range.length;
}

// Applies each random edit both to the attributed string and to a plain model, a string plus one
// mark per character, and compares the two from time to time. The seed is fixed, so a failure
// comes back on the next run.
TEST(AttributedString, RandomEditsMatchAPerCharacterModel)
{
    std::mt19937 random(7);
    auto text = MutableAttributedString::create();
    QString characters;
    std::vector<qint64> marks; // the Mark value of each character, -1 for none

    // Walks the runs from the start, each of which must begin exactly where the last one ended.
    // Marks must differ across every boundary, so together with the count this shows that no two
    // equal neighbours are stored apart. A failed assertion leaves this lambda, not the test.
    auto check = [&] {
        ASSERT_EQ(text->string(), characters);
        qint64 runs = 0;
        for (qint64 i = 0; i < text->length();) {
            Range run;
            ValueDictionary attributes = text->attributesAtIndex(i, &run);
            ASSERT_EQ(run.location, i);
            for (qint64 j = run.location; j < run.end(); ++j)
                ASSERT_EQ(attributes.value(Mark, qint64(-1)).toInteger(), marks[j]) << j;
            // Maximal: the neighbour differs.
            if (run.end() < text->length()) {
                ASSERT_NE(marks[run.end()], marks[run.end() - 1]);
            }
            i = run.end();
            ++runs;
        }
        ASSERT_EQ(runs, text->storedRunCount());
        ASSERT_TRUE(text->storedRunsAreConsistent());
        expectWalkMatchesLookups(*text, random);
    };

    for (int step = 0; step < 3000; ++step) {
        qint64 length = characters.size();
        qint64 location = length ? qint64(random() % (length + 1)) : 0;
        // Every other edit falls at or near the end, where appending and replacing the tail take a shorter path.
        if (step % 2)
            location = length - qint64(random() % std::min<qint64>(length + 1, 4));
        // At most 39 characters, and never past the end of the text; at the very end it is 0,
        // which makes the edit an insertion or leaves it without effect.
        qint64 span = length - location ? qint64(random() % std::min<qint64>(length - location + 1, 40)) : 0;
        qint64 value = qint64(random() % 4);
        switch (random() % 5) {
        case 0: {
            // Up to 29 copies of one letter, "a" to "d" after the mark's value. The length may be
            // 0, and then neither the string nor the model may change.
            QString inserted(int(random() % 30), QChar(u'a' + char16_t(value)));
            text->insertAttributedString(*AttributedString::create(inserted, { { Mark, value } }), location);
            characters.insert(location, inserted);
            marks.insert(marks.begin() + location, inserted.size(), value);
            break;
        }
        case 1:
            text->deleteCharactersInRange({ location, span });
            characters.remove(location, span);
            marks.erase(marks.begin() + location, marks.begin() + location + span);
            break;
        case 2:
            // One value in four removes the attribute instead of setting it, so stretches without
            // a mark, -1 in the model, keep turning up in the middle of the text.
            if (value == 3) {
                text->removeAttribute(Mark, { location, span });
                std::fill(marks.begin() + location, marks.begin() + location + span, -1);
            } else {
                text->addAttribute(Mark, value, { location, span });
                std::fill(marks.begin() + location, marks.begin() + location + span, value);
            }
            break;
        case 3: {
            // Plain replacement: the new characters take the attributes of their place.
            qint64 inherited = span ? marks[location] : location ? marks[location - 1]
                : length                                         ? marks[0]
                                                                 : -1;
            // The model works out the inherited mark before its own entries are erased: that of
            // the first replaced character, otherwise the one before, otherwise the one after, and
            // none in an empty text. With marks 1, 2 and an insertion at 1, the new characters get
            // 1.
            text->replaceCharactersInRange({ location, span }, QStringLiteral("xyz"));
            characters.replace(location, span, QStringLiteral("xyz"));
            marks.erase(marks.begin() + location, marks.begin() + location + span);
            marks.insert(marks.begin() + location, 3, inherited);
            break;
        }
        case 4: {
            // Replacement carrying its own attributes.
            const QString replacement(int(random() % 5), u'r');
            // The replacement has 0 to 4 characters, so this also covers plain deletion and, with
            // an empty span, an edit that changes nothing.
            text->replaceCharactersInRange({ location, span }, replacement, { { Mark, value } });
            characters.replace(location, span, replacement);
            marks.erase(marks.begin() + location, marks.begin() + location + span);
            marks.insert(marks.begin() + location, replacement.size(), value);
            break;
        }
        }
        if (step % 50 == 0)
            check();
    }
    // The last check inside the loop falls at step 2950, so this one covers the 49 steps after it.
    check();
}

// Enough runs for several tree levels; edits anywhere keep the structure sound and the lookups right.
TEST(AttributedString, ManyRunsStayConsistentUnderEdits)
{
    // Every three characters get a value of their own, so no neighbours can join and the count
    // stays at one run per step of the loop. Index 30001 is the middle character of run 10000,
    // which starts at 30000.
    const qint64 runs = 20000;
    auto text = MutableAttributedString::create(QString(runs * 3, u'x'));
    for (qint64 i = 0; i < runs; ++i)
        text->setAttributes({ { Mark, i } }, { i * 3, 3 });
    ASSERT_EQ(text->storedRunCount(), runs);
    ASSERT_TRUE(text->storedRunsAreConsistent());
    Range run;
    EXPECT_EQ(text->attributesAtIndex(30001, &run).value(Mark).toInteger(), 10000);
    EXPECT_EQ(run, (Range { 30000, 3 }));

    std::mt19937 random(11);
    for (int step = 0; step < 400; ++step) {
        // The remainder needs a text that still has characters; the span below is then cut off at
        // the end of the text.
        qint64 location = qint64(random() % quint64(text->length()));
        qint64 span = std::min<qint64>(qint64(random() % 2000), text->length() - location);
        // The three kinds of edit take turns: a deletion can drop hundreds of runs at once, a
        // single mark of -1 folds the covered ones into one, and an insertion adds a run marked
        // with the step's number.
        switch (step % 3) {
        case 0: text->deleteCharactersInRange({ location, span }); break;
        case 1: text->addAttribute(Mark, qint64(-1), { location, span }); break;
        case 2: text->insertAttributedString(*AttributedString::create(QString(int(span), u'y'), { { Mark, qint64(step) } }), location); break;
        }
        ASSERT_TRUE(text->storedRunsAreConsistent()) << step;
        if (step % 40 == 0)
            expectWalkMatchesLookups(*text, random); // walks across many leaves
    }
    // Removing everything leaves an empty, sound tree that grows again.
    text->deleteCharactersInRange({ 0, text->length() });
    // No characters means no runs at all, not one run of length zero. The insertion that follows
    // has to create the first run anew.
    EXPECT_EQ(text->storedRunCount(), 0);
    EXPECT_TRUE(text->storedRunsAreConsistent());
    text->replaceCharactersInRange({ 0, 0 }, QStringLiteral("again"));
    EXPECT_EQ(text->storedRunCount(), 1);
    EXPECT_TRUE(text->storedRunsAreConsistent());
    auto copy = text->mutableCopy();
    EXPECT_TRUE(copy->isEqual(*text));
}

namespace {

// A text keeping its characters and runs in another string, as a storage over a string of its own does.
class ForwardingText : public MutableAttributedString {
public:
    // The contents are shared, not copied: an edit made directly on the other string is seen
    // through this one at once.
    explicit ForwardingText(Ref<MutableAttributedString> contents)
        : m_contents(std::move(contents)) { }
    QString string() const override { return m_contents->string(); }
    qint64 length() const override { return m_contents->length(); }
    // Declaring this form hides the base class's other look-ups of the same name, including the
    // one that takes a cursor, and the declaration below brings them back.
    ValueDictionary attributesAtIndex(qint64 index, Range* effectiveRange = nullptr) const override
    {
        return m_contents->attributesAtIndex(index, effectiveRange);
    }
    using AttributedString::attributesAtIndex;

private:
    Ref<MutableAttributedString> m_contents;
};

} // namespace

// Look-ups through a cursor answer what the primitive answers: on the string's own runs as they are after
// edits between the look-ups, on a text that keeps its runs elsewhere through that text's primitive, and
// out of range with the range exception.
TEST(AttributedString, CursorLookupsAnswerAsThePrimitive)
{
    auto text = MutableAttributedString::create(QString(400, u'x'));
    // A stretch starts at every fifth character and is two to four long, so at least one character
    // without a mark follows it. At 5, for example, the length is 2 + 5 % 3 = 4, and the gap is
    // character 9.
    for (qint64 i = 0; i < 400; i += 5)
        text->addAttribute(Mark, i / 5 % 3, { i, 2 + i % 3 });
    auto forwarding = make<ForwardingText>(text);
    // The same rounds run first on the string itself and then on the forwarding text over it,
    // which starts from the string as the first pass left it.
    for (const AttributedString* reading : { static_cast<const AttributedString*>(text.ptr()), static_cast<const AttributedString*>(forwarding.ptr()) }) {
        // One cursor serves all the rounds, so whatever it remembers from before an edit must not
        // show in an answer given after it.
        RunArray::Cursor cursor;
        for (int round = 0; round < 3; ++round) {
            // The length is read anew at each step. Every round's edit puts two characters in
            // place of thirty, so the first pass sees 400, then 372, then 344 characters.
            for (qint64 i = 0; i < reading->length(); ++i) {
                Range expectedRun, run;
                // The answer without a cursor is the reference; both the attributes and the whole
                // effective range have to agree with it.
                const ValueDictionary expected = reading->attributesAtIndex(i, &expectedRun);
                EXPECT_EQ(reading->attributesAtIndex(i, &run, cursor), expected) << round << " at " << i;
                EXPECT_EQ(run, expectedRun) << round << " at " << i;
            }
            // Between the rounds the text changes under the cursor.
            text->replaceCharactersInRange({ 20, 30 }, QStringLiteral("yy"));
            text->addAttribute(Bold, true, { 100, 40 });
        }
        // The last edit has just shortened the text, so the cursor comes from look-ups in a longer
        // one, and the index must be checked against the length as it is now.
        expectRangeException([&] { reading->attributesAtIndex(reading->length(), nullptr, cursor); }, "index at end");
    }
}
