/*
 * Covers the text of a card view and draws nothing. A card holds one string in which the first
 * line break separates the title from the summary, and the ranges, the allowed edits, the typing
 * style and the values written back all follow from where that break is. The tests fill a card
 * from an item, through its setters or by typing, and read the string, the selection or the item
 * afterwards. CardItem records the keys written to it, so a needless write can be told from none.
 */
#include "QVAppKit/editors/boards/QVCardView.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

namespace {

// A project item as a card sees it: "title", "summary", "isLeaf", counting what is written back.
class CardItem : public qv::Object {
public:
    QMap<QString, qv::Value> values;
    QStringList written;

    qv::Value valueForKey(const QString& key) const override { return values.value(key); }
    void setValueForKey(const qv::Value& value, const QString& key) override
    {
        // Appended without looking for duplicates, so a key written twice is listed twice.
        written.append(key);
        values.insert(key, value);
    }
};

qv::Ref<CardItem> cardItem(const qv::Value& title, const qv::Value& summary, bool leaf = true)
{
    auto item = qv::make<CardItem>();
    // Filled directly and not through setValueForKey, so that the record of written keys starts
    // empty.
    item->values = { { QStringLiteral("title"), title }, { QStringLiteral("summary"), summary }, { QStringLiteral("isLeaf"), qv::Value(leaf) } };
    return item;
}

TEST(QVCardView, AnItemShowsAsTitleLineBreakSummary)
{
    struct Case {
        qv::Value title, summary;
        bool leaf;
        QString text;
    };
    // A missing title or summary counts as empty text, and the line break is there all the same.
    const Case cases[] = {
        { qv::Value(QStringLiteral("A")), qv::Value(QStringLiteral("B")), true, QStringLiteral("A\nB") },
        { qv::Value(QStringLiteral("A")), qv::Value(), false, QStringLiteral("A\n") },
        { qv::Value(), qv::Value(QStringLiteral("Only a summary")), true, QStringLiteral("\nOnly a summary") },
    };
    for (const Case& c : cases) {
        QVCardView card;
        auto item = cardItem(c.title, c.summary, c.leaf);
        card.setObjectValue(item.ptr());
        EXPECT_EQ(card.string(), c.text);
        EXPECT_EQ(card.isGroup(), !c.leaf);
        EXPECT_EQ(card.value().objectPointer(), item.ptr());
        EXPECT_TRUE(item->written.isEmpty()); // showing writes nothing back
    }
}

TEST(QVCardView, TheBodyAlwaysFollowsASeparator)
{
    QVCardView card;
    // With no title set, the line break still goes in first; otherwise "notes" would be read as
    // the title.
    card.setBody(QStringLiteral("notes"));
    EXPECT_EQ(card.string(), QStringLiteral("\nnotes"));
    EXPECT_EQ(card.title(), QString());
    EXPECT_EQ(card.body(), QStringLiteral("notes"));
    card.setTitle(QStringLiteral("Scene"));
    EXPECT_EQ(card.string(), QStringLiteral("Scene\nnotes"));
    // Ranges are a location and a length. "Scene" takes 0 to 4 and the line break is at 5, so the
    // body starts at 6 and belongs to neither the title nor the break.
    EXPECT_EQ(card.titleRange(), (qv::Range { 0, 5 }));
    EXPECT_EQ(card.bodyRange(), (qv::Range { 6, 5 }));
    // Without a title the text before the break goes, but the break stays and the summary remains
    // a summary.
    card.setTitle(std::nullopt);
    EXPECT_EQ(card.string(), QStringLiteral("\nnotes"));
}

TEST(QVCardView, NoEditMayRemoveTheSeparator)
{
    struct Case {
        qv::Range range;
        QString replacement;
        bool allowed;
    };
    // The line break of "Title\nBody text" is at index 5. { 5, 1 } and { 3, 5 } cover it and are
    // refused; { 0, 5 } ends just before it, { 6, 2 } starts just after it, and { 2, 0 } covers
    // nothing.
    const Case cases[] = {
        { { 5, 1 }, QString(), false }, // deleting backwards at the start of the summary
        { { 3, 5 }, QStringLiteral("x"), false }, // from inside the title into the summary
        { { 2, 0 }, QStringLiteral("\n"), true }, // a line break inside the title
        { { 0, 5 }, QStringLiteral("Act"), true },
        { { 6, 2 }, QString(), true },
    };
    for (const Case& c : cases) {
        QVCardView card;
        card.setCardString(QStringLiteral("Title\nBody text"));
        EXPECT_EQ(card.shouldChangeTextInRanges({ c.range }, QStringList { c.replacement }), c.allowed) << c.range.location;
    }
}

TEST(QVCardView, EditsAreWrittenThroughOnlyWhereTheyChangedSomething)
{
    QVCardView card;
    card.setEditable(true);
    auto item = cardItem(qv::Value(QStringLiteral("A")), qv::Value(QStringLiteral("B")));
    card.setObjectValue(item.ptr());
    // "A\nB" has three characters, so 3 is the end of the summary.
    card.setSelectedRange({ 3, 0 });
    card.insertText(QStringLiteral("C"));
    EXPECT_EQ(item->values.value(QStringLiteral("summary")).toString(), QStringLiteral("BC"));
    // The title is part of the edited text too, but it did not change and so is not written.
    EXPECT_EQ(item->written, QStringList { QStringLiteral("summary") });

    // The end of the title. "A\nBC" becomes "A\n\nBC": the new break is now the first and
    // separates, and the old one becomes the first character of the summary.
    card.setSelectedRange({ 1, 0 });
    card.insertText(QStringLiteral("\n")); // the title's tail becomes the summary's start
    EXPECT_EQ(item->values.value(QStringLiteral("title")).toString(), QStringLiteral("A"));
    EXPECT_EQ(item->values.value(QStringLiteral("summary")).toString(), QStringLiteral("\nBC"));
}

TEST(QVCardView, EditingBeginsWhereTheWriterContinues)
{
    struct Case {
        QString text;
        qv::Range selection;
    };
    // The placeholder title is selected whole, all 13 characters, so that typing replaces it. An
    // empty title gets the caret at 0. A card with a title gets it at the end of the summary: 4 +
    // 1 + 7 = 12 for "Plot\nsummary".
    const Case cases[] = {
        { QStringLiteral("Untitled Card\nsummary"), { 0, 13 } },
        { QStringLiteral("\nsummary"), { 0, 0 } },
        { QStringLiteral("Plot\nsummary"), { 12, 0 } },
        { QString(), { 0, 0 } },
    };
    for (const Case& c : cases) {
        QVCardView card;
        card.setCardString(c.text);
        card.beginEditing();
        EXPECT_EQ(card.selectedRange(), c.selection) << c.text.toStdString();
    }
}

TEST(QVCardView, TheRulesHaveTheirClassColours)
{
    EXPECT_EQ(QVCardView::defaultTitleLineColor()->toQColor(), QColor::fromRgbF(0.98828125F, 0.578125F, 0.59765625F));
    EXPECT_EQ(QVCardView::defaultBodyLineColor()->toQColor(), QColor::fromRgbF(0.75F, 0.83203125F, 0.9921875F));
    QVCardView card;
    card.resize(200, 120);
    // A badge of 16 by 16 lies 4 from the right and bottom edges: 200 - 16 - 4 = 180 and 120 - 16
    // - 4 = 100.
    EXPECT_EQ(card.badgeRect(), QRectF(180, 100, 16, 16));
}

} // namespace

namespace {

TEST(QVCardView, TypingTakesTheTitleStyleOnlyInsideTheTitle)
{
    QVCardView card;
    card.setCardString(QStringLiteral("Title\nBody"));
    // Gives -1 where there is no paragraph style, so that a missing style is not taken for a
    // spacing of 0.
    const auto spacingOf = [](const qv::ValueDictionary& attributes) {
        const auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        return style ? style->paragraphSpacing() : -1.0;
    };
    struct Case {
        qv::Range selection;
        double spacing;
    };
    // The title ends at 5 and has a spacing of 8. A selection reaching from it into the body, { 3,
    // 4 }, takes the body's 0.
    const Case cases[] = { { { 2, 0 }, 8.0 }, { { 0, 5 }, 8.0 }, { { 3, 4 }, 0.0 }, { { 7, 0 }, 0.0 } };
    for (const Case& c : cases) {
        card.setSelectedRange(c.selection);
        EXPECT_EQ(spacingOf(card.typingAttributes()), c.spacing) << c.selection.location;
    }
    const auto* titleStyle = card.textStorage()->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_NE(titleStyle, nullptr);
    EXPECT_EQ(titleStyle->lineBreakMode(), qv::LineBreakMode::ByTruncatingTail);
    // Index 7 is the "o" of "Body", which starts at 6.
    EXPECT_EQ(spacingOf(card.textStorage()->attributesAtIndex(7)), 0.0);
}

} // namespace
