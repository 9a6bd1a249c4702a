/*
 * Checks list styles and the level styles they hold. A level style turns a marker format such as
 * ({decimal}) into a prefix, a number format or bullet, and a suffix, and builds the format again
 * from these parts. A list style files its levels by number, starting at 1, and hands out the nest
 * of text lists down to a given level. Further tests match a style against such a nest, derive a
 * new style from it, copy and archive styles, and apply a level to paragraph attributes.
 */
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/stylesheets/QVListStyle.h"

#include "QVWP/formatters/QStringPrinter.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

#include <gtest/gtest.h>

namespace {

// In the format the keyword stands in braces, and the text around it is literal.
qv::Ref<qv::TextList> list(const char* format)
{
    return qv::TextList::create(QString::fromUtf8(format));
}

TEST(ListLevelStyle, SplitsMarkerFormatsAroundTheKeyword)
{
    // A nullptr expects a null string, which differs from an empty one: the format {disc} has an
    // empty prefix, while a format without a keyword has none.
    struct Case {
        const char* format;
        const char* keyword; // nullptr: none
        const char* prefix;
        const char* suffix;
    };
    // Without braces the whole text counts as the suffix. An opening brace that is never closed
    // leaves all three parts null, and a closing brace before the first opening one is ordinary
    // text of the prefix.
    const Case cases[] = {
        { "Part {upper-roman}.", "upper-roman", "Part ", "." },
        { "({decimal})", "decimal", "(", ")" },
        { "{disc}", "disc", "", "" },
        { "-", nullptr, nullptr, "-" },
        { "x{open", nullptr, nullptr, nullptr },
        { "a}{b}c", "b", "a}", "c" },
    };
    for (const Case& c : cases) {
        // Filled beforehand so that the function has to write both outputs in each case, even when
        // there is nothing to report.
        QString prefix = QStringLiteral("stale"), suffix = QStringLiteral("stale");
        const QString keyword = QVListLevelStyle::keywordForList(*list(c.format), &prefix, &suffix);
        // QString treats a null and an empty string as equal, so the absent parts need a test with
        // isNull() instead of a comparison.
        const auto expect = [&](const QString& actual, const char* wanted, const char* what) {
            if (wanted) {
                EXPECT_EQ(actual, QString::fromUtf8(wanted)) << c.format << " " << what;
            } else {
                EXPECT_TRUE(actual.isNull()) << c.format << " " << what;
            }
        };
        expect(keyword, c.keyword, "keyword");
        expect(prefix, c.prefix, "prefix");
        expect(suffix, c.suffix, "suffix");
    }
}

TEST(ListLevelStyle, LevelsFromTextListsAndBack)
{
    struct Case {
        const char* format;
        bool bullet;
        const char* back;
    };
    // The way back isn't always exact. lower-alpha and lower-latin share one number format, so the
    // first comes back as the second. Keywords that have no number format and an unclosed brace
    // still give a number level, but one whose marker format is empty.
    const Case cases[] = {
        { "Part {upper-roman}.", false, "Part {upper-roman}." },
        { "({decimal})", false, "({decimal})" },
        { "{lower-alpha}", false, "{lower-latin}" },
        { "{lower-hexadecimal}", false, "" },
        { "{disc}", true, "{disc}" },
        { "{box}", true, "{box}" },
        { "[{hyphen}]", true, "[{hyphen}]" },
        { "{unknown}", false, "" },
        { "{open", false, "" },
    };
    for (const Case& c : cases) {
        qv::Ref<QVListLevelStyle> level = QVListLevelStyle::listLevelStyleWithTextList(*list(c.format));
        // The class of the level shows how the keyword was understood: known bullets give a bullet
        // level and everything else gives a number level.
        EXPECT_EQ(dynamic_cast<QVListBulletLevelStyle*>(level.ptr()) != nullptr, c.bullet) << c.format;
        // The level number stays 0, as a text list says nothing about its depth; the caller has to
        // set it.
        EXPECT_EQ(level->level(), 0u) << c.format;
        EXPECT_EQ(level->markerFormat(), QString::fromUtf8(c.back)) << c.format;
    }

    qv::Ref<QVListLevelStyle> roman = QVListLevelStyle::listLevelStyleWithTextList(*list("Part {upper-roman}."));
    auto* number = dynamic_cast<QVListNumberLevelStyle*>(roman.ptr());
    ASSERT_TRUE(number);
    EXPECT_EQ(number->numPrefix(), QStringLiteral("Part "));
    EXPECT_EQ(number->numFormat(), QStringLiteral("I"));
    EXPECT_EQ(number->numSuffix(), QStringLiteral("."));

    qv::Ref<QVListLevelStyle> box = QVListLevelStyle::listLevelStyleWithTextList(*list("{box}"));
    EXPECT_EQ(static_cast<QVListBulletLevelStyle&>(*box).bulletChar(), QStringLiteral("\u25AB"));
}

TEST(ListLevelStyle, BulletAndNumberKeywordTables)
{
    EXPECT_EQ(QVListBulletLevelStyle::keywordForBulletChar(QChar(0x2043)), QStringLiteral("hyphen"));
    EXPECT_EQ(QVListBulletLevelStyle::keywordForBulletChar(QChar(0x2713)), QStringLiteral("check"));
    // A character outside the bullet table falls back to disc, and a keyword outside it falls back
    // to the disc character.
    EXPECT_EQ(QVListBulletLevelStyle::keywordForBulletChar(QChar('*')), QStringLiteral("disc"));
    EXPECT_EQ(QVListBulletLevelStyle::bulletCharForKeyword(QStringLiteral("diamond")), QStringLiteral("\u25C6"));
    EXPECT_EQ(QVListBulletLevelStyle::bulletCharForKeyword(QStringLiteral("decimal")), QStringLiteral("\u2022"));
    EXPECT_EQ(QVListNumberLevelStyle::keywordForNumFormat(QStringLiteral("A")), QStringLiteral("upper-latin"));
    // Number formats have no such fallback: an unknown one gives a null keyword.
    EXPECT_TRUE(QVListNumberLevelStyle::keywordForNumFormat(QStringLiteral("01")).isNull());

    QVListBulletLevelStyle bullet;
    EXPECT_EQ(bullet.bulletChar(), QStringLiteral("\u2022"));
    // With no bullet character the marker format has no keyword at all, and only the prefix
    // remains.
    bullet.setBulletChar(QString());
    bullet.setNumPrefix(QStringLiteral("<"));
    EXPECT_EQ(bullet.markerFormat(), QStringLiteral("<"));
}

TEST(ListLevelStyle, TextListIsMadeOnceAndKept)
{
    qv::Ref<QVListNumberLevelStyle> level = qv::make<QVListNumberLevelStyle>();
    level->setNumFormat(QStringLiteral("i"));
    // The first call builds the text list and keeps it.
    qv::Ref<qv::TextList> first = level->textList();
    EXPECT_EQ(first->markerFormat(), QStringLiteral("{lower-roman}"));
    // Comes too late to have an effect on the kept list, which stays at lower-roman. The parts of
    // a level have to be set before its text list is first asked for.
    level->setNumFormat(QStringLiteral("1"));
    EXPECT_EQ(level->textList().ptr(), first.ptr());
}

TEST(ListLevelStyle, BaseLevelHasNoMarkerFormat)
{
    // The base class can be made on its own, but it has no marker format to give and throws when
    // asked for one.
    qv::Ref<QVListLevelStyle> base = qv::make<QVListLevelStyle>();
    try {
        base->markerFormat();
        FAIL() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Subclass responsibility"));
    }
}

TEST(ListStyle, DefaultListStyleIsTenDiscLevelsAndNeverShared)
{
    qv::Ref<QVListStyle> first = QVListStyle::defaultListStyle();
    EXPECT_EQ(first->displayName(), QStringLiteral("Default List Style"));
    EXPECT_EQ(first->styleName(), QStringLiteral("Default_20_List_20_Style"));
    ASSERT_EQ(first->listLevels().size(), 10);
    const auto sorted = first->listLevelStyles();
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // listLevelStyles() returns the levels ordered by number, and the numbers run from 1 to 10
        // without gaps.
        EXPECT_EQ(sorted[i]->level(), quint64(i + 1));
        EXPECT_EQ(sorted[i]->markerFormat(), QStringLiteral("{disc}"));
    }
    // Level 3 needs three text lists, one for each level from the outermost inwards.
    const qv::TextListList three = first->textListsForLevel(3);
    ASSERT_EQ(three.size(), 3);
    for (const auto& each : three)
        EXPECT_EQ(each->markerFormat(), QStringLiteral("{disc}"));
    // Level 0 means no list at all, so the nest is empty.
    EXPECT_TRUE(first->textListsForLevel(0).isEmpty());

    // One caller renaming its default list style or changing a level leaves the next caller's alone.
    first->setStyleName(QStringLiteral("L1"));
    // Reaches into the level object itself, so the check below would also fail if new list styles
    // shared their levels.
    static_cast<QVListBulletLevelStyle&>(*first->listLevelStyleForLevel(1)).setBulletChar(QStringLiteral("\u25AA"));
    qv::Ref<QVListStyle> second = QVListStyle::defaultListStyle();
    EXPECT_NE(second.ptr(), first.ptr());
    EXPECT_EQ(second->styleName(), QStringLiteral("Default_20_List_20_Style"));
    EXPECT_EQ(second->listLevelStyleForLevel(1)->markerFormat(), QStringLiteral("{disc}"));
}

TEST(ListStyle, SettingAndAddingLevels)
{
    qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
    qv::Ref<QVListNumberLevelStyle> added = qv::make<QVListNumberLevelStyle>();
    // The level carries its own number, and the list style files it under that one.
    added->setLevel(2);
    style->addListLevelStyle(added);
    // Adding a level also sets its link back to the list style.
    EXPECT_EQ(added->listStyle().get(), style.ptr());

    qv::Ref<QVListBulletLevelStyle> replacement = qv::make<QVListBulletLevelStyle>();
    replacement->setLevel(2);
    // Replaces the level already filed under 2, so the count stays at one. Unlike
    // addListLevelStyle() it doesn't set the link back, which the next check pins down.
    style->setListLevelStyle(replacement, 2);
    EXPECT_FALSE(replacement->listStyle());
    ASSERT_EQ(style->listLevels().size(), 1);
    EXPECT_EQ(style->listLevelStyleForLevel(2).get(), replacement.ptr());

    try {
        // The number given must agree with the number in the level itself, which is still 2, or
        // the level would be filed under the wrong one.
        style->setListLevelStyle(replacement, 3);
        FAIL() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("Style level must equal level"));
    }

    // No level 5 was set, yet the answer is a decimal list and not null.
    EXPECT_EQ(style->textListForLevel(5)->markerFormat(), QStringLiteral("{decimal}"));

    // A level's list style is not kept alive by the level.
    qv::Ref<QVListNumberLevelStyle> orphan = qv::make<QVListNumberLevelStyle>();
    {
        // The list style lives only within this block, while the level is also held outside it.
        // Afterwards the level's link must read as null and not point at a released object.
        qv::Ref<QVListStyle> shortLived = qv::make<QVListStyle>();
        shortLived->addListLevelStyle(orphan);
    }
    EXPECT_FALSE(orphan->listStyle());
}

TEST(ListStyle, MatchingAndDerivingForANestOfLists)
{
    qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
    style->setStyleName(QStringLiteral("Outline"));
    style->setIsAutomaticStyle(true);
    qv::Ref<QVListNumberLevelStyle> alpha = qv::make<QVListNumberLevelStyle>();
    alpha->setLevel(1);
    alpha->setNumFormat(QStringLiteral("a"));
    // Plays no part in matching, as a text list's marker format doesn't hold it; the derived style
    // below shows whether it survived.
    alpha->setStartValue(4);
    style->addListLevelStyle(alpha);

    // An empty nest asks for nothing, so it matches.
    EXPECT_TRUE(style->matchesTextLists({}));
    EXPECT_TRUE(style->matchesTextLists({ list("{lower-latin}") }));
    // Matching compares the marker formats as text. lower-alpha means the same letters but fails,
    // because the level writes lower-latin.
    EXPECT_FALSE(style->matchesTextLists({ list("{lower-alpha}") }));
    // A nest deeper than the levels of the style doesn't match either.
    EXPECT_FALSE(style->matchesTextLists({ list("{lower-latin}"), list("{disc}") }));

    // Level 1 already fits and is carried over with its start value of 4; level 2 is new and made
    // from the {box} list.
    qv::Ref<QVListStyle> derived = style->derivedLevelStyleWithTextLists({ list("{lower-latin}"), list("{box}") });
    EXPECT_NE(derived.ptr(), style.ptr());
    EXPECT_EQ(derived->styleName(), QStringLiteral("Outline"));
    EXPECT_TRUE(derived->isAutomaticStyle());
    EXPECT_TRUE(derived->matchesTextLists({ list("{lower-latin}"), list("{box}") }));
    EXPECT_EQ(static_cast<QVListNumberLevelStyle&>(*derived->listLevelStyleForLevel(1)).startValue(), 4u);
    // The work is done on a new list style, so the source keeps its single level.
    EXPECT_EQ(style->listLevels().size(), 1);

    // Here level 1 doesn't match and is replaced by one made from the list. That one writes
    // lower-latin again, so the result still doesn't match the nest it was derived from.
    qv::Ref<QVListStyle> replaced = style->derivedLevelStyleWithTextLists({ list("{lower-alpha}") });
    EXPECT_EQ(replaced->listLevels().size(), 1);
    EXPECT_EQ(replaced->listLevelStyleForLevel(1)->markerFormat(), QStringLiteral("{lower-latin}"));
    EXPECT_NE(replaced->listLevelStyleForLevel(1).get(), nullptr);
}

TEST(ListStyle, CopyKeepsFieldsAndCopiesLevels)
{
    qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
    style->setStyleName(QStringLiteral("L3"));
    style->setDisplayName(QStringLiteral("Bullets"));
    style->setConsecutiveNumbering(true);
    style->setLevel(2);
    style->setIsOutlineStyle(true);
    qv::Ref<QVListBulletLevelStyle> bullet = qv::make<QVListBulletLevelStyle>();
    bullet->setLevel(1);
    bullet->setNumSuffix(QStringLiteral(")"));
    // 0.5 has an exact float form, so this value would survive even if it were narrowed on the
    // way.
    bullet->setBulletRelativeSize(0.5);
    bullet->setStyleName(QStringLiteral("Bullet_20_Symbols"));
    style->addListLevelStyle(bullet);

    qv::Ref<QVListStyle> copy = style->copy();
    EXPECT_EQ(copy->styleName(), QStringLiteral("L3"));
    EXPECT_EQ(copy->displayName(), QStringLiteral("Bullets"));
    EXPECT_TRUE(copy->consecutiveNumbering());
    EXPECT_EQ(copy->level(), 2u);
    EXPECT_TRUE(copy->isOutlineStyle());
    ASSERT_EQ(copy->listLevels().size(), 1);
    auto& copied = static_cast<QVListBulletLevelStyle&>(*copy->listLevels()[0]);
    // The levels are copied too, and each copy has to link to the new list style. Otherwise a
    // change to a copied level would reach the source.
    EXPECT_NE(&copied, bullet.ptr());
    EXPECT_EQ(copied.listStyle().get(), copy.ptr());
    EXPECT_EQ(copied.numSuffix(), QStringLiteral(")"));
    EXPECT_EQ(copied.bulletRelativeSize(), 0.5);
    EXPECT_EQ(copied.styleName(), QStringLiteral("Bullet_20_Symbols"));
    EXPECT_TRUE(copy->description().endsWith(QStringLiteral(" - outline-style")));
}

TEST(ListLevelStyle, ApplyingALevelIndentsAndSetsTabs)
{
    qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
    style->setStyleName(QStringLiteral("Numbers"));
    qv::Ref<QVListNumberLevelStyle> first = qv::make<QVListNumberLevelStyle>();
    first->setLevel(1);
    first->setNumFormat(QStringLiteral("1"));
    first->setNumSuffix(QStringLiteral("."));
    qv::Ref<QVListNumberLevelStyle> second = qv::make<QVListNumberLevelStyle>();
    second->setLevel(2);
    second->setNumFormat(QStringLiteral("a"));
    style->addListLevelStyle(first);
    style->addListLevelStyle(second);

    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::MutableParagraphStyle::create();
    // Two left tabs at the usual 36 point steps and a right tab beyond them, to show which ones
    // survive.
    paragraph->setTabStops({ qv::TextTab::create(qv::TextTab::Left, 36), qv::TextTab::create(qv::TextTab::Left, 72),
        qv::TextTab::create(qv::TextTab::Right, 100) });
    // Holds a copy, so later changes to the mutable paragraph style don't reach this dictionary.
    qv::ValueDictionary attributes { { qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()) } };

    // Each level is 36 points deep, so level 2 indents the text by 72. Its marker tab lies 11
    // points past the end of level 1, at 36 + 11 = 47. The tab at 36 lies before that and is
    // dropped, while those at 72 and 100 stay.
    second->applyToAttributes(attributes);
    const auto* applied = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->headIndent(), 72);
    QList<double> locations;
    for (const auto& tab : applied->tabStops())
        locations.append(tab->location());
    EXPECT_EQ(locations, (QList<double> { 47, 72, 100 }));
    // The paragraph gets the lists of all levels down to its own, so the decimal list of level 1
    // comes first although only level 2 was applied.
    ASSERT_EQ(applied->textLists().size(), 2);
    EXPECT_EQ(applied->textLists()[0]->markerFormat(), QStringLiteral("{decimal}."));
    EXPECT_EQ(applied->textLists()[1]->markerFormat(), QStringLiteral("{lower-latin}"));
    EXPECT_EQ(attributes.value(QVListStyleAttributeName).object<QVListStyle>(), style.ptr());
    // The paragraph style handed in is not changed.
    EXPECT_EQ(paragraph->headIndent(), 0);

    // An automatic list style does not tag paragraphs; a first-line indent shifts everything.
    style->setIsAutomaticStyle(true);
    paragraph->setFirstLineHeadIndent(10);
    qv::ValueDictionary indented { { qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()) } };
    first->applyToAttributes(indented);
    const auto* shifted = indented.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    // The first-line indent of 10 is added to both positions: 10 + 36 = 46 for the text and 10 +
    // 11 = 21 for the marker tab.
    EXPECT_EQ(shifted->headIndent(), 46);
    EXPECT_EQ(shifted->tabStops()[0]->location(), 21);
    EXPECT_FALSE(indented.contains(QVListStyleAttributeName));
}

} // namespace

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

TEST(ListStyle, ArchivedListStyleKeepsLevelsAndTheirLinks)
{
    qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
    style->setStyleName(QStringLiteral("L2"));
    style->setIsOutlineStyle(true);
    style->setConsecutiveNumbering(true);
    style->setLevel(4);
    qv::Ref<QVListBulletLevelStyle> bullet = qv::make<QVListBulletLevelStyle>();
    bullet->setLevel(1);
    bullet->setBulletChar(QStringLiteral("\u25E6"));
    bullet->setNumPrefix(QStringLiteral("<"));
    bullet->setNumSuffix(QStringLiteral(">"));
    bullet->setBulletRelativeSize(0.3);
    bullet->setDisplayName(QStringLiteral("Outer"));
    // A property without a meaning of its own to the level has to come through the archive
    // unchanged.
    bullet->listLevelProperties()->properties().insert(QStringLiteral("unrecognized"), QStringLiteral("x"));
    qv::Ref<QVListNumberLevelStyle> number = qv::make<QVListNumberLevelStyle>();
    number->setLevel(2);
    number->setNumFormat(QStringLiteral("I"));
    number->setNumSuffix(QStringLiteral("."));
    number->setDisplayLevels(2);
    number->setStartValue(3);
    number->setNumLetterSync(true);
    number->setTextProperties({ { QStringLiteral("fo:color"), QStringLiteral("#ff0000") } });
    style->addListLevelStyle(bullet);
    style->addListLevelStyle(number);
    // Makes the bullet build and keep its text list before archiving, so the archive is written
    // from a level in that state.
    const qv::Ref<qv::TextList> cached = bullet->textList();

    const auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(style));
    ASSERT_TRUE(data) << data.error().message().toStdString();
    const auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVListStyle>(*data);
    // Two conditions: decoding succeeded, and the object it gave isn't null. The reference below
    // depends on both.
    ASSERT_TRUE(decoded && *decoded);
    const QVListStyle& copy = **decoded;
    EXPECT_EQ(copy.styleName(), QStringLiteral("L2"));
    // No display name was set, so the list style answers with its style name after decoding as
    // well.
    EXPECT_TRUE(copy.displayName() == QStringLiteral("L2"));
    EXPECT_TRUE(copy.isOutlineStyle());
    EXPECT_TRUE(copy.consecutiveNumbering());
    EXPECT_EQ(copy.level(), 4u);
    ASSERT_EQ(copy.listLevels().size(), 2);

    auto* restoredBullet = dynamic_cast<QVListBulletLevelStyle*>(copy.listLevels()[0].ptr());
    ASSERT_TRUE(restoredBullet);
    EXPECT_EQ(restoredBullet->level(), 1u);
    EXPECT_EQ(restoredBullet->bulletChar(), QStringLiteral("\u25E6"));
    EXPECT_EQ(restoredBullet->numPrefix(), QStringLiteral("<"));
    EXPECT_EQ(restoredBullet->numSuffix(), QStringLiteral(">"));
    // The relative size is archived as a float, so 0.3 comes back as about 0.3000000119. An exact
    // comparison has to go through 0.3f.
    EXPECT_EQ(restoredBullet->bulletRelativeSize(), double(0.3f));
    EXPECT_EQ(restoredBullet->displayName(), QStringLiteral("Outer"));
    EXPECT_EQ(restoredBullet->listLevelProperties()->properties().value(QStringLiteral("unrecognized")).toString(), QStringLiteral("x"));
    // The link has to lead to the decoded list style and not to the one that was archived.
    EXPECT_EQ(restoredBullet->listStyle().get(), &copy);
    EXPECT_EQ(restoredBullet->textList()->markerFormat(), cached->markerFormat());

    auto* restoredNumber = dynamic_cast<QVListNumberLevelStyle*>(copy.listLevels()[1].ptr());
    ASSERT_TRUE(restoredNumber);
    EXPECT_EQ(restoredNumber->markerFormat(), QStringLiteral("{upper-roman}."));
    EXPECT_EQ(restoredNumber->displayLevels(), 2u);
    EXPECT_EQ(restoredNumber->startValue(), 3u);
    EXPECT_TRUE(restoredNumber->numLetterSync());
    // The prefix was never set, and it must come back as null rather than as an empty string.
    EXPECT_TRUE(restoredNumber->numPrefix().isNull());
    EXPECT_EQ(restoredNumber->textProperties().value(QStringLiteral("fo:color")).toString(), QStringLiteral("#ff0000"));
    // The list style above falls back to its style name, but this level has neither name and so
    // gives null.
    EXPECT_TRUE(restoredNumber->displayName().isNull());
}

} // namespace

namespace {

TEST(ListLevelStyle, PreambleIsTheMarkerBetweenTabs)
{
    qv::Ref<QVListNumberLevelStyle> level = qv::make<QVListNumberLevelStyle>();
    level->setNumFormat(QStringLiteral("I"));
    level->setNumSuffix(QStringLiteral("."));
    const qv::ValueDictionary attributes { { QStringLiteral("QVTest"), 1 } };
    // Item 4 in upper-case Roman numerals is IV. The suffix follows it, and the tabs on both sides
    // move the marker and then the text to their tab stops.
    const qv::Ref<qv::AttributedString> preamble = level->preambleForItemNumber(4, attributes);
    EXPECT_EQ(preamble->string(), QStringLiteral("\tIV.\t"));
    qv::Range run;
    EXPECT_EQ(preamble->attributesAtIndex(0, &run), attributes);
    // The run that starts at the first tab covers the whole text, so marker and tabs all carry the
    // attributes passed in.
    EXPECT_EQ(run.length, preamble->length());
}

} // namespace
