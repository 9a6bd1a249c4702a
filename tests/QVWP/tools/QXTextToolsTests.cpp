/*
 * Exercises the text tools directly on a storage: quotes, italics and underline, leading tabs,
 * Markdown emphasis, and find and replace. Each tool takes a range, a storage and an optional
 * view. With a view, a change is first asked for, then made and reported, so the view's log shows
 * the order and the ranges of the changes; with a null view the storage is changed without asking.
 * Many expectations rest on exact character positions, which move as earlier changes lengthen or
 * shorten the text, so editing a sample string means recounting the ranges after it.
 */
#include "QVWP/tools/QXTextTools.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tools answer whether every change went through; these tests check the text itself, so the calls
// whose answer is not the subject drop it explicitly.

// A test view that refuses the changes `refuses` picks and lets the others through.
class ChoosyTextView : public TestTextView {
public:
    using Choice = std::function<bool(qv::Range range, const std::optional<QString>& replacement)>;
    // The parameter hides the member of the same name, so the inner `refuses` in the initialiser
    // is the parameter being moved from.
    ChoosyTextView(qv::RefPtr<qv::TextStorage> storage, Choice refuses)
        : TestTextView(std::move(storage)), refuses(std::move(refuses)) { }

    bool shouldChangeTextInRange(qv::Range range, const std::optional<QString>& replacement) override
    {
        // The base class is called for its log entry and its answer is dropped. Refused requests
        // therefore show up in the log as well, without a "did change" after them.
        TestTextView::shouldChangeTextInRange(range, replacement);
        return !refuses(range, replacement);
    }

    // Public so that a test can swap the choice halfway through and keep the same view and log.
    Choice refuses;
};

// Counts how often the storage finishes processing an edit. Several replacements grouped into one
// edit count once, separate ones count each, which tells the two apart where the final text would
// not.
class ToolEditCountingDelegate : public qv::TextStorageDelegate {
public:
    void textStorageDidProcessEditing(qv::TextStorage&, quint64, qv::Range, qint64) override { ++processed; }
    int processed { 0 };
};

qv::FontManager& fonts() { return qv::FontManager::sharedFontManager(); }

// A missing font fails the test through EXPECT, which works in a function that returns a value
// where ASSERT would not compile. The fallback font lets the rest of the test run without a null
// font.
qv::Ref<qv::Font> serif()
{
    qv::RefPtr<qv::Font> font = qv::Font::fontWithName(QStringLiteral("Liberation Serif"), 12);
    EXPECT_TRUE(font) << "the test fonts are installed by the project's scripts";
    return font ? qv::Ref<qv::Font>(*font) : qv::Font::userFontOfSize(12);
}

// Text without a font gives 0, the same answer as a regular font. Tests that care about the
// difference look at the font attribute itself.
quint64 traitsAt(const qv::AttributedString& text, qint64 index)
{
    const qv::Font* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
    return font ? fonts().traitsOfFont(*font) : 0;
}

// Used as a mask, because a font may report other traits besides these two and a plain comparison
// would then fail.
constexpr quint64 BoldItalic = qv::FontTrait::Bold | qv::FontTrait::Italic;

// ---- Quotes

TEST(QXTextToolsQuotes, ChoosesTheFormByThePreviousCharacter)
{
    // A previous character of 0 means there is none, as at the start of the text, and the quote
    // then opens.
    struct Case {
        char16_t quote;
        char16_t previous;
        char16_t expected;
    };
    const Case cases[] = {
        { u'"', 0, u'“' }, { u'\'', 0, u'‘' },
        { u'"', u' ', u'“' }, { u'\'', u'\n', u'‘' }, { u'"', u'\t', u'“' }, { u'"', 0x2029, u'“' }, { u'"', 0x00A0, u'“' },
        { u'"', u'(', u'“' }, { u'\'', u'[', u'‘' }, { u'"', u'{', u'“' }, { u'"', u'<', u'“' },
        { u'"', u'«', u'“' }, { u'\'', u'《', u'‘' }, { u'"', u'〈', u'“' },
        { u'"', u'‘', u'“' }, { u'\'', u'“', u'‘' }, // a quote inside the other kind opens
        { u'"', u'“', u'”' }, { u'\'', u'‘', u'’' }, // but not inside its own kind
        { u'"', u'a', u'”' }, { u'\'', u'7', u'’' }, { u'"', u'.', u'”' }, { u'\'', u')', u'’' },
        { u'x', u' ', u'x' }, { u'“', 0, u'“' }, // not a straight quote: unchanged
    };
    // std::hex stays in force for the rest of the stream, so both code units are printed in
    // hexadecimal.
    for (const Case& c : cases)
        EXPECT_EQ(QXTextTools::smartQuoteForQuote(c.quote, c.previous), c.expected) << "U+" << std::hex << unsigned(c.quote) << " after U+" << unsigned(c.previous);

    // Opening and closing forms fall back to the same straight quote, so the direction is lost
    // here and has to be worked out again from the surrounding text.
    EXPECT_EQ(QXTextTools::quoteForSmartQuote(u'‘'), u'\'');
    EXPECT_EQ(QXTextTools::quoteForSmartQuote(u'’'), u'\'');
    EXPECT_EQ(QXTextTools::quoteForSmartQuote(u'“'), u'"');
    EXPECT_EQ(QXTextTools::quoteForSmartQuote(u'”'), u'"');
    EXPECT_EQ(QXTextTools::quoteForSmartQuote(u'«'), u'«');
}

TEST(QXTextToolsQuotes, SmartQuotesOpenAndCloseAndStaySmart)
{
    // Covers nesting, an apostrophe inside a word and a quote after a digit. In (\"'tis\") the
    // apostrophe follows a double quote that has already become “, and so it opens as ‘ although a
    // letter comes next.
    const QString straight = QStringLiteral("\"Go\" she said, 'now' (\"'tis\") it's 1\" [\"x\"]");
    const QString smart = QStringLiteral("“Go” she said, ‘now’ (“‘tis”) it’s 1” [“x”]");
    auto storage = qv::TextStorage::create(straight);
    TestTextView view(storage);
    EXPECT_TRUE(QXTextTools::changeToSmartQuotesInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), smart);
    // One change for each quote: two around Go, two around now, three in the parentheses, one in
    // it's, one after the 1 and two in the brackets make 11.
    EXPECT_EQ(view.log.count(QStringLiteral("did change")), 11);

    // A second run finds no straight quote left.
    view.log.clear();
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), smart);
    EXPECT_TRUE(view.log.isEmpty());

    // And back: straight quotes give the original text, and smart quotes again the smart one.
    static_cast<void>(QXTextTools::changeToStraightQuotesInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(storage->string(), straight);
    // The round trip works because the choice depends on the text before each quote, which is the
    // same as in the first run.
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(storage->string(), smart);
}

TEST(QXTextToolsQuotes, WorksOnlyInsideTheRangeAndLooksBeforeIt)
{
    auto storage = qv::TextStorage::create(QStringLiteral("a\"b\" c \"d\""));
    // The range starts at the quote after "a": the letter before the range makes it close.
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 1, 5 }, *storage, nullptr));
    // The range covers positions 1 to 5, so the quotes at 1 and 3 change. Those around d, at 7 and
    // 9, lie beyond it and stay straight.
    EXPECT_EQ(storage->string(), QStringLiteral("a”b” c \"d\""));

    // Ranges past the text are cut to it.
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 5, 100 }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("a”b” c “d”"));
    // This range starts past the 10 characters of the text, so nothing is left of it after cutting
    // and no quote changes.
    static_cast<void>(QXTextTools::changeToStraightQuotesInRange({ 40, 3 }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("a”b” c “d”"));
}

TEST(QXTextToolsQuotes, ARefusedQuoteStillPairsWithTheNext)
{
    // The view keeps the leading apostrophe; the double quote after it still counts as inside it.
    auto storage = qv::TextStorage::create(QStringLiteral("'\"x\"'"));
    ChoosyTextView view(storage, [](qv::Range range, const std::optional<QString>&) { return range.location == 0; });
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), QStringLiteral("'“x”’"));
    EXPECT_EQ(view.log.first(), QStringLiteral("should change {0, 1} to ‘"));
    // The quotes at 1, 3 and 4 go through. The last apostrophe follows ”, which is not an opening
    // character, so it closes as ’.
    EXPECT_EQ(view.log.count(QStringLiteral("did change")), 3);
}

TEST(QXTextToolsQuotes, SmartQuotesAreOneEditStraightQuotesOneEditEach)
{
    auto storage = qv::TextStorage::create(QStringLiteral("'a' \"b\""));
    ToolEditCountingDelegate delegate;
    storage->setDelegate(&delegate);
    // All four replacements are grouped, so the delegate hears of a single edit. The way back has
    // no such grouping and reports four.
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(delegate.processed, 1);
    delegate.processed = 0;
    static_cast<void>(QXTextTools::changeToStraightQuotesInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(delegate.processed, 4);
    // The delegate is declared after the storage and so is destroyed before it. Detaching it first
    // means the storage is never left with a delegate that is gone.
    storage->setDelegate(nullptr);
}

TEST(QXTextToolsQuotes, KeepTheAttributesOfTheQuote)
{
    auto storage = qv::TextStorage::create(QStringLiteral("\"x\""));
    // The underline covers the opening quote alone, so the test sees both that the new character
    // takes it over and that it does not spread to the x.
    storage->addAttribute(qv::UnderlineStyleAttributeName, qv::UnderlineStyle::Single, { 0, 1 });
    static_cast<void>(QXTextTools::changeToSmartQuotesInRange({ 0, 3 }, *storage, nullptr));
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 0).toInteger(), qv::UnderlineStyle::Single);
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 1).isNull());
}

// ---- Italics and underline

TEST(QXTextToolsEmphasis, ItalicsBecomeUprightUnderlinedType)
{
    // "plain " regular, "both " bold italic, "slant" italic.
    auto storage = qv::TextStorage::create(QStringLiteral("plain both slant"), { { qv::FontAttributeName, serif() } });
    // The words start at 0, 6 and 11, and the run {6, 5} takes in the space after "both". The two
    // italic runs touch but have different fonts, which is why the tool handles them as two
    // changes.
    storage->addAttribute(qv::FontAttributeName, fonts().convertFontToHaveTrait(*fonts().convertFontToHaveTrait(*serif(), qv::FontTrait::Bold), qv::FontTrait::Italic), { 6, 5 });
    storage->addAttribute(qv::FontAttributeName, fonts().convertFontToHaveTrait(*serif(), qv::FontTrait::Italic), { 11, 5 });
    // Stops the test if the installed family has no bold italic face, since the later checks on
    // traits would then say nothing about the tool.
    ASSERT_EQ(traitsAt(*storage, 6) & BoldItalic, BoldItalic);

    TestTextView view(storage);
    static_cast<void>(QXTextTools::changeToUnderlineInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("should change {6, 5} to (attributes)"), QStringLiteral("did change"), QStringLiteral("should change {11, 5} to (attributes)"), QStringLiteral("did change") }));
    // Only the italic trait is taken away. Bold has to survive, or the way back could not give
    // bold italic again.
    EXPECT_EQ(traitsAt(*storage, 6) & BoldItalic, qv::FontTrait::Bold);
    EXPECT_EQ(traitsAt(*storage, 11) & BoldItalic, 0u);
    EXPECT_EQ(storage->attribute(qv::FontAttributeName, 11).object<qv::Font>()->familyName(), serif()->familyName());
    for (qint64 index : { 6, 10, 11, 15 })
        EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, index).toInteger(), qv::UnderlineStyle::Single) << index;
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 0).isNull());

    // And back: italic again, underline gone.
    static_cast<void>(QXTextTools::changeToItalicsInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(traitsAt(*storage, 6) & BoldItalic, BoldItalic);
    EXPECT_EQ(traitsAt(*storage, 11) & BoldItalic, qv::FontTrait::Italic);
    EXPECT_EQ(traitsAt(*storage, 0) & BoldItalic, 0u);
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 8).isNull());
}

TEST(QXTextToolsEmphasis, OnlyTheRangeAndOnlyUnderlinedRunsChange)
{
    auto storage = qv::TextStorage::create(QStringLiteral("zero one two"), { { qv::FontAttributeName, serif() } });
    storage->addAttribute(qv::UnderlineStyleAttributeName, qv::UnderlineStyle::None, { 0, 4 });
    // This underline runs from 5 to 11 while the font ends at 9, so the underlined run crosses a
    // font boundary inside the converted range.
    storage->addAttribute(qv::UnderlineStyleAttributeName, qv::UnderlineStyle::Double, { 5, 7 });
    storage->removeAttribute(qv::FontAttributeName, { 9, 3 }); // "two" has no font

    TestTextView view(storage);
    static_cast<void>(QXTextTools::changeToItalicsInRange({ 0, 10 }, *storage, &view));
    // The run is cut to the range: 5 to 11 within 0 to 9 leaves {5, 5}. It is asked for as one
    // change although the character at 9 has no font.
    EXPECT_EQ(view.log.first(), QStringLiteral("should change {5, 5} to (attributes)"));
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 0).toInteger(), 0); // value 0 is left as it is
    EXPECT_EQ(traitsAt(*storage, 0) & qv::FontTrait::Italic, 0u);
    EXPECT_EQ(traitsAt(*storage, 5) & qv::FontTrait::Italic, qv::FontTrait::Italic);
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 9).isNull());
    EXPECT_TRUE(storage->attribute(qv::FontAttributeName, 9).isNull()); // no font is made up
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 10).toInteger(), qv::UnderlineStyle::Double); // outside the range

    // A view that refuses keeps the text as it was.
    view.allowsChanges = false;
    static_cast<void>(QXTextTools::changeToItalicsInRange({ 10, 2 }, *storage, &view));
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 10).toInteger(), qv::UnderlineStyle::Double);
}

// ---- Leading tabs

class LeadingTabsTest : public ::testing::Test {
protected:
    // A body paragraph style: left aligned, first-line indent 28, no tab stops.
    static qv::Ref<qv::MutableParagraphStyle> bodyStyle()
    {
        // Works on a copy, so the shared default style is not altered for other tests.
        auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        style->setAlignment(qv::TextAlignment::Left);
        style->setFirstLineHeadIndent(28);
        // With no tab stops the tool has to make one itself from the indent, which is what the
        // tests below look for.
        style->setTabStops({});
        return style;
    }

    // Gives null where the text has no paragraph style. The callers use the result unchecked, so
    // the index has to be on styled text.
    static const qv::ParagraphStyle* styleAt(const qv::AttributedString& text, qint64 index)
    {
        return text.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
    }

    static qv::Ref<qv::TextStorage> storageWith(const QString& text, const qv::ParagraphStyle& style)
    {
        // The storage gets its own copy, so a test can go on using its mutable style as a
        // reference for comparison.
        return qv::TextStorage::create(text, { { qv::ParagraphStyleAttributeName, style.copy() } });
    }
};

TEST_F(LeadingTabsTest, OnlyLeftAlignedBodyParagraphsWithoutATabChange)
{
    struct Case {
        const char* name;
        std::function<void(qv::MutableParagraphStyle&)> style;
        QString text;
        bool changes;
    };
    const Case cases[] = {
        { "body", [](qv::MutableParagraphStyle&) {}, QStringLiteral("Body"), true },
        { "natural alignment", [](qv::MutableParagraphStyle& s) { s.setAlignment(qv::TextAlignment::Natural); }, QStringLiteral("Body"), true },
        { "centred", [](qv::MutableParagraphStyle& s) { s.setAlignment(qv::TextAlignment::Center); }, QStringLiteral("Title"), false },
        { "justified", [](qv::MutableParagraphStyle& s) { s.setAlignment(qv::TextAlignment::Justified); }, QStringLiteral("Body"), false },
        { "heading", [](qv::MutableParagraphStyle& s) { s.setHeaderLevel(1); }, QStringLiteral("Chapter"), false },
        { "tab already", [](qv::MutableParagraphStyle&) {}, QStringLiteral("\tBody"), false },
    };
    for (const Case& c : cases) {
        auto style = bodyStyle();
        c.style(*style);
        auto storage = storageWith(c.text, *style);
        TestTextView view(storage);
        // Goes through a view so that an untouched paragraph can be told by its empty log, not
        // just by equal text.
        static_cast<void>(QXTextTools::addLeadingTabsInRange({ 0, storage->length() }, *storage, &view));
        if (!c.changes) {
            EXPECT_EQ(storage->string(), c.text) << c.name;
            EXPECT_TRUE(view.log.isEmpty()) << c.name;
            EXPECT_EQ(styleAt(*storage, 0)->firstLineHeadIndent(), 28) << c.name;
            continue;
        }
        EXPECT_EQ(storage->string(), "\t" + c.text) << c.name;
        // The tab goes in first, then the style is set over the whole paragraph including the new
        // tab: "Body" has 4 characters, hence {0, 5}. The order matters, because a refused tab
        // must stop the style change too.
        EXPECT_EQ(view.log, (QStringList { QStringLiteral("should change {0, 0} to \t"), QStringLiteral("did change"), QStringLiteral("should change {0, 5} to (attributes)"), QStringLiteral("did change") }))
            << c.name;
        const qv::ParagraphStyle* tabbed = styleAt(*storage, 0);
        EXPECT_EQ(tabbed->firstLineHeadIndent(), 0) << c.name;
        ASSERT_EQ(tabbed->tabStops().size(), 1) << c.name;
        EXPECT_EQ(tabbed->tabStops().first()->tabStopType(), qv::TextTab::Left);
        // The indent of 28 becomes a left tab stop at 28 and the first-line indent drops to 0. The
        // text still starts at the same place, now by way of the tab; keeping both would leave the
        // indent in the style twice.
        EXPECT_EQ(tabbed->tabStops().first()->location(), 28);
        EXPECT_EQ(tabbed->alignment(), style->alignment()) << c.name; // the rest of the style stays
    }
}

TEST_F(LeadingTabsTest, EveryParagraphOfTheRangeGetsItsTabAtItsStart)
{
    // The range starts inside "one" and ends inside "three"; "four" is outside it.
    auto style = bodyStyle();
    // The right stop alone would not do for a leading tab; the left one at 56 is what keeps the
    // tool from adding another at 28.
    style->addTabStop(qv::TextTab::create(qv::TextTab::Right, 300));
    style->addTabStop(qv::TextTab::create(qv::TextTab::Left, 56));
    auto storage = storageWith(QStringLiteral("one\ntwo\nthree\nfour"), *style);
    storage->addAttribute(qv::UnderlineStyleAttributeName, qv::UnderlineStyle::Single, { 4, 1 });
    // Positions 1 to 9 reach from the "n" of "one" to the "h" of "three". The paragraph starts at
    // 0, 4 and 8 get tabs, although the range does not begin at the first of them.
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 1, 9 }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("\tone\n\ttwo\n\tthree\nfour"));
    // The tab takes the attributes of the paragraph's first character.
    EXPECT_EQ(storage->attribute(qv::UnderlineStyleAttributeName, 5).toInteger(), qv::UnderlineStyle::Single);
    EXPECT_TRUE(storage->attribute(qv::UnderlineStyleAttributeName, 0).isNull());
    // A paragraph with a left tab stop keeps its stops as they are.
    EXPECT_EQ(styleAt(*storage, 11)->tabStops().size(), 2);
    // After three insertions, 11 is the "t" of "three" and 18 lies in "four", which kept its
    // indent because it was outside the range.
    EXPECT_EQ(styleAt(*storage, 11)->firstLineHeadIndent(), 0);
    EXPECT_EQ(styleAt(*storage, 18)->firstLineHeadIndent(), 28);

    // Removing them gives the text back, each paragraph indented by the fallback indent.
    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("one\ntwo\nthree\nfour"));
    // The original 28 does not come back: adding the tab set the indent to 0, and removal does not
    // read it from the tab stops. Here the style sets no default tab interval, so each paragraph
    // gets 0.5.
    for (qint64 index : { 0, 4, 8 })
        EXPECT_EQ(styleAt(*storage, index)->firstLineHeadIndent(), 0.5) << index;
    EXPECT_EQ(styleAt(*storage, 14)->firstLineHeadIndent(), 28); // had no tab
}

TEST_F(LeadingTabsTest, RemovingUsesTheDefaultTabIntervalAndSkipsHeadingsOnly)
{
    auto body = bodyStyle();
    // Set for the first paragraph alone, so its indent becomes 36 while the centred one falls back
    // to 0.5.
    body->setDefaultTabInterval(36);
    auto centred = bodyStyle();
    centred->setAlignment(qv::TextAlignment::Center);
    auto heading = bodyStyle();
    heading->setHeaderLevel(2);
    auto storage = qv::TextStorage::create(QStringLiteral("\ta\n\tb\n\tc"));
    storage->addAttribute(qv::ParagraphStyleAttributeName, body->copy(), { 0, 3 });
    storage->addAttribute(qv::ParagraphStyleAttributeName, centred->copy(), { 3, 3 });
    storage->addAttribute(qv::ParagraphStyleAttributeName, heading->copy(), { 6, 2 });

    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, storage->length() }, *storage, nullptr));
    // The centred paragraph loses its tab although adding would have skipped it; removal passes
    // over headings alone. In the new text the paragraphs start at 0, 2 and 4, which are the
    // indexes checked below.
    EXPECT_EQ(storage->string(), QStringLiteral("a\nb\n\tc"));
    EXPECT_EQ(styleAt(*storage, 0)->firstLineHeadIndent(), 36);
    EXPECT_EQ(styleAt(*storage, 2)->firstLineHeadIndent(), 0.5);
    EXPECT_EQ(styleAt(*storage, 2)->alignment(), qv::TextAlignment::Center);
    EXPECT_EQ(styleAt(*storage, 4)->firstLineHeadIndent(), 28);
}

TEST_F(LeadingTabsTest, ARefusedTabLeavesTheIndentAlone)
{
    // Moving the indent into a tab stop without the tab would lose the paragraph's indent.
    auto storage = storageWith(QStringLiteral("one\ntwo"), *bodyStyle());
    // Character changes come with a replacement and attribute changes without one. This view would
    // allow a style change at 0, so an unchanged indent there shows that the tool itself gave up
    // after the refused tab.
    ChoosyTextView view(storage, [](qv::Range range, const std::optional<QString>& replacement) { return replacement && range.location == 0; });
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), QStringLiteral("one\n\ttwo"));
    EXPECT_EQ(styleAt(*storage, 0)->firstLineHeadIndent(), 28);
    EXPECT_EQ(styleAt(*storage, 4)->firstLineHeadIndent(), 0);

    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, storage->length() }, *storage, &view));
    // From here on all character changes are refused and attribute changes still pass, so a tool
    // that went on to the style after a refusal would be caught.
    view.refuses = [](qv::Range, const std::optional<QString>& replacement) { return replacement.has_value(); };
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 0, storage->length() }, *storage, &view));
    // Written straight to the storage, past the view, because the view would refuse it. The
    // removal that follows then has a tab to ask about.
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("\t"));
    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), QStringLiteral("\tone\ntwo"));
    EXPECT_EQ(styleAt(*storage, 0)->firstLineHeadIndent(), 28);
}

TEST_F(LeadingTabsTest, EmptyTextsAndEmptyLastParagraphsAreSafe)
{
    auto empty = qv::TextStorage::create();
    // With nothing to change no change can fail, so the answer is true.
    EXPECT_TRUE(QXTextTools::addLeadingTabsInRange({ 0, 0 }, *empty, nullptr));
    EXPECT_TRUE(QXTextTools::removeLeadingTabsInRange({ 0, 0 }, *empty, nullptr));
    EXPECT_EQ(empty->length(), 0);

    auto storage = storageWith(QStringLiteral("a\n"), *bodyStyle());
    // The range is the empty paragraph after the final newline. It has no character to carry a
    // style, so it gets no tab, and the next call adds one to "a" alone.
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 2, 0 }, *storage, nullptr));
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 0, 2 }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("\ta\n"));

    auto unstyled = qv::TextStorage::create(QStringLiteral("a\n\tb"));
    static_cast<void>(QXTextTools::addLeadingTabsInRange({ 0, 4 }, *unstyled, nullptr));
    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, 4 }, *unstyled, nullptr));
    EXPECT_EQ(unstyled->string(), QStringLiteral("a\n\tb")); // no paragraph style: not a body paragraph

    // Removing the tab leaves the paragraph without characters, so no text remains to take the new
    // indent.
    auto onlyTab = storageWith(QStringLiteral("\t"), *bodyStyle());
    static_cast<void>(QXTextTools::removeLeadingTabsInRange({ 0, 1 }, *onlyTab, nullptr));
    EXPECT_EQ(onlyTab->length(), 0);
}

// ---- Markdown

TEST(QXTextToolsMarkdown, BoldAndItalicMarkupBecomeType)
{
    auto storage = qv::TextStorage::create(QStringLiteral("A **bold** and *slanted* word, __also__ _this_."), { { qv::FontAttributeName, serif() } });
    TestTextView view(storage);
    EXPECT_TRUE(QXTextTools::convertFromMarkdownSyntaxInRange({ 0, storage->length() }, *storage, &view));
    const QString expected = QStringLiteral("A bold and slanted word, also this.");
    ASSERT_EQ(storage->string(), expected);
    const auto traitsOf = [&](const QString& word) { return traitsAt(*storage, expected.indexOf(word)) & BoldItalic; };
    EXPECT_EQ(traitsOf(QStringLiteral("bold")), qv::FontTrait::Bold);
    EXPECT_EQ(traitsOf(QStringLiteral("also")), qv::FontTrait::Bold);
    EXPECT_EQ(traitsOf(QStringLiteral("slanted")), qv::FontTrait::Italic);
    EXPECT_EQ(traitsOf(QStringLiteral("this")), qv::FontTrait::Italic);
    EXPECT_EQ(traitsOf(QStringLiteral("word")), 0u);
    // Bold matches are replaced last to first, then italic ones.
    EXPECT_EQ(view.log.first(), QStringLiteral("should change {31, 8} to also"));
    // Four matches with a request and a report each. The emphasised text goes in as a single
    // change, with no separate one for the font. Working from the last match to the first keeps
    // the positions of the earlier matches valid while the text shrinks.
    EXPECT_EQ(view.log.size(), 8);
}

TEST(QXTextToolsMarkdown, EmptyInnerTextRangeAndRefusalsAreKept)
{
    struct Case {
        QString text;
        qv::Range range;
        QString expected;
    };
    // In the third case the range {0, 7} ends after the x. Removing four asterisks moves *b* to 4,
    // inside the old range, so the range must shrink to {0, 3} before the italic pass. Markers
    // with nothing or just a space between them are left as text.
    const Case cases[] = {
        { QStringLiteral("**** and ** **"), { 0, 14 }, QStringLiteral("**** and ** **") },
        { QStringLiteral("a*b*c 2*3*4"), { 0, 11 }, QStringLiteral("a*b*c 2*3*4") }, // markers inside words
        // The range shrinks with the bold pass: the italic pass must not reach past it.
        { QStringLiteral("**a** x *b*"), { 0, 7 }, QStringLiteral("a x *b*") },
        { QStringLiteral("*a* **b**"), { 4, 5 }, QStringLiteral("*a* b") },
    };
    for (const Case& c : cases) {
        auto storage = qv::TextStorage::create(c.text, { { qv::FontAttributeName, serif() } });
        static_cast<void>(QXTextTools::convertFromMarkdownSyntaxInRange(c.range, *storage, nullptr));
        EXPECT_EQ(storage->string(), c.expected) << c.text.toStdString();
    }

    auto storage = qv::TextStorage::create(QStringLiteral("**a** *b*"));
    TestTextView view(storage);
    view.allowsChanges = false;
    static_cast<void>(QXTextTools::convertFromMarkdownSyntaxInRange({ 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), QStringLiteral("**a** *b*"));
    // Both passes still run after a refusal. The refused **a** stays in the text, yet the italic
    // pass does not take its inner asterisks for italic markup, and *b* is asked for at its
    // unmoved position.
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("should change {0, 5} to a"), QStringLiteral("should change {6, 3} to b") }));
}

TEST(QXTextToolsMarkdown, TextWithoutAFontGetsTheUserFontEmphasised)
{
    auto storage = qv::TextStorage::create(QStringLiteral("__x__"));
    static_cast<void>(QXTextTools::convertFromMarkdownSyntaxInRange({ 0, 5 }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("x"));
    const qv::Font* font = storage->attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_TRUE(font);
    // The family alone is compared, so the size asked for here does not matter.
    EXPECT_EQ(font->familyName(), qv::Font::userFontOfSize(0)->familyName());
    EXPECT_TRUE(fonts().traitsOfFont(*font) & qv::FontTrait::Bold);
}

TEST(QXTextToolsMarkdown, WorksOnTheManuscriptStorage)
{
    auto storage = QVStyledTextStorage::create();
    // The same conversion on the styled storage, filled after creation. Once the markers are gone
    // "two" starts at 4 and "four" at 14, the positions checked below.
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("One *two*\nthree **four**"));
    static_cast<void>(QXTextTools::convertFromMarkdownSyntaxInRange({ 0, storage->length() }, *storage, nullptr));
    EXPECT_EQ(storage->string(), QStringLiteral("One two\nthree four"));
    EXPECT_TRUE(traitsAt(*storage, 4) & qv::FontTrait::Italic);
    EXPECT_TRUE(traitsAt(*storage, 14) & qv::FontTrait::Bold);
}

// ---- Find and replace

TEST(QXTextToolsReplace, ReplacesEveryOccurrenceInTheRange)
{
    struct Case {
        QString text;
        QString search;
        QString replacement;
        qv::Range range;
        QString expected;
    };
    // The "a.b.c.d" case shows the moving range: {0, 5} holds the dots at 1 and 3. Each
    // replacement adds two characters, so the end moves from 5 to 7 to 9, and the last dot, by
    // then at 9, stays outside. Without that shift the second dot, moved to 5, would be missed.
    const Case cases[] = {
        { QStringLiteral("--a--"), QStringLiteral("--"), QStringLiteral("—"), { 0, 5 }, QStringLiteral("—a—") },
        { QStringLiteral("---"), QStringLiteral("--"), QStringLiteral("—"), { 0, 3 }, QStringLiteral("—-") },
        { QStringLiteral("--a--"), QStringLiteral("--"), QStringLiteral("—"), { 0, 4 }, QStringLiteral("—a--") }, // must fit the range
        { QStringLiteral("--a--b--"), QStringLiteral("--"), QStringLiteral("—"), { 1, 6 }, QStringLiteral("--a—b--") },
        // The search goes on after the inserted text, and the range follows the change in length.
        { QStringLiteral("aXa"), QStringLiteral("a"), QStringLiteral("aa"), { 0, 3 }, QStringLiteral("aaXaa") },
        { QStringLiteral("a.b.c.d"), QStringLiteral("."), QStringLiteral("..."), { 0, 5 }, QStringLiteral("a...b...c.d") },
        { QStringLiteral("x - y - z"), QStringLiteral(" - "), QString(), { 0, 9 }, QStringLiteral("xyz") },
        { QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("b"), { 0, 2 }, QStringLiteral("Ab") }, // case counts
        { QStringLiteral("e\u0301 é"), QStringLiteral("é"), QStringLiteral("E"), { 0, 4 }, QStringLiteral("e\u0301 E") }, // exact units
        { QStringLiteral("abc"), QString(), QStringLiteral("x"), { 0, 3 }, QStringLiteral("abc") }, // nothing to find
        { QStringLiteral("a-b"), QStringLiteral("-"), QStringLiteral("+"), { 2, 50 }, QStringLiteral("a-b") },
    };
    for (const Case& c : cases) {
        auto storage = qv::TextStorage::create(c.text);
        // An empty search text or a range without a match also answers true, since no change was
        // turned down.
        EXPECT_TRUE(QXTextTools::replaceOccurrencesOfString(c.search, c.replacement, c.range, *storage, nullptr));
        EXPECT_EQ(storage->string(), c.expected) << c.text.toStdString() << " " << c.search.toStdString();
    }
}

TEST(QXTextToolsReplace, ARefusingViewEndsAfterOnePass)
{
    auto storage = qv::TextStorage::create(QStringLiteral("a--b--c"));
    TestTextView view(storage);
    view.allowsChanges = false;
    static_cast<void>(QXTextTools::replaceOccurrencesOfString(QStringLiteral("--"), QString(), { 0, storage->length() }, *storage, &view));
    EXPECT_EQ(storage->string(), QStringLiteral("a--b--c"));
    // After a refusal the search goes on behind the match, from 3, and finds the next at 4.
    // Starting again at the same place would find the refused match for ever.
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("should change {1, 2} to "), QStringLiteral("should change {4, 2} to ") }));

    // A view that refuses only the first: the second is still found where it is.
    ChoosyTextView choosy(storage, [](qv::Range range, const std::optional<QString>&) { return range.location == 1; });
    static_cast<void>(QXTextTools::replaceOccurrencesOfString(QStringLiteral("--"), QStringLiteral("—"), { 0, storage->length() }, *storage, &choosy));
    // The first match kept its length, so the second is still at 4. Shifting the range as if the
    // refused change had been made would misplace it.
    EXPECT_EQ(storage->string(), QStringLiteral("a--b—c"));
}

} // namespace
