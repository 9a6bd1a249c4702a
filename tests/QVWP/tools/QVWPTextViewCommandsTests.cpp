/*
 * Checks that each command picks the right range from the view and hands it to its tool, with the
 * text changed through the view's change protocol. Every test builds a storage, wraps it in a
 * TestTextView, sets userChangeRange and calls a command; the results are then read from the
 * storage and from the view's log. An empty selection stands for the whole text. Views without a
 * storage, or that refuse changes, must leave everything as it was.
 */
#include "QVWP/tools/QVWPTextViewCommands.h"

#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

using namespace QVWPAdditions;

namespace {

using Command = void (*)(QVTextViewInterface&, const qv::Object*);

// The paragraph style matters to the tab commands: the tool leaves text without one alone. The
// indent of 28 gives addLeadingTabs something to move into a tab stop.
qv::Ref<qv::TextStorage> commandBodyText(const QString& text)
{
    auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    style->setTabStops({});
    style->setFirstLineHeadIndent(28);
    return qv::TextStorage::create(text, { { qv::ParagraphStyleAttributeName, style->copy() }, { qv::FontAttributeName, qv::Font::userFontOfSize(12) } });
}

// Each command over a selection of the second paragraph, and with an empty selection over the whole text.
TEST(QVWPTextViewCommands, RunTheirToolOnTheSelectionOrTheWholeText)
{
    struct Case {
        const char* name;
        Command command;
        QString text;
        QString selected;
        QString whole;
    };
    const Case cases[] = {
        { "smart quotes", &convertToSmartQuotes, QStringLiteral("\"a\"\n\"b\""), QStringLiteral("\"a\"\n“b”"), QStringLiteral("“a”\n“b”") },
        { "straight quotes", &convertToStraightQuotes, QStringLiteral("“a”\n‘b’"), QStringLiteral("“a”\n'b'"), QStringLiteral("\"a\"\n'b'") },
        { "markdown", &convertMarkdownToBoldAndItalics, QStringLiteral("*a*\n**b**"), QStringLiteral("*a*\nb"), QStringLiteral("a\nb") },
        { "add tabs", &addLeadingTabs, QStringLiteral("a\nb"), QStringLiteral("a\n\tb"), QStringLiteral("\ta\n\tb") },
        { "remove tabs", &removeLeadingTabs, QStringLiteral("\ta\n\tb"), QStringLiteral("\ta\nb"), QStringLiteral("a\nb") },
    };
    for (const Case& c : cases) {
        auto storage = commandBodyText(c.text);
        TestTextView view(storage);
        const qint64 second = c.text.indexOf(QLatin1Char('\n')) + 1;
        view.userChangeRange = { second, storage->length() - second };
        // A function pointer carries no default arguments, so the table has to pass the second
        // argument itself.
        c.command(view, nullptr);
        EXPECT_EQ(storage->string(), c.selected) << c.name;
        EXPECT_TRUE(view.log.contains(QStringLiteral("did change"))) << c.name; // through the change protocol

        auto whole = commandBodyText(c.text);
        TestTextView wholeView(whole);
        // The caret sits at 1, not at 0, so a command that took this range literally would change
        // nothing.
        wholeView.userChangeRange = { 1, 0 };
        c.command(wholeView, nullptr);
        EXPECT_EQ(whole->string(), c.whole) << c.name;
    }
}

TEST(QVWPTextViewCommands, ConvertItalicsAndUnderline)
{
    auto& fonts = qv::FontManager::sharedFontManager();
    auto storage = commandBodyText(QStringLiteral("ab"));
    storage->addAttribute(qv::FontAttributeName, fonts.convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Italic), { 0, 2 });
    TestTextView view(storage);
    // The italic run covers both letters but the selection just the second, so the command has to
    // split the run at 1.
    view.userChangeRange = { 1, 1 };
    convertItalicsToUnderline(view);
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 0).isNull());
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 1).toInteger(), qv::UnderlineStyle::Single);

    // With nothing selected, the first letter, still italic, is converted too. Going back must
    // then restore both letters, whichever call underlined them.
    view.userChangeRange = { 0, 0 };
    convertItalicsToUnderline(view);
    convertUnderlineToItalics(view);
    for (qint64 index : { 0, 1 }) {
        EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, index).isNull()) << index;
        EXPECT_TRUE(fonts.traitsOfFont(*storage->attribute(qv::FontAttributeName, index).object<qv::Font>()) & qv::FontTrait::Italic) << index;
    }
}

TEST(QVWPTextViewCommands, AViewWithoutTextOrThatRefusesIsLeftAlone)
{
    TestTextView empty(nullptr);
    convertToSmartQuotes(empty);
    addLeadingTabs(empty);
    EXPECT_TRUE(empty.log.isEmpty());

    auto storage = commandBodyText(QStringLiteral("\"a\""));
    TestTextView readOnly(storage);
    // A NotFound location with length 0 also counts as the whole text: the two log entries are the
    // refused requests for the quotes at 0 and 2, with no "did change" after them.
    readOnly.userChangeRange = { qv::NotFound, 0 };
    readOnly.allowsChanges = false;
    convertToSmartQuotes(readOnly);
    EXPECT_EQ(storage->string(), QStringLiteral("\"a\""));
    EXPECT_EQ(readOnly.log.size(), 2);
}

} // namespace
