// The outline elements sheet over the default style sheet: levels added and removed at the end, ten at
// most and only where the sheet has a style of the level, and Close writing the chosen styles back.

#include "QuorvelApp/fileinspectors/QXOutlineElementsSheet.h"

#include "QVWP/styles/QVStyle.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives one string per level, in level order, so that a whole column can be compared at once.
QStringList namesOf(const qv::ValueArray& levels, const QString& key)
{
    QStringList names;
    for (const qv::Value& level : levels)
        names << level.toDictionary().value(key).toString();
    return names;
}

TEST(OutlineElementsSheet, LevelsComeAndGoAtTheEndOnlyWhereTheSheetHasStyles)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    QXOutlineElementsSheet editor;
    editor.setStylesheet(qv::RefPtr<QVStylesheet>(sheet.ptr()));
    editor.setOutlineTemplate({});
    EXPECT_FALSE(editor.canRemoveTemplate());
    EXPECT_FALSE(editor.removeButton()->isEnabled());

    // Add until the sheet has no style of the next heading level (or ten levels).
    qsizetype added = 0;
    // Twelve presses are two more than the ten levels allowed, so the loop gets to a refused press
    // even if the sheet has styles for all ten. A refused press shows as an unchanged size, and
    // `added` then holds the final count.
    for (int press = 0; press < 12; ++press) {
        editor.addLevelTemplate();
        if (editor.outlineTemplate().size() == added)
            break;
        added = editor.outlineTemplate().size();
    }
    // The checks below read the second level, so there must be two.
    ASSERT_GE(added, 2) << "body text and at least one heading";
    ASSERT_LE(added, QXOutlineElementsSheet::MaximumLevels);
    // Levels count from 0, so the current count is also the number of the next level: with levels
    // 0 to 3 present, the next one would be 4.
    EXPECT_TRUE(editor.stylesForLevel(added).isEmpty() || added == QXOutlineElementsSheet::MaximumLevels) << "adding stops only where no style is left";
    const qv::ValueArray levels = editor.outlineTemplate();
    EXPECT_EQ(levels.first().toDictionary().value("displayName").toString(), "Body Text") << "the first level is the body text";
    EXPECT_EQ(levels.first().toDictionary().value("level").toString(), "Body Text");
    EXPECT_EQ(levels.at(1).toDictionary().value("displayName").toString(), "Outline Level 1");
    EXPECT_EQ(levels.at(1).toDictionary().value("level").toString(), "1");
    for (qsizetype index = 0; index < levels.size(); ++index) {
        // The level stores only the style's name; looking it up in the sheet shows that the name
        // leads to a real style. Body text at index 0 has heading level 0, "Outline Level 1" has
        // 1.
        qv::RefPtr<QVStyle> style = sheet->styleForName(levels.at(index).toDictionary().value("defaultStyle").toString());
        ASSERT_TRUE(style) << index;
        EXPECT_EQ(style->headerLevel(), index) << "each level's style is of its heading level";
    }
    editor.removeLevelTemplate();
    EXPECT_EQ(editor.outlineTemplate().size(), added - 1) << "the last level goes";
}

TEST(OutlineElementsSheet, CloseWritesTheChosenStylesAndKeepsAStyleThatIsGone)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    // A second editor, gone again after this call, tells which body styles the sheet offers and in
    // what order. The style index used below counts in this list.
    const QVStyleList bodyStyles = [&] {
        QXOutlineElementsSheet probe;
        probe.setStylesheet(qv::RefPtr<QVStylesheet>(sheet.ptr()));
        return probe.stylesForLevel(0);
    }();
    // The test moves from the first body style to the second, so it needs two.
    ASSERT_GE(bodyStyles.size(), 2) << "the default sheet has several body styles";
    QWidget window; // before the sheet, which the window holds while it is up
    QXOutlineElementsSheet editor;
    editor.setStylesheet(qv::RefPtr<QVStylesheet>(sheet.ptr()));
    editor.setOutlineTemplate({
        qv::ValueDictionary { { "displayName", "Scene" }, { "defaultStyle", bodyStyles.first()->styleName() }, { "extra", "dropped" } },
        qv::ValueDictionary { { "displayName", "Gone" }, { "defaultStyle", "No_20_Such_20_Style" } },
    });
    // Level 0 takes body style 1 in place of the first one it was given. Level 1 is left alone, so
    // its unknown style name has to come through Close unchanged.
    editor.setStyleOfLevel(0, 1);
    int code = -1;
    window.show();
    // The handler writes to the local `code`, which is compared right after the click without
    // waiting, so it must have run by the time the click returns.
    editor.beginSheetForWindow(&window, [&](int returnCode) { code = returnCode; });
    QTest::mouseClick(editor.closeButton(), Qt::LeftButton);
    EXPECT_EQ(code, QXOutlineElementsSheetCloseReturnCode);
    const qv::ValueArray stored = editor.outlineTemplate();
    EXPECT_EQ(namesOf(stored, "defaultStyle"), QStringList({ bodyStyles.at(1)->styleName(), "No_20_Such_20_Style" }));
    EXPECT_EQ(namesOf(stored, "displayName"), QStringList({ "Scene", "Gone" }));
    EXPECT_FALSE(stored.first().toDictionary().contains("extra")) << "only the level's own keys are kept";
}

} // namespace
