/*
 * Tests how titles are capitalised, from whole strings down to the rewriting of single regex
 * groups. Two kinds of case tables feed parameterised tests of titlecaseString and
 * firstCharacterCapitalizedString, with some inputs whose length changes along with their case.
 * The ReplaceMatches tests then call replaceMatchesForRegularExpression directly with small
 * lambdas as transforms, so that the shifting of later groups, the early stop through the index
 * argument and the failure of a runaway search show up apart from the title rules.
 */
#include "QVWP/tools/Titlecase.h"
#include "platform/foundation/CaseMapping.h"

#include <gtest/gtest.h>

using namespace QVWPAdditions;
using qv::RegularExpression;

namespace {

struct TitleCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;
};

class TitlecaseString : public testing::TestWithParam<TitleCase> { };

TEST_P(TitlecaseString, FollowsTheRules)
{
    qv::Error error;
    EXPECT_EQ(titlecaseString(QString::fromUtf16(GetParam().text), &error).toStdString(), QString::fromUtf16(GetParam().expected).toStdString());
    // An error left untouched has an empty domain, so this tells a title that came back unchanged
    // by rule from one that came back because a step failed.
    EXPECT_TRUE(error.domain().isEmpty()) << qPrintable(error.message());
}

// Capitals are dropped only when the whole text is in capitals: THE LORD OF THE RINGS is rebuilt
// from lowercase, while WAR in an otherwise lowercase title stays as typed. Small words such as
// "of" stay low except at the start, at the end and after a colon.
INSTANTIATE_TEST_SUITE_P(Titlecase, TitlecaseString,
    testing::Values(
        TitleCase { "AllCapsStartsFromLowercase", u"THE LORD OF THE RINGS", u"The Lord of the Rings" },
        TitleCase { "Lowercase", u"a tale of two cities", u"A Tale of Two Cities" },
        TitleCase { "MixedCaseKeepsUntouchedCapitals", u"the WAR of the worlds", u"The WAR of the Worlds" },
        TitleCase { "SmallWordAtTheEnd", u"what it is for", u"What It Is For" },
        TitleCase { "SmallWordAfterColon", u"part one: the beginning", u"Part One: The Beginning" },
        TitleCase { "AddressesAndInnerCapitals", u"iPhone notes from example.com", u"iPhone Notes From example.com" },
        TitleCase { "HyphenatedCompounds", u"an in-depth look at built-in tools", u"An In-Depth Look at Built-In Tools" },
        TitleCase { "QuotesAndMarksStay", u"“the end” of *it*", u"“The End” of *It*" },
        TitleCase { "NumbersStay", u"the 3d printer of 1st class", u"The 3d Printer of 1st Class" },
        TitleCase { "NoLetters", u"1984 -- 2001", u"1984 -- 2001" },
        TitleCase { "Empty", u"", u"" }),
    [](const auto& info) { return std::string(info.param.name); });

// Case mappings that change the length: later words must still be handled in the right place.
INSTANTIATE_TEST_SUITE_P(TitlecaseLengthChanges, TitlecaseString,
    testing::Values(
        TitleCase { "SharpSAtWordStart", u"ßtraße of the world", u"SStraße of the World" },
        TitleCase { "LigaturesGrowOneUnitEach", u"ﬁsh and ﬂour of the sea", u"FIsh and FLour of the Sea" },
        TitleCase { "DottedCapitalILowercasesToTwoUnits", u"İSTANBUL OF THE WORLD", u"I\u0307stanbul of the World" },
        TitleCase { "CombiningAccentStaysWithItsLetter", u"e\u0301cole of the arts", u"E\u0301cole of the Arts" }),
    [](const auto& info) { return std::string(info.param.name); });

struct CapitalCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;
};

class FirstCharacterCapitalized : public testing::TestWithParam<CapitalCase> { };

TEST_P(FirstCharacterCapitalized, UppercasesOnlyTheFirstComposedCharacter)
{
    EXPECT_EQ(firstCharacterCapitalizedString(QString::fromUtf16(GetParam().text)).toStdString(), QString::fromUtf16(GetParam().expected).toStdString());
}

// A first character may span several UTF-16 units: the letter with its combining accent, or the
// surrogate pair U+10428, which must become U+10400 as a whole. Uppercasing only the first unit
// would leave the pair unchanged.
INSTANTIATE_TEST_SUITE_P(Titlecase, FirstCharacterCapitalized,
    testing::Values(
        CapitalCase { "Empty", u"", u"" },
        CapitalCase { "RestUnchanged", u"hello wORLD", u"Hello wORLD" },
        CapitalCase { "CombiningAccentKept", u"e\u0301te\u0301", u"E\u0301te\u0301" },
        CapitalCase { "SharpSBecomesTwoLetters", u"ßa", u"SSa" },
        CapitalCase { "SurrogatePair", u"\U00010428x", u"\U00010400x" },
        CapitalCase { "NotALetter", u"1abc", u"1abc" }),
    [](const auto& info) { return std::string(info.param.name); });

// The result is dereferenced whatever the check says, so a pattern passed here has to be valid.
RegularExpression compile(const char* pattern)
{
    auto regex = RegularExpression::create(QString::fromUtf8(pattern));
    EXPECT_TRUE(regex) << qPrintable(regex.error().message());
    return *regex;
}

// Leaves the index argument alone, so the groups after it in the same match are still handled.
const TitlecaseTransform upper = [](const QString& text, qsizetype&) { return qv::CaseMapping::uppercase(text); };

TEST(ReplaceMatches, LengthChangesMoveTheGroupsThatFollow)
{
    // Each ß grows to SS and each letter is doubled, so a match adds two units. The second match
    // starts at 3 in the original text but at 5 once the first has been rewritten as "SSaa ".
    QString text = QStringLiteral("ßa ßb ßc");
    QStringList seen;
    const TitlecaseTransform record = [&seen](const QString& group, qsizetype&) {
        seen.append(group);
        return group + group;
    };
    ASSERT_TRUE(replaceMatchesForRegularExpression(text, compile("(ß)(\\w)"), { { 1, upper }, { 2, record } }));
    // The recorded groups prove that the second group is read at its shifted place; read at its
    // old offset it would give the second S of the new text.
    EXPECT_EQ(seen, (QStringList { "a", "b", "c" }));
    EXPECT_EQ(text, "SSaa SSbb SScc");
}

TEST(ReplaceMatches, ShrinkingTransformsMoveTheGroupsThatFollow)
{
    // Here the shift is negative: "xxx" becomes "y", so the letter found at offset 3 has moved to
    // 1 when its own transform runs.
    QString text = QStringLiteral("xxxa xxxb");
    const TitlecaseTransform shorten = [](const QString&, qsizetype&) { return QStringLiteral("y"); };
    ASSERT_TRUE(replaceMatchesForRegularExpression(text, compile("(x+)(\\w)"), { { 1, shorten }, { 2, upper } }));
    EXPECT_EQ(text, "yA yB");
}

TEST(ReplaceMatches, TransformSettingSixEndsTheMatch)
{
    QString text = QStringLiteral("ab ab");
    const TitlecaseTransform upperAndStop = [](const QString& group, qsizetype& index) {
        // Setting the index to 6 skips the groups left in this match, so each b stays low, yet the
        // search goes on and the second "ab" is changed too.
        index = 6;
        return qv::CaseMapping::uppercase(group);
    };
    ASSERT_TRUE(replaceMatchesForRegularExpression(text, compile("(a)(b)"), { { 1, upperAndStop }, { 2, upper } }));
    EXPECT_EQ(text, "Ab Ab");
}

TEST(ReplaceMatches, GroupsThatTookNoPartAreNotTransformed)
{
    QString text = QStringLiteral("a b");
    int calls = 0;
    const TitlecaseTransform count = [&calls](const QString& group, qsizetype&) {
        ++calls;
        return group;
    };
    // Only group 3 has a transform, and neither "a" nor "b" is matched by that branch, so the
    // counter must stay at zero.
    ASSERT_TRUE(replaceMatchesForRegularExpression(text, compile("(a)|(b)|(c)"), { { 3, count } }));
    EXPECT_EQ(calls, 0);
}

TEST(ReplaceMatches, RunawayExpressionFailsAndLeavesTheText)
{
    // Nested quantifiers backtrack exponentially on a near miss; the time limit ends the search.
    QString text = QString(40, u'a') + u'b';
    const QString before = text;
    // The final b rules out a match, but forty letters can be split between the two quantifiers in
    // 2^39 ways before that is certain.
    const auto done = replaceMatchesForRegularExpression(text, compile("^(a+)+$"), { { 1, upper } });
    EXPECT_FALSE(done);
    EXPECT_EQ(text, before);
}

} // namespace
