// The style map of a style-sheet change: default rows, reconciling a kept map, validation and the
// heading styles added to the new sheet.

#include "StylesheetChangeTestSupport.h"

using namespace stylesheetchange;

namespace {

// One current style, the sheet it moves to and the row expected for it. A null expectedReplacement
// also means that the new sheet must not grow.
struct DefaultRowCase {
    const char* name;
    QList<StyleSpec> replacementStyles;
    QStringList outlineTemplate; // internal names by level
    const char* styleInUse; // internal name in the current sheet
    const char* expectedReplacement; // display name; null: no replacement
};

class DefaultRows : public ::testing::TestWithParam<DefaultRowCase> { };

} // namespace

TEST_P(DefaultRows, FollowTheRulesInOrder)
{
    const DefaultRowCase& given = GetParam();
    SheetChange change(given.replacementStyles, given.outlineTemplate);
    change.use({ given.styleInUse });
    // Counted before the row is requested, because working out a row can itself add a style to the
    // sheet.
    const qsizetype stylesBefore = change.replacement->styles().size();

    const qv::ValueDictionary row = change.controller->defaultMapEntryForStyle(change.current(given.styleInUse));

    EXPECT_EQ(row.value(QXStyleMapCurrentStyleKey).toString(), change.current(given.styleInUse).displayName());
    if (given.expectedReplacement) {
        EXPECT_EQ(row.value(QXStyleMapReplacementStyleKey).toString(), QString::fromUtf8(given.expectedReplacement));
    } else {
        // No replacement means that the key is missing, not that it holds an empty string.
        // SheetChange::column() would show both alike, so the key itself is checked.
        EXPECT_FALSE(row.contains(QXStyleMapReplacementStyleKey));
    }
    // Only the body style fallback may make a style (the sheet's default paragraph style); a missing
    // heading level never adds one behind the caller's back.
    if (!given.expectedReplacement) {
        EXPECT_EQ(change.replacement->styles().size(), stylesBefore);
    }
}

// The cases show the order of the rules: a namesake at the same level, the template's style for
// the level, the first style of the level, and for body text the default paragraph style. In the
// third case "Heading 1" has level 2 and so does not fit level 1; entry 1 of the template names
// Chapter, which wins although Part comes first in the sheet. Without the template Part is taken.
// The lambda turns each name into part of a test name, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(StyleSheetChange, DefaultRows,
    ::testing::Values(
        DefaultRowCase { "BodyToNamesake", { { "Body Text", 0 }, { "Heading 1", 1 } }, {}, "Body_20_Text", "Body Text" },
        DefaultRowCase { "HeadingToNamesake", { { "Body Text", 0 }, { "Heading 1", 1 } }, {}, "Heading_20_1", "Heading 1" },
        DefaultRowCase { "NamesakeOfOtherLevelGivesWayToTemplate", { { "Text", 0 }, { "Heading 1", 2 }, { "Part", 1 }, { "Chapter", 1 } }, { "Text", "Chapter" }, "Heading_20_1", "Chapter" },
        DefaultRowCase { "NamesakeOfOtherLevelGivesWayToFirstOfLevel", { { "Text", 0 }, { "Heading 1", 2 }, { "Part", 1 }, { "Chapter", 1 } }, {}, "Heading_20_1", "Part" },
        DefaultRowCase { "TemplateNamingNoStyleFallsBackOnLevel", { { "Text", 0 }, { "Part", 1 } }, { "Text", "Missing" }, "Heading_20_1", "Part" },
        DefaultRowCase { "BodyByTemplate", { { "Plain", 0 }, { "Text", 0 } }, { "Text" }, "Body_20_Text", "Text" },
        DefaultRowCase { "BodyByFirstOfLevel", { { "Plain", 0 }, { "Text", 0 } }, {}, "Body_20_Text", "Plain" },
        DefaultRowCase { "BodyWithoutLevelZeroGetsDefaultParagraphStyle", { { "Chapter", 1 } }, {}, "Body_20_Text", "Default Style" },
        DefaultRowCase { "MissingHeadingLevelStaysUnmapped", { { "Text", 0 }, { "Chapter", 1 } }, {}, "Heading_20_2", nullptr }),
    [](const ::testing::TestParamInfo<DefaultRowCase>& info) { return std::string(info.param.name); });

TEST(StyleMap, RowsOfferTheLevelsStylesSortedWithoutDefaultStyles)
{
    // Zeta is added before Alpha to show that the choices are sorted and not in sheet order. Beta
    // has level 2 and must not be offered for Heading 1.
    SheetChange change({ { "Zeta", 1 }, { "Body Text", 0 }, { "Alpha", 1 }, { "Beta", 2 } });
    auto fallback = QVStyle::defaultParagraphStyle();
    // At level 1 this style would stand beside Zeta and Alpha, so only its being a default style
    // can keep it out of the choices.
    fallback->setHeaderLevel(1);
    change.replacement->addStyle(fallback);
    change.use({ "Heading_20_1", "Body_20_Text" });

    const QList<qv::ValueDictionary> map = change.controller->defaultStyleMap();

    // Rows come in the order of use(), heading first here, and not by level.
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map[0].value(QXStyleMapCurrentStyleKey).toString(), QStringLiteral("Heading 1"));
    EXPECT_EQ(names(map[0].value(QXStyleMapAvailableStyleKey)), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Zeta") }));
    EXPECT_EQ(map[1].value(QXStyleMapCurrentStyleKey).toString(), QStringLiteral("Body Text"));
    EXPECT_EQ(names(map[1].value(QXStyleMapAvailableStyleKey)), QStringList { QStringLiteral("Body Text") });
}

TEST(StyleMap, MissingHeadingLevelsGetOneHeadingStyleEach)
{
    SheetChange change({ { "Text", 0 }, { "Chapter", 1 } });
    auto part = qv::make<QVStyle>();
    part->setDisplayName(QStringLiteral("Part"));
    part->setStyleName(QStringLiteral("Part"));
    // Part shares level 2 with Heading 2, so two styles in use lack a counterpart but only one
    // level is missing.
    part->setHeaderLevel(2);
    change.currentSheet->addStyle(part);
    change.use({ "Body_20_Text", "Heading_20_2", "Part", "Heading_20_1" });
    // An unusual size that marks the body style, so the added heading can be recognised as made
    // from it.
    change.replacementStyle("Text").setFontSize(15);
    ASSERT_FALSE(change.controller->validateStyleMap());

    change.controller->addMissingStyles();

    // Text and Chapter plus one new style for level 2. Level 1 already has Chapter and gets
    // nothing.
    ASSERT_EQ(change.replacement->styles().size(), 3);
    const qv::RefPtr<QVStyle> added = change.replacement->styleForHeaderLevel(2);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->displayName(), QStringLiteral("Heading 2"));
    EXPECT_EQ(added->styleName(), QStringLiteral("Heading_20_2"));
    EXPECT_EQ(added->fontSize(), 15); // a copy of the new sheet's body style
    EXPECT_NE(added.get(), &change.replacementStyle("Text"));
    // Giving the heading its level must not reach back into the body style it was copied from.
    EXPECT_EQ(change.replacementStyle("Text").headerLevel(), 0);

    // The map is worked out again now that level 2 has a style. Heading 2 finds its namesake, and
    // Part, which has none, gets the same style through its level.
    change.controller->setStyleMap(change.controller->defaultStyleMap());
    EXPECT_EQ(change.replacementNames(), (QStringList { QStringLiteral("Text"), QStringLiteral("Heading 2"), QStringLiteral("Heading 2"), QStringLiteral("Chapter") }));
    EXPECT_TRUE(change.controller->validateStyleMap());
}

TEST(StyleMap, AHeadingCopiedFromTheDefaultParagraphStyleIsNotASecondDefaultStyle)
{
    SheetChange change({ { "Chapter", 1 } });
    change.use({ "Body_20_Text", "Heading_20_2" });
    // The sheet has no body style, so the heading is copied from this one. The object is held from
    // before the call so that the last checks can tell whether the sheet still gives out the same
    // default style.
    const qv::Ref<QVStyle> fallback = change.replacement->defaultParagraphStyle();

    change.controller->addMissingStyles();

    const qv::RefPtr<QVStyle> added = change.replacement->styleForHeaderLevel(2);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->displayName(), QStringLiteral("Heading 2"));
    // The copy must lose the mark of a default style. Default styles are left out of the choices,
    // so with the mark the new heading could not be offered for level 2.
    EXPECT_FALSE(added->isDefaultStyle());
    EXPECT_TRUE(fallback->isDefaultStyle());
    EXPECT_EQ(change.replacement->defaultParagraphStyle().ptr(), fallback.ptr());
    EXPECT_EQ(change.controller->availableReplacementStyleNamesForHeaderLevel(2), QStringList { QStringLiteral("Heading 2") });
}

TEST(StyleMap, ValidationNeedsACompleteRowForEveryStyleInUse)
{
    SheetChange change({ { "Body Text", 0 }, { "Heading 1", 1 } });
    change.use({ "Body_20_Text", "Heading_20_1" });
    const QList<qv::ValueDictionary> complete = change.controller->defaultStyleMap();
    change.controller->setStyleMap(complete);
    EXPECT_TRUE(change.controller->validateStyleMap());

    struct Case {
        const char* name;
        std::function<void(QList<qv::ValueDictionary>&)> damage;
    };
    // The row too many is a copy of a complete row, so looking at each row alone would not reject
    // that map; there are three rows for two styles in use.
    const Case cases[] = {
        { "one row too few", [](auto& map) { map.removeLast(); } },
        { "one row too many", [](auto& map) { map.append(map.first()); } },
        { "a row without replacement", [](auto& map) { map[1].remove(QXStyleMapReplacementStyleKey); } },
        { "a row without current style", [](auto& map) { map[0].remove(QXStyleMapCurrentStyleKey); } },
    };
    for (const Case& each : cases) {
        // Every case damages a fresh copy of the complete map, so each fails for its own reason
        // alone.
        QList<qv::ValueDictionary> map = complete;
        each.damage(map);
        change.controller->setStyleMap(map);
        EXPECT_FALSE(change.controller->validateStyleMap()) << each.name;
    }
}

TEST(StyleMap, AKeptMapFollowsTheStylesInUseAndKeepsTheUsersChoices)
{
    SheetChange change({ { "Body Text", 0 }, { "Heading 1", 1 }, { "Part", 1 }, { "Heading 2", 2 }, { "Moved", 3 } });
    change.use({ "Body_20_Text", "Heading_20_1", "Heading_20_2", "Heading_20_3" });
    // Rows 0 to 3 are Body Text, Heading 1, Heading 2 and Heading 3. The edits below use these
    // indices, before any row is moved.
    QList<qv::ValueDictionary> kept = change.controller->defaultStyleMap();
    kept[1].insert(QXStyleMapReplacementStyleKey, QStringLiteral("Part")); // the user's choice
    // Emptied so that the test can tell whether the update works out the choices again.
    kept[1].insert(QXStyleMapAvailableStyleKey, qv::Value(qv::ValueArray {}));
    // Moved has level 3 and the row is for level 2, so this choice no longer fits and must give
    // way to the default, Heading 2.
    kept[2].insert(QXStyleMapReplacementStyleKey, QStringLiteral("Moved")); // now of another level
    kept[3].remove(QXStyleMapReplacementStyleKey); // not chosen yet
    // This row names no current style, so it can be matched with nothing. The update must carry it
    // over unchanged.
    qv::ValueDictionary anonymous { { QStringLiteral("note"), QStringLiteral("kept as it is") } };
    kept.append(anonymous);

    // The text no longer uses heading 3 but now uses a style it did not.
    auto quote = qv::make<QVStyle>();
    quote->setDisplayName(QStringLiteral("Quote"));
    quote->setStyleName(QStringLiteral("Quote"));
    change.currentSheet->addStyle(quote);
    // Replaces the earlier list of styles in use. Quote stands second here, yet its new row is
    // expected at the end of the map.
    change.use({ "Body_20_Text", "Quote", "Heading_20_1", "Heading_20_2" });
    kept.removeAt(3);
    qv::ValueDictionary unused = change.controller->defaultMapEntryForStyle(change.current("Heading_20_3"));
    // The map is now Body Text, Heading 3, Heading 1, Heading 2 and the anonymous row. With the
    // unused row in the middle, the update has to close the gap without mixing up the rows after
    // it.
    kept.insert(1, unused);
    change.controller->setStyleMap(kept);

    change.controller->updateStyleMap();

    const QList<qv::ValueDictionary>& map = change.controller->styleMap();
    EXPECT_EQ(change.currentNames(), (QStringList { QStringLiteral("Body Text"), QStringLiteral("Heading 1"), QStringLiteral("Heading 2"), QString(), QStringLiteral("Quote") }));
    // Part survives as a choice that still fits, Moved is replaced by Heading 2, the anonymous row
    // stays empty, and Quote, which was given no heading level, gets the body style.
    EXPECT_EQ(change.replacementNames(), (QStringList { QStringLiteral("Body Text"), QStringLiteral("Part"), QStringLiteral("Heading 2"), QString(), QStringLiteral("Body Text") }));
    EXPECT_EQ(names(map[1].value(QXStyleMapAvailableStyleKey)), (QStringList { QStringLiteral("Heading 1"), QStringLiteral("Part") }));
    EXPECT_EQ(map[3], anonymous);
    EXPECT_FALSE(change.controller->validateStyleMap()); // the anonymous row
}

TEST(StyleMap, AKeptRowWithoutReplacementIsLeftForTheUser)
{
    SheetChange change({ { "Body Text", 0 } });
    change.use({ "Body_20_Text", "Heading_20_1" });
    QList<qv::ValueDictionary> kept = change.controller->defaultStyleMap();
    // The new sheet has only a level 0 style, so the heading row starts out without a replacement.
    ASSERT_FALSE(kept[1].contains(QXStyleMapReplacementStyleKey));
    // A wrong list serves as a marker. Where a row with a replacement has its choices refreshed,
    // this row must come through the update unchanged, the marker included.
    kept[1].insert(QXStyleMapAvailableStyleKey, qv::Value(qv::ValueArray { QStringLiteral("stale") }));
    change.controller->setStyleMap(kept);

    change.controller->updateStyleMap();

    EXPECT_EQ(change.controller->styleMap(), kept);
    EXPECT_FALSE(change.controller->validateStyleMap());
}
