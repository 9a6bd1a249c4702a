/*
 * Checks the regular expression wrapper from compiling a pattern to matching, enumerating and
 * replacing. Two helpers carry most tests: one compiles a pattern and expects success, the other
 * reduces the matches to their ranges. Results come back as a value or an error, so tests check
 * for a value before using it. Locations and lengths are in UTF-16 units, and a search without a
 * match answers a NotFound range, not an error.
 */
#include "platform/foundation/RegularExpression.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Leaving out timeLimit gives the default limit, which the catastrophic pattern test relies on to
// end its search.
RegularExpression compile(const QString& pattern, RegularExpression::Options options = 0, int timeLimit = RegularExpression::DefaultTimeLimit)
{
    auto regex = RegularExpression::create(pattern, options, timeLimit);
    EXPECT_TRUE(regex.has_value()) << pattern.toStdString();
    return *regex;
}

// An empty range means the whole text. Only the overall range of each match is kept, so capture
// groups have to be checked on the matches themselves.
QList<Range> matchRanges(const RegularExpression& regex, const QString& text, std::optional<Range> range = {}, RegularExpression::MatchingOptions options = 0)
{
    auto matches = regex.matchesInString(text, range, options);
    EXPECT_TRUE(matches.has_value());
    QList<Range> ranges;
    for (const auto& match : *matches)
        ranges.append(match.range());
    return ranges;
}

} // namespace

TEST(RegularExpression, CatastrophicPatternStopsAtTimeLimitWithError)
{
    // The nested quantifiers let a run of 29 letters be split into groups in 2^28 ways, and the
    // final "!" keeps each of them from reaching the end. Backtracking through them is what runs
    // into the limit.
    RegularExpression regex = compile(QStringLiteral("(a+)+$"));
    QString text = QString(29, QLatin1Char('a')) + QLatin1Char('!');
    ASSERT_EQ(text.size(), 30);

    auto match = regex.firstMatchInString(text);
    ASSERT_FALSE(match.has_value());
    EXPECT_EQ(match.error().code(), RegularExpression::TimeLimitExceededErrorCode);
    // Errors while matching carry the ICU domain, whereas a pattern that does not compile is
    // reported in the Cocoa domain.
    EXPECT_EQ(match.error().domain(), IcuErrorDomain);

    // Every entry point reports it, none answers a partial result.
    EXPECT_FALSE(regex.numberOfMatchesInString(text).has_value());
    EXPECT_FALSE(regex.stringByReplacingMatchesInString(text, {}, QStringLiteral("x")).has_value());
}

TEST(RegularExpression, TimeLimitBoundsEachSearchNotTheWholeEnumeration)
{
    // Each search here takes a few steps; all of them together take far more than one tick of the
    // smallest limit, which must not make the many matches of a long ordinary text fail.
    RegularExpression regex = compile(QStringLiteral("a+"), 0, 1);
    // The "b" before each "a" keeps the letters apart, so the 400000 units hold 200000 matches of
    // one letter instead of a single long one.
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("ba");
    auto count = regex.numberOfMatchesInString(text);
    ASSERT_TRUE(count.has_value()) << qPrintable(count.error().message());
    EXPECT_EQ(*count, 200000);
    auto matches = regex.matchesInString(text);
    ASSERT_TRUE(matches.has_value());
    EXPECT_EQ(matches->size(), 200000);
}

TEST(RegularExpression, InvalidPatternIsAnError)
{
    // A broken pattern is reported by create itself, so a RegularExpression that exists has
    // already been compiled.
    auto regex = RegularExpression::create(QStringLiteral("(unclosed"));
    ASSERT_FALSE(regex.has_value());
    EXPECT_EQ(regex.error().domain(), ErrorDomain::Cocoa);
    EXPECT_EQ(regex.error().code(), RegularExpression::InvalidPatternErrorCode);
}

TEST(RegularExpression, GroupRangesInUtf16Units)
{
    // "é" precomposed is one unit, the emoji two: ranges count UTF-16 code units.
    QString text = QStringLiteral("caf\u00E9 \U0001F600 x=12 y=345");
    // Units 0 to 3 hold the word, 4 a space, 5 and 6 the emoji and 7 a space, so "x" lies at 8 and
    // "12" at 10. Counting code points would put both one lower.
    RegularExpression regex = compile(QStringLiteral("(\\w)=(\\d+)(z)?"));
    EXPECT_EQ(regex.numberOfCaptureGroups(), 3);
    auto matches = regex.matchesInString(text);
    ASSERT_TRUE(matches.has_value());
    ASSERT_EQ(matches->size(), 2);
    const TextCheckingResult& first = matches->at(0);
    EXPECT_EQ(first.range(), (Range { 8, 4 }));
    EXPECT_EQ(first.rangeAtIndex(1), (Range { 8, 1 }));
    EXPECT_EQ(first.rangeAtIndex(2), (Range { 10, 2 }));
    // The optional third group took no part in the match, and index 9 lies beyond the three
    // groups. Both answer the same NotFound range, so a caller cannot tell them apart by it.
    EXPECT_EQ(first.rangeAtIndex(3), (Range { NotFound, 0 }));
    EXPECT_EQ(first.rangeAtIndex(9), (Range { NotFound, 0 }));
    EXPECT_EQ(matches->at(1).rangeAtIndex(2), (Range { 15, 3 }));
}

TEST(RegularExpression, OptionsChangeWhatMatches)
{
    struct Case {
        const char* pattern;
        RegularExpression::Options options;
        const char* text;
        qint64 expectedMatches;
    };
    // Patterns come in pairs, without and with an option, so that the difference in the count is
    // due to the option alone. With IgnoreMetacharacters "a.b" is plain text and passes over
    // "axb".
    const Case cases[] = {
        { "abc", 0, "ABC abc", 1 },
        { "abc", RegularExpression::CaseInsensitive, "ABC abc", 2 },
        { "^x", 0, "x\nx", 1 },
        { "^x", RegularExpression::AnchorsMatchLines, "x\nx", 2 },
        { "a.b", 0, "a\nb", 0 },
        { "a.b", RegularExpression::DotMatchesLineSeparators, "a\nb", 1 },
        { "a b # comment", RegularExpression::AllowCommentsAndWhitespace, "ab", 1 },
        { "a.b", RegularExpression::IgnoreMetacharacters, "axb a.b", 1 },
    };
    for (const Case& c : cases) {
        RegularExpression regex = compile(QString::fromUtf8(c.pattern), c.options);
        auto count = regex.numberOfMatchesInString(QString::fromUtf8(c.text));
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(*count, c.expectedMatches) << c.pattern << " options " << c.options;
    }
}

TEST(RegularExpression, SearchRangeBoundsAndAnchoring)
{
    QString text = QStringLiteral("one two three");
    // The range { 5, 5 } covers "wo th", units 5 to 9. The words are cut to "wo" at 5 and "th" at
    // 8, since the search does not look past the edges to complete them.
    RegularExpression word = compile(QStringLiteral("\\w+"));
    // Only matches inside the range, cut at its edges.
    EXPECT_EQ(matchRanges(word, text, Range { 5, 5 }), (QList<Range> { { 5, 2 }, { 8, 2 } }));
    // A range past the end is clipped.
    EXPECT_EQ(matchRanges(word, text, Range { 8, 100 }), (QList<Range> { { 8, 5 } }));

    // By default the start of the range counts as a line start, so "^" matches at 4 although text
    // comes before it. WithoutAnchoringBounds takes that away, and unit 4 is not the start of the
    // text.
    RegularExpression start = compile(QStringLiteral("^t"));
    EXPECT_EQ(matchRanges(start, text, Range { 4, 9 }), (QList<Range> { { 4, 1 } }));
    EXPECT_TRUE(matchRanges(start, text, Range { 4, 9 }, RegularExpression::WithoutAnchoringBounds).isEmpty());

    // Anchored: each match must follow the previous one directly.
    RegularExpression letter = compile(QStringLiteral("[a-z]"));
    // "a" and "b" match, then the space breaks the chain and "cd" is never reached. The first
    // match must likewise begin at the start of the range, so a leading space gives none.
    EXPECT_EQ(matchRanges(letter, QStringLiteral("ab cd"), {}, RegularExpression::Anchored).size(), 2);
    EXPECT_TRUE(matchRanges(letter, QStringLiteral(" ab"), {}, RegularExpression::Anchored).isEmpty());

    auto none = word.rangeOfFirstMatchInString(QStringLiteral("   "));
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, (Range { NotFound, 0 }));
}

TEST(RegularExpression, ReplacementTemplates)
{
    struct Case {
        const char* pattern;
        const char* templ;
        const char* text;
        const char* expected;
    };
    // In a template "$0" stands for the whole match, "$1" and up for groups and "${name}" for a
    // named group. A backslash makes the "$" after it literal, so "\$1=$1" gives "$1=a".
    const Case cases[] = {
        { "(\\w+)@(\\w+)", "$2 at $1", "me@home, you@work", "home at me, work at you" },
        { "(a)", "\\$1=$1", "a", "$1=a" },
        { "(a)", "$12", "a", "a2" }, // only one group: "$1" then a literal "2"
        { "(?<name>b)", "<${name}>", "abc", "a<b>c" },
        { "x", "$0$0", "axb", "axxb" },
    };
    for (const Case& c : cases) {
        RegularExpression regex = compile(QString::fromUtf8(c.pattern));
        auto replaced = regex.stringByReplacingMatchesInString(QString::fromUtf8(c.text), {}, QString::fromUtf8(c.templ));
        ASSERT_TRUE(replaced.has_value());
        EXPECT_EQ(replaced->toStdString(), c.expected) << c.pattern << " with " << c.templ;
    }

    // Text outside the range is kept as it is.
    RegularExpression digit = compile(QStringLiteral("\\d"));
    // The range { 1, 3 } covers " 2 ", so only the middle digit is replaced. The result is still
    // the full text, not just the searched part.
    auto partly = digit.stringByReplacingMatchesInString(QStringLiteral("1 2 3"), Range { 1, 3 }, QStringLiteral("#"));
    ASSERT_TRUE(partly.has_value());
    EXPECT_EQ(*partly, QStringLiteral("1 # 3"));
}

TEST(RegularExpression, EscapedPatternAndTemplateMatchLiterally)
{
    QString literal = QStringLiteral("a.b*c (d) [e] {f} ^$ | \\ / + ? # x");
    // With this option bare spaces are ignored and "#" begins a comment, so the match succeeds
    // only if the escaping covers those as well as the usual metacharacters. The match begins at
    // 2, after the "--".
    RegularExpression regex = compile(RegularExpression::escapedPatternForString(literal), RegularExpression::AllowCommentsAndWhitespace);
    auto range = regex.rangeOfFirstMatchInString(QStringLiteral("--") + literal);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(*range, (Range { 2, literal.size() }));

    RegularExpression any = compile(QStringLiteral("x"));
    // Unescaped, "$1" would be read as a reference to a group that this pattern does not have, and
    // the backslash as an escape.
    auto replaced = any.stringByReplacingMatchesInString(QStringLiteral("x"), {}, RegularExpression::escapedTemplateForString(QStringLiteral("$1\\")));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(*replaced, QStringLiteral("$1\\"));
}

TEST(RegularExpression, EnumerationStopsAndMayReuseTheExpression)
{
    RegularExpression word = compile(QStringLiteral("\\w+"));
    QStringList seen;
    QString text = QStringLiteral("alpha beta gamma");
    // The inner search runs over the same text with the same expression. If both shared one
    // matching position, the outer enumeration would lose its place after "alpha".
    auto done = word.enumerateMatchesInString(text, {}, 0, [&](const TextCheckingResult& match, bool& stop) {
        seen.append(text.mid(match.range().location, match.range().length));
        // Using the same expression inside the callback must not disturb the outer enumeration.
        auto inner = word.numberOfMatchesInString(text);
        EXPECT_EQ(inner.value_or(-1), 3);
        // Set on the second word, the flag ends the enumeration before "gamma". Stopping early
        // still counts as success, as the check on done shows.
        stop = seen.size() == 2;
    });
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(seen, (QStringList { QStringLiteral("alpha"), QStringLiteral("beta") }));
}

TEST(RegularExpression, EmptyMatchesAdvance)
{
    // This pattern matches nothing at each position of "ab". The search has to step forward after
    // an empty match, or it would find the one at 0 forever.
    RegularExpression empty = compile(QStringLiteral("x*"));
    auto count = empty.numberOfMatchesInString(QStringLiteral("ab"));
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 3); // before a, before b, at the end
}
