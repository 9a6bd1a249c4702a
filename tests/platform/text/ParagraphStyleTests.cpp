/*
 * Tests how paragraph styles, tabs and lists compare, how styles are copied, and what marker text
 * a list gives. Styles are changed through MutableParagraphStyle; copy() freezes the current state
 * and mutableCopy() gives a changeable style again, while equality looks at the contents and not
 * at the class. Tabs compare by value but lists by identity, so two styles with lists are equal
 * only if they hold the same list objects.
 */
#include "platform/foundation/Value.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ParagraphStyle, DefaultValues)
{
    auto style = ParagraphStyle::defaultParagraphStyle();
    EXPECT_EQ(style->alignment(), TextAlignment::Natural);
    EXPECT_EQ(style->lineHeightMultiple(), 0.0);
    EXPECT_EQ(style->headIndent(), 0.0);
    EXPECT_EQ(style->defaultTabInterval(), 0.0);
    EXPECT_EQ(style->headerLevel(), 0);
    EXPECT_EQ(style->baseWritingDirection(), WritingDirection::Natural);
    EXPECT_FLOAT_EQ(style->tighteningFactorForTruncation(), 0.05f);
    ASSERT_EQ(style->tabStops().size(), 12);
    // The default tabs are the multiples of 28 from 28 at index 0 to 336 at index 11; there is
    // none at 0.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(style->tabStops()[i]->tabStopType(), TextTab::Left);
        EXPECT_EQ(style->tabStops()[i]->location(), 28.0 * (i + 1));
    }
    // A newly made style has the same contents as the default one.
    EXPECT_TRUE(style->isEqual(*make<ParagraphStyle>()));
}

TEST(ParagraphStyle, EqualityCoversEveryField)
{
    auto base = ParagraphStyle::defaultParagraphStyle();
    // The list is made once and captured, because lists compare by identity: a list made inside
    // the change would differ at each application and the two changed copies would never be equal.
    auto list = TextList::create(QStringLiteral("{decimal}"));
    // Each row sets one field to a value other than its default. A field left out of the
    // comparison therefore fails in its own row, and the index in the message tells which.
    std::function<void(MutableParagraphStyle&)> changes[] = {
        [](MutableParagraphStyle& s) { s.setAlignment(TextAlignment::Center); },
        [](MutableParagraphStyle& s) { s.setLineSpacing(2); },
        [](MutableParagraphStyle& s) { s.setParagraphSpacing(6); },
        [](MutableParagraphStyle& s) { s.setParagraphSpacingBefore(6); },
        [](MutableParagraphStyle& s) { s.setHeadIndent(36); },
        [](MutableParagraphStyle& s) { s.setTailIndent(-36); },
        [](MutableParagraphStyle& s) { s.setFirstLineHeadIndent(18); },
        [](MutableParagraphStyle& s) { s.setMinimumLineHeight(14); },
        [](MutableParagraphStyle& s) { s.setMaximumLineHeight(14); },
        [](MutableParagraphStyle& s) { s.setLineHeightMultiple(1.5); },
        [](MutableParagraphStyle& s) { s.setDefaultTabInterval(36); },
        [](MutableParagraphStyle& s) { s.setHyphenationFactor(0.5f); },
        [](MutableParagraphStyle& s) { s.setTighteningFactorForTruncation(0.1f); },
        [](MutableParagraphStyle& s) { s.setHeaderLevel(2); },
        [](MutableParagraphStyle& s) { s.setBaseWritingDirection(WritingDirection::RightToLeft); },
        [](MutableParagraphStyle& s) { s.setLineBreakMode(LineBreakMode::ByClipping); },
        [](MutableParagraphStyle& s) { s.setTabStops({}); },
        [&](MutableParagraphStyle& s) { s.setTextLists({ list }); },
        [](MutableParagraphStyle& s) { s.setTextBlocks({ make<TextBlock>() }); },
    };
    int index = 0;
    for (auto& change : changes) {
        auto changed = base->mutableCopy();
        change(*changed);
        // Equality is checked from both sides, since the unchanged and the changed style are of
        // different classes.
        EXPECT_FALSE(base->isEqual(*changed)) << "change " << index;
        EXPECT_FALSE(changed->isEqual(*base)) << "change " << index;
        // The same change on a second copy must give an equal style with an equal hash; without
        // this, a comparison that always answered false would pass.
        auto same = base->mutableCopy();
        change(*same);
        // The number is the position of the setTextBlocks row, counted from 0. That row makes a
        // new block at each call, so its two copies differ. A row added before it shifts the
        // number.
        if (index != 18) { // a new block object is a new block
            EXPECT_TRUE(same->isEqual(*changed)) << "change " << index;
            EXPECT_EQ(same->hash(), changed->hash()) << "change " << index;
        }
        ++index;
    }
}

TEST(ParagraphStyle, CopiesAreIndependentAndFrozen)
{
    auto mutableStyle = MutableParagraphStyle::create();
    mutableStyle->setAlignment(TextAlignment::Right);
    // The copy must take its own values, because the original is changed afterwards and the copy
    // has to stay right-aligned.
    Ref<ParagraphStyle> frozen = mutableStyle->copy();
    EXPECT_EQ(frozen->className(), QStringLiteral("ParagraphStyle"));
    // The cast looks at the object behind the reference: the copy must really be of the
    // unchangeable class, or a caller could cast it back and change it.
    EXPECT_EQ(dynamic_cast<MutableParagraphStyle*>(frozen.ptr()), nullptr);
    mutableStyle->setAlignment(TextAlignment::Left);
    EXPECT_EQ(frozen->alignment(), TextAlignment::Right);
    EXPECT_EQ(frozen->copy().ptr(), frozen.ptr()); // an unchangeable style is its own copy
    // Equal styles are equal attribute values, whatever their class.
    EXPECT_EQ(Value(frozen), Value(frozen->mutableCopy()));
}

TEST(ParagraphStyle, TabStopsStayInLocationOrder)
{
    auto style = MutableParagraphStyle::create();
    // The tabs are passed with 100 before 10, so the setter has to sort them itself.
    style->setTabStops({ TextTab::create(TextTab::Right, 100), TextTab::create(TextTab::Left, 10) });
    style->addTabStop(TextTab::create(TextTab::Center, 50));
    // A tab at a location already taken does not replace the one there but goes after it, which
    // gives Left and then Decimal at 10.
    style->addTabStop(TextTab::create(TextTab::Decimal, 10));
    QList<double> locations;
    QList<qint64> types;
    for (const auto& tab : style->tabStops()) {
        locations.append(tab->location());
        types.append(tab->tabStopType());
    }
    EXPECT_EQ(locations, (QList<double> { 10, 10, 50, 100 }));
    EXPECT_EQ(types, (QList<qint64> { TextTab::Left, TextTab::Decimal, TextTab::Center, TextTab::Right }));
    // Removal finds a tab by equality and not by object, so a newly made Center tab at 50 removes
    // the stored one. The next call agrees with stored tabs in location but not in type, so three
    // of the four remain.
    style->removeTabStop(*TextTab::create(TextTab::Center, 50));
    style->removeTabStop(*TextTab::create(TextTab::Center, 10)); // no such tab: nothing happens
    EXPECT_EQ(style->tabStops().size(), 3);
}

TEST(TextTab, EqualityIncludesOptions)
{
    ValueDictionary options { { QStringLiteral("NSTabColumnTerminatorsAttributeName"), QStringLiteral(".") } };
    EXPECT_TRUE(TextTab::create(TextTab::Decimal, 72, options)->isEqual(*TextTab::create(TextTab::Decimal, 72, options)));
    // A tab with options differs from one without, even when type and location agree.
    EXPECT_FALSE(TextTab::create(TextTab::Decimal, 72, options)->isEqual(*TextTab::create(TextTab::Decimal, 72)));
    EXPECT_FALSE(TextTab::create(TextTab::Left, 72)->isEqual(*TextTab::create(TextTab::Right, 72)));
}

TEST(TextList, MarkersForItemNumbers)
{
    // Only a keyword within closed braces is replaced, with spaces around it allowed; the text
    // outside stays. A format without braces, or with an unclosed one, comes back unchanged.
    struct Case {
        const char* format;
        qint64 number;
        const char* marker;
    } cases[] = {
        { "{lower-roman}", 4, "iv" },
        { "{upper-alpha}", 28, "AB" },
        { "{upper-alpha}", 26, "Z" },
        { "{lower-latin}", 1, "a" },
        { "Part {upper-roman}.", 3, "Part III." },
        { "{upper-roman}", 1994, "MCMXCIV" },
        { "{upper-roman}", 0, "0" },
        { "({decimal})", 12, "(12)" },
        { "{ decimal }", 7, "7" },
        { "{octal}", 8, "10" },
        { "{upper-hexadecimal}", 255, "FF" },
        { "{lower-hexadecimal}", 255, "ff" },
        { "{disc}", 3, "\u2022" },
        { "{box}", 1, "\u25AB" },
        { "{unknown}", 5, "5" },
        { "no braces", 5, "no braces" },
        { "{open", 5, "{open" },
    };
    // Letters count without a zero: 26 is Z, and 28 is 1 * 26 + 2, hence AB. Roman 1994 is M + CM
    // + XC + IV. Zero has no Roman form and falls back to decimal, as does an unknown keyword.
    for (const auto& c : cases) {
        auto list = TextList::create(QString::fromUtf8(c.format));
        EXPECT_EQ(list->markerForItemNumber(c.number), QString::fromUtf8(c.marker)) << c.format << " " << c.number;
    }
}

TEST(TextList, ListsCompareByIdentity)
{
    auto a = TextList::create(QStringLiteral("{decimal}"));
    auto b = TextList::create(QStringLiteral("{decimal}"));
    // The same format is not enough: two lists made separately stay different.
    EXPECT_FALSE(a->isEqual(*b));
    EXPECT_EQ(a->keyword(), QStringLiteral("decimal"));
    // A list made without a starting number begins at 1.
    EXPECT_EQ(a->startingItemNumber(), 1);
}
