/*
 * Checks how regular expressions are read from a text of named definitions, compiled and used.
 * Parsing finds each "name = {" block and puts the bodies of other definitions in place of $name
 * references; a manager then compiles the bodies whose names are among its properties. The first
 * tests call the parser directly, the middle ones use a small derived manager, and the last ones
 * run the shared Markdown and title case managers on their own resources. A broken definition
 * matters only if it belongs to a property, where it stops construction with an exception.
 */
#include "QVWP/tools/IARegularExpressionManager.h"
#include "QVWP/tools/IATitlecaseRegularExpressionManager.h"
#include "QVWP/tools/QXSimpleMarkdownExpressionManager.h"

#include <gtest/gtest.h>

using qv::RegularExpression;

namespace {

// Runs the parser alone, with no options and without compiling, so bodies are compared as text and
// need not be valid patterns.
QMap<QString, QString> parse(const QString& definitions)
{
    return IARegularExpressionManager::dictionaryWithRegularExpressionString(definitions, 0);
}

// The texts are UTF-16 literals because the parameters are built as static data; the test turns
// them into strings.
struct ParseCase {
    const char* name;
    const char16_t* definitions;
    QMap<QString, QString> expected;
};

class DefinitionParsing : public testing::TestWithParam<ParseCase> { };

TEST_P(DefinitionParsing, FindsTheDefinitionsAndTheirBodies)
{
    EXPECT_EQ(parse(QString::fromUtf16(GetParam().definitions)), GetParam().expected);
}

// A definition needs a name of more than two letters at the very start of a line, and it ends at
// the first line that starts with its closing brace. An indented brace is part of the body, so
// "x\n }\ny" is kept whole. A body of one line keeps its blanks, while a longer one is trimmed at
// its outer ends only: " \tx\n  y \t" becomes "x\n  y", with the indent of the second line intact.
INSTANTIATE_TEST_SUITE_P(IARegularExpressionManager, DefinitionParsing,
    testing::Values(
        ParseCase { "ThreeLineDefinition", u"abc = {\nx+\n}", { { "abc", "x+" } } },
        ParseCase { "BlanksAroundEqualsAreOptional", u"abc={\nx+\n}\ndef= {\ny\n}", { { "abc", "x+" }, { "def", "y" } } },
        ParseCase { "TwoLetterNameIsIgnored", u"ab = {\nx+\n}", {} },
        ParseCase { "NameMustStartTheLine", u" abc = {\nx+\n}", {} },
        ParseCase { "IndentedBraceDoesNotClose", u"abc = {\nx\n }\ny\n}", { { "abc", "x\n }\ny" } } },
        ParseCase { "UnclosedDefinitionIsIgnored", u"abc = {\nx\n }", {} },
        ParseCase { "OneLineBodyIsTakenUnchanged", u"abc = {\n  x \t\n}", { { "abc", "  x \t" } } },
        ParseCase { "MultiLineBodyLosesOuterBlanksAndTabs", u"abc = {\n \tx\n  y \t\n}", { { "abc", "x\n  y" } } },
        ParseCase { "TextOutsideDefinitionsIsIgnored", u"Notes = on top\nabc = {\nx\n}\nmore notes\n", { { "abc", "x" } } },
        ParseCase { "LaterDefinitionWins", u"abc = {\n1\n}\nabc = {\n2\n}", { { "abc", "2" } } },
        ParseCase { "BodyEndsAtTheFirstLoneBrace", u"abc = {\nx\n}\ny\n}", { { "abc", "x" } } }),
    [](const auto& info) { return std::string(info.param.name); });

struct ReferenceCase {
    const char* name;
    const char16_t* body;
    const char16_t* resolved;
};

class ReferenceResolution : public testing::TestWithParam<ReferenceCase> { };

TEST_P(ReferenceResolution, ReplacesReferencesThatStandAlone)
{
    // The case's body is placed in abc, next to a fixed definition it can refer to. The name sub
    // has three letters because a shorter one would not be read as a definition.
    const QString definitions = QStringLiteral("sub = {\n[a-z]+\n}\nabc = {\n%1\n}").arg(QString::fromUtf16(GetParam().body));
    const auto bodies = parse(definitions);
    EXPECT_EQ(bodies.value("abc"), QString::fromUtf16(GetParam().resolved));
    // The definition referred to must come through unchanged, whatever abc does with it.
    EXPECT_EQ(bodies.value("sub"), "[a-z]+");
}

// A reference counts only when it stands free: a line edge, a blank or an opening parenthesis
// before it, and a line edge, a blank or a closing parenthesis after it. In "(?:$sub)" a colon
// comes before it, so the text stays as it is; a blank after the colon is the way to write it. A
// name without a definition also stays, and so does a lone $, which keeps its meaning as an
// anchor.
INSTANTIATE_TEST_SUITE_P(IARegularExpressionManager, ReferenceResolution,
    testing::Values(
        ReferenceCase { "WholeLine", u"$sub", u"[a-z]+" },
        ReferenceCase { "InsideGroupWithBlanks", u"( $sub )", u"( [a-z]+ )" },
        ReferenceCase { "RightAfterParenthesis", u"($sub)", u"([a-z]+)" },
        ReferenceCase { "EveryOccurrence", u"$sub - $sub\n$sub", u"[a-z]+ - [a-z]+\n[a-z]+" },
        ReferenceCase { "AfterNonCapturingOpener", u"(?:$sub)", u"(?:$sub)" },
        ReferenceCase { "FollowedByParenthesis", u"$sub(x)", u"$sub(x)" },
        ReferenceCase { "InsideAWord", u"a$sub", u"a$sub" },
        ReferenceCase { "UndefinedNameStays", u"$nothing", u"$nothing" },
        ReferenceCase { "EndAnchorIsNoReference", u"x $", u"x $" }),
    [](const auto& info) { return std::string(info.param.name); });

// A manager with two properties, as the derived managers have.
class TwoPropertyManager : public IARegularExpressionManager {
public:
    // The list of names decides what the base compiles: only abc and def become expressions, and
    // other definitions can serve only as references.
    TwoPropertyManager(const QString& definitions, RegularExpression::Options options)
        : IARegularExpressionManager(definitions, options, { "abc", "def" })
    {
    }
};

// Gives false both when the search fails and when it finds nothing. The expression is dereferenced
// unchecked, so callers assert first that it exists.
bool matches(const IARegularExpressionManager::Expression& expression, const QString& text)
{
    auto found = expression->matchesInString(text);
    return found && !found->isEmpty();
}

TEST(IARegularExpressionManager, CompilesOnlyItsPropertiesWithCommentsAllowed)
{
    // The options are 0, so the manager itself must turn on the mode that ignores blanks and
    // comments: "x y" matches "xy" but not "x y". def uses digit before it is defined, so
    // references are resolved after all definitions are read, giving "^ [0-9] $". The last $ stays
    // an anchor.
    const TwoPropertyManager manager(QStringLiteral("abc = {\nx y   # blanks and comments are ignored\n}\n"
                                                    "def = {\n^ $digit $\n}\n"
                                                    "digit = {\n[0-9]\n}\n"
                                                    "broken = {\n(unclosed\n}\n"),
        0);
    ASSERT_TRUE(manager.expressionForKey("abc"));
    EXPECT_TRUE(matches(manager.expressionForKey("abc"), "xy"));
    EXPECT_FALSE(matches(manager.expressionForKey("abc"), "x y"));
    ASSERT_TRUE(manager.expressionForKey("def"));
    EXPECT_TRUE(matches(manager.expressionForKey("def"), "7"));
    EXPECT_FALSE(matches(manager.expressionForKey("def"), "a"));
    // Definitions that only serve as references are not kept, broken or not.
    EXPECT_FALSE(manager.expressionForKey("digit"));
    // An unclosed group would throw if it were compiled, so getting this far already shows that it
    // wasn't.
    EXPECT_FALSE(manager.expressionForKey("broken"));
}

TEST(IARegularExpressionManager, AddsItsOptionsToEveryPattern)
{
    const TwoPropertyManager plain(QStringLiteral("abc = {\nx\n}"), 0);
    // Same definition, with only the option changed, so the different result for "X" can come from
    // nothing else.
    const TwoPropertyManager caseless(QStringLiteral("abc = {\nx\n}"), RegularExpression::CaseInsensitive);
    EXPECT_FALSE(matches(plain.expressionForKey("abc"), "X"));
    EXPECT_TRUE(matches(caseless.expressionForKey("abc"), "X"));
}

TEST(IARegularExpressionManager, MissingDefinitionLeavesThePropertyEmpty)
{
    const TwoPropertyManager manager(QStringLiteral("abc = {\nx\n}"), 0);
    EXPECT_TRUE(manager.expressionForKey("abc"));
    // A missing definition is not an error: construction succeeds and the key gives an empty
    // expression, which users must check before matching. Only a definition that is present but
    // broken throws.
    EXPECT_FALSE(manager.expressionForKey("def"));
}

TEST(IARegularExpressionManager, DefinitionThatDoesNotCompileStopsTheManager)
{
    try {
        // The exception comes out of the constructor, so no half-filled manager is left behind.
        TwoPropertyManager manager(QStringLiteral("abc = {\n(unclosed\n}"), 0);
        FAIL() << "a broken definition made a manager";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), qv::ExceptionName::InternalInconsistency);
        // The reason names the property at fault. What follows it is left open, since that text
        // comes from the regular expression engine.
        EXPECT_TRUE(exception.reason().startsWith("Error in regular expression abc: ")) << qPrintable(exception.reason());
        EXPECT_TRUE(exception.reason().endsWith(".")) << qPrintable(exception.reason());
    }
}

TEST(IARegularExpressionManager, BaseManagerCompilesNothing)
{
    // The base class passes no property names, so even this broken pattern is never compiled and
    // nothing is thrown.
    const IARegularExpressionManager manager(QStringLiteral("abc = {\n(unclosed\n}"), 0);
    EXPECT_TRUE(manager.propertyNames().isEmpty());
    EXPECT_FALSE(manager.expressionForKey("abc"));
}

TEST(IARegularExpressionManager, SharedManagersLoadEveryPropertyFromTheirResources)
{
    const auto markdown = QXSimpleMarkdownExpressionManager::sharedManager();
    ASSERT_TRUE(markdown);
    // A second call must give the same manager, not an equal one loaded again.
    EXPECT_EQ(markdown, QXSimpleMarkdownExpressionManager::sharedManager());
    for (const QString& name : markdown->propertyNames())
        EXPECT_TRUE(markdown->expressionForKey(name)) << qPrintable(name);
    // Callers pick groups by number, as emphasised() does with group 2, so a group added to or
    // removed from the resource would break them without any compile error.
    EXPECT_EQ(markdown->boldExpression()->numberOfCaptureGroups(), 2);
    EXPECT_EQ(markdown->italicExpression()->numberOfCaptureGroups(), 2);

    const auto titlecase = IATitlecaseRegularExpressionManager::sharedManager();
    ASSERT_TRUE(titlecase);
    EXPECT_EQ(titlecase, IATitlecaseRegularExpressionManager::sharedManager());
    for (const QString& name : titlecase->propertyNames())
        EXPECT_TRUE(titlecase->expressionForKey(name)) << qPrintable(name);
    EXPECT_EQ(titlecase->titlecaseExpression()->numberOfCaptureGroups(), 6);
}

struct EmphasisCase {
    const char* name;
    const char16_t* text;
    const char16_t* bold; // group 2 of each bold match, joined by "|"
    const char16_t* italic; // the same for italic
};

class MarkdownEmphasis : public testing::TestWithParam<EmphasisCase> { };

// Joins group 2 of each match, the text between the markers. No match gives an empty string, which
// is how the cases write "nothing found". A failed search is reported but then treated as empty,
// so the test goes on without reading a missing result.
QString emphasised(const IARegularExpressionManager::Expression& expression, const QString& text)
{
    QStringList found;
    const auto matches = expression->matchesInString(text);
    EXPECT_TRUE(matches);
    for (const auto& match : matches.value_or(QList<qv::TextCheckingResult> {}))
        found.append(text.sliced(match.rangeAtIndex(2).location, match.rangeAtIndex(2).length));
    return found.join(u'|');
}

// Both expressions run over the same text, so each case also checks that neither takes the other's
// markers: "**two words** here" must give nothing for italic.
TEST_P(MarkdownEmphasis, BoldAndItalicExpressionsFindTheEmphasisedText)
{
    const auto markdown = QXSimpleMarkdownExpressionManager::sharedManager();
    ASSERT_TRUE(markdown);
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(emphasised(markdown->boldExpression(), text), QString::fromUtf16(GetParam().bold));
    EXPECT_EQ(emphasised(markdown->italicExpression(), text), QString::fromUtf16(GetParam().italic));
}

// The cases that find nothing hold the limits: markers must touch the text they enclose, enclose
// something, match in kind, stay on one line and not stand inside a word. Thus snake_case_name is
// left alone although it has two underscores.
INSTANTIATE_TEST_SUITE_P(QXSimpleMarkdownExpressionManager, MarkdownEmphasis,
    testing::Values(
        EmphasisCase { "BoldAndItalicPairs", u"a **bold** and *slanted* word", u"bold", u"slanted" },
        EmphasisCase { "Underscores", u"__strong__ _soft_", u"strong", u"soft" },
        EmphasisCase { "SeveralWords", u"**two words** here", u"two words", u"" },
        EmphasisCase { "MarkersMustHugTheText", u"a * b * c ** d **", u"", u"" },
        EmphasisCase { "EmptyPairIsNoEmphasis", u"**** and __ __", u"", u"" },
        EmphasisCase { "UnderscoresInsideWords", u"snake_case_name", u"", u"" },
        EmphasisCase { "NoEmphasisAcrossLines", u"*one\ntwo*", u"", u"" },
        EmphasisCase { "MixedMarkersDoNotPair", u"**a__ *b_", u"", u"" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QXSimpleMarkdownExpressionManager, HeaderExpressionFindsLevelAndTextOnEachLine)
{
    const auto markdown = QXSimpleMarkdownExpressionManager::sharedManager();
    ASSERT_TRUE(markdown);
    // Two of the four lines are headers: "body" has no mark, and "#nope" lacks the blank after it.
    // The closing marks of the third line belong to neither group, so its text is "Three" alone.
    const QString text = QStringLiteral("# One\nbody\n### Three ###\n#nope");
    const auto found = markdown->headerExpression()->matchesInString(text);
    ASSERT_TRUE(found);
    // Asserted, as the checks below index both matches.
    ASSERT_EQ(found->size(), 2);
    EXPECT_EQ(text.sliced((*found)[0].rangeAtIndex(1).location, (*found)[0].rangeAtIndex(1).length), "#");
    EXPECT_EQ(text.sliced((*found)[0].rangeAtIndex(2).location, (*found)[0].rangeAtIndex(2).length), "One");
    EXPECT_EQ(text.sliced((*found)[1].rangeAtIndex(1).location, (*found)[1].rangeAtIndex(1).length), "###");
    EXPECT_EQ(text.sliced((*found)[1].rangeAtIndex(2).location, (*found)[1].rangeAtIndex(2).length), "Three");
}

} // namespace
