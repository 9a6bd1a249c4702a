/*
 * Runs the text tool actions by name through the Actions helper and checks both the text they edit
 * and the value they answer. The input is a dictionary made by textDictionary around a text
 * storage, given alone or inside an array, with a range added under QVActionRangeKey when a
 * selection matters. The actions change the storage in place, so the tests that check text keep
 * their own reference to it and read the string back from there rather than from the result.
 */
#include "ActionsTestSupport.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

using actionstest::Actions;
using actionstest::storageOf;
using actionstest::textDictionary;

namespace {

qv::Ref<qv::TextStorage> storage(const QString& text)
{
    return qv::make<qv::TextStorage>(text);
}

// Sets each mode as an option, runs the action on a fresh storage and returns that storage's
// string afterwards. The check inside is an EXPECT, so a bad result is reported and the caller
// still gets a string to compare.
QString runTypography(Actions& actions, const QString& text, const qv::ValueDictionary& modes)
{
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ChangeTypography"));
    // Only the modes given are set; the others keep the action's own starting value. The "all off"
    // case relies on this: it leaves ellipsisMode out and expects its three dots to stay.
    for (auto it = modes.begin(); it != modes.end(); ++it)
        action->setOption(it.key(), it.value());
    auto text_ = storage(text);
    qv::ValueDictionary entry = textDictionary(text_);
    entry.insert(QVActionRangeKey, qv::Range { 0, 1 }); // a selection: the typography works on the whole text anyway
    std::optional<qv::Value> result = action->runWithInput(qv::ValueArray { entry }, nullptr);
    // The optional is tested before it is dereferenced, so a run without a result fails here
    // instead of reading an empty optional.
    EXPECT_TRUE(result && result->toArray().size() == 1);
    return text_->string();
}

TEST(TextToolActionsTests, TypographyModesConvertTheWholeText)
{
    Actions actions;
    struct Case {
        const char* name;
        QString text;
        qv::ValueDictionary modes;
        QString expected;
    };
    const QString emDash(QChar(0x2014));
    const QString ellipsis(QChar(0x2026));
    // In these cases mode 1 converts to the typographic character, 2 converts back, and 0 or an
    // unlisted number such as 5 changes nothing. Matching starts from the left: a---b gives the
    // dash and one leftover hyphen, and x.... gives the ellipsis and one leftover dot.
    const Case cases[] = {
        { "all off", QStringLiteral("a -- b... \"c\""), { { QStringLiteral("quoteMode"), 0 }, { QStringLiteral("emDashMode"), 0 } }, QStringLiteral("a -- b... \"c\"") },
        { "three hyphens", QStringLiteral("a---b"), { { QStringLiteral("emDashMode"), 1 } }, QStringLiteral("a") + emDash + QStringLiteral("-b") },
        { "four dots", QStringLiteral("x...."), { { QStringLiteral("ellipsisMode"), 1 } }, QStringLiteral("x") + ellipsis + QStringLiteral(".") },
        { "dash back", QStringLiteral("a") + emDash + QStringLiteral("b"), { { QStringLiteral("emDashMode"), 2 } }, QStringLiteral("a--b") },
        { "ellipsis back", ellipsis, { { QStringLiteral("ellipsisMode"), 2 } }, QStringLiteral("...") },
        { "smart quotes", QStringLiteral("say \"hi\""), { { QStringLiteral("quoteMode"), 1 } }, QStringLiteral("say \u201Chi\u201D") },
        { "straight quotes", QStringLiteral("\u201Chi\u201D"), { { QStringLiteral("quoteMode"), 2 } }, QStringLiteral("\"hi\"") },
        { "unknown mode is none", QStringLiteral("a--b"), { { QStringLiteral("emDashMode"), 5 } }, QStringLiteral("a--b") },
        { "every conversion at once", QStringLiteral("\"a\" -- b..."), { { QStringLiteral("quoteMode"), 1 }, { QStringLiteral("emDashMode"), 1 }, { QStringLiteral("ellipsisMode"), 1 } },
            QStringLiteral("\u201Ca\u201D ") + emDash + QStringLiteral(" b") + ellipsis },
    };
    for (const Case& test : cases)
        EXPECT_EQ(runTypography(actions, test.text, test.modes), test.expected) << test.name;
}

// The three runs share one storage, so each expectation builds on the text the run before left
// behind, and the steps cannot be reordered.
TEST(TextToolActionsTests, OneCallToolsWorkOnTheSelectionOnly)
{
    Actions actions;
    auto text = storage(QStringLiteral("\"one\" \"two\""));
    qv::ValueDictionary entry = textDictionary(text);
    // Five characters cover the first word with both its quotes; the pair around the second word
    // lies outside and has to stay straight.
    entry.insert(QVActionRangeKey, qv::Range { 0, 5 });
    ASSERT_TRUE(actions.make(QStringLiteral("ConvertToSmartQuotes"))->runWithInput(entry, nullptr));
    EXPECT_EQ(text->string(), QStringLiteral("\u201Cone\u201D \"two\""));
    // Without a range the whole text.
    ASSERT_TRUE(actions.make(QStringLiteral("ConvertToSmartQuotes"))->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr));
    // The first pair was already curly when this run reached it, so this also checks that
    // converted quotes are left alone.
    EXPECT_EQ(text->string(), QStringLiteral("\u201Cone\u201D \u201Ctwo\u201D"));
    ASSERT_TRUE(actions.make(QStringLiteral("ConvertToStraightQuotes"))->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr));
    EXPECT_EQ(text->string(), QStringLiteral("\"one\" \"two\""));
}

TEST(TextToolActionsTests, WhatEachToolAnswers)
{
    Actions actions;
    // Leading-tab tools answer the dictionaries they processed; the others their input, strings and all.
    const struct {
        const char* name;
        // Size of the array expected back for an input of one dictionary and one plain string: 1
        // when the string is dropped, 2 when it is passed through.
        qsizetype answered;
    } tools[] = {
        { "AddLeadingTabs", 1 },
        { "RemoveLeadingTabs", 1 },
        { "ConvertToSmartQuotes", 2 },
        { "ConvertToStraightQuotes", 2 },
        { "ConvertUnderliningToItalics", 2 },
        { "ConvertItalicsToUnderline", 2 },
        { "ChangeTypography", 2 },
    };
    for (const auto& tool : tools) {
        // A new storage for each tool, so that no tool sees the edits of the one before it.
        const qv::ValueDictionary entry = textDictionary(storage(QStringLiteral("Text")));
        std::optional<qv::Value> result = actions.make(QString::fromLatin1(tool.name))->runWithInput(qv::ValueArray { entry, QStringLiteral("x") }, nullptr);
        // Has to be an ASSERT, since the lines below dereference the result.
        ASSERT_TRUE(result) << tool.name;
        EXPECT_EQ(result->toArray().size(), tool.answered) << tool.name;
        EXPECT_EQ(result->toArray().first(), qv::Value(entry)) << tool.name;
        // A single dictionary comes back inside an array of one.
        std::optional<qv::Value> single = actions.make(QString::fromLatin1(tool.name))->runWithInput(entry, nullptr);
        ASSERT_TRUE(single && single->kind() == qv::Value::Kind::Array) << tool.name;
        EXPECT_EQ(single->toArray().size(), 1) << tool.name;
        // Nothing in, nothing out.
        EXPECT_TRUE(actions.make(QString::fromLatin1(tool.name))->runWithInput(qv::ValueArray {}, nullptr)->toArray().isEmpty()) << tool.name;
    }
}

TEST(TextToolActionsTests, LeadingTabsComeAndGo)
{
    Actions actions;
    auto text = qv::make<qv::TextStorage>(QStringLiteral("\tOne\n\tTwo"), qv::ValueDictionary { { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()) } });
    ASSERT_TRUE(actions.make(QStringLiteral("RemoveLeadingTabs"))->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr));
    // The tab after the line break is gone too, so the tool handles every paragraph and not just
    // the start of the text.
    EXPECT_EQ(text->string(), QStringLiteral("One\nTwo"));
    // Works on the tabless text from the step above; getting the starting string back shows that
    // the two tools undo each other here.
    ASSERT_TRUE(actions.make(QStringLiteral("AddLeadingTabs"))->runWithInput(qv::ValueArray { textDictionary(text) }, nullptr));
    EXPECT_EQ(text->string(), QStringLiteral("\tOne\n\tTwo"));
}

TEST(TextToolActionsTests, UnderliningBecomesItalicInTheSelection)
{
    Actions actions;
    auto text = storage(QStringLiteral("under rest"));
    text->addAttribute(qv::UnderlineStyleAttributeName, 1, { 0, 10 });
    qv::ValueDictionary entry = textDictionary(text);
    // Selects "under", while the underline set above runs over all ten characters.
    entry.insert(QVActionRangeKey, qv::Range { 0, 5 });
    ASSERT_TRUE(actions.make(QStringLiteral("ConvertUnderliningToItalics"))->runWithInput(entry, nullptr));
    EXPECT_EQ(text->attribute(qv::UnderlineStyleAttributeName, 0).toInteger(), 0);
    // Index 7 is in "rest", outside the selection, so its underline must survive.
    EXPECT_EQ(text->attribute(qv::UnderlineStyleAttributeName, 7).toInteger(), 1);
}

} // namespace
