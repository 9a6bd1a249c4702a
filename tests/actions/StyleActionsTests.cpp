/*
 * Runs the two actions that change paragraph styles: one picks a style by the way a paragraph
 * begins, the other swaps one style for another. Both work from a styleMap, a list of rows in
 * which the first usable match wins, and both change the given storage in place. The rows come
 * from the defaults, from an option or from the table in the action's view. The style sheet comes
 * from a host controller, from an RTF file or from the text's own document attributes. The helpers
 * build a uniform text, list its styles by paragraph and set up the host.
 */
#include "ActionsTestSupport.h"

#include "QVAppKit/editors/actions/QVActionController.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using actionstest::Actions;
using actionstest::paragraphStyle;
using actionstest::stylesheetWith;
using actionstest::textDictionary;

namespace {

// The default rows are cut down to those whose styles the sheet has, so this list decides that six
// of them remain. Changing it changes the row counts and row numbers used below. "Body" is there
// as the style the texts start with.
const QStringList templateStyles { QStringLiteral("Chapter Title"), QStringLiteral("Section Separator"), QStringLiteral("Section Text"), QStringLiteral("Scene Heading"), QStringLiteral("Body") };

// A text whose paragraphs all carry the sheet's "Body" style, in its font.
qv::Ref<qv::TextStorage> bodyText(const QString& text, QVStylesheet& sheet)
{
    // The style is looked up in the sheet passed in, so the text and the action work with the same
    // style object. The explicit font gives the test on bold and italic a face to start from.
    return qv::make<qv::TextStorage>(text, qv::ValueDictionary { { QVParagraphStyleAttributeName, qv::Value(sheet.styleForDisplayName(QStringLiteral("Body"))) }, { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)) } });
}

// Walks the text paragraph by paragraph and takes the style at the first character of each, so a
// change of style within a paragraph goes unnoticed. "One\nTwo" has paragraphs at 0 and 4 and
// gives two names. An empty text gives an empty list, and a paragraph without a style gives an
// empty name.
QStringList paragraphStyles(const qv::TextStorage& text)
{
    QStringList names;
    for (qint64 location = 0; location < text.length();) {
        const qv::Range paragraph = text.paragraphRangeForRange({ location, 0 });
        const auto* style = text.attribute(QVParagraphStyleAttributeName, paragraph.location).object<QVStyle>();
        names.append(style ? style->displayName() : QString());
        // The length includes the line end, so the next round starts on the first character of the
        // following paragraph.
        location = paragraph.location + paragraph.length;
    }
    return names;
}

// The action prepared by the edit-tool sheet with the sheet as current and target style sheet.
qv::Ref<QVActionController> hostFor(const qv::Ref<QVAction>& action, const qv::Ref<QVStylesheet>& sheet)
{
    // Both sheets are put in before setAction, so they are in place when the controller takes the
    // action on. The callers keep the controller in a local while they use the action.
    auto controller = qv::make<QVActionController>();
    controller->parameters().insert(QStringLiteral("stylesheet"), qv::Value(sheet));
    controller->parameters().insert(QStringLiteral("targetStylesheet"), qv::Value(sheet));
    controller->setAction(qv::RefPtr<QVAction>(action));
    return controller;
}

TEST(StyleActionsTests, MatchingTextAppliesTheFirstRowThatBeginsAParagraph)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith(templateStyles);
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ApplyStylesByMatchingText"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    // The default rows whose styles the sheet has, in their order.
    qv::ValueArray patterns;
    for (const qv::Value& row : action->parameters().value(QStringLiteral("styleMap")).toArray())
        patterns.append(row.toDictionary().value(QStringLiteral("textPattern")));
    EXPECT_EQ(patterns, (qv::ValueArray { QStringLiteral("Chapter"), QStringLiteral("#"), QStringLiteral("*"), QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") }));

    // The cases in order: "chapter one" matches "Chapter" whatever the case of its letters, "INT.
    // HOUSE" falls to "*", which takes whatever the rows above it left, "C" is shorter than the
    // pattern it begins, "#" meets its own row before "*", and the last line matches nothing but
    // "*".
    auto text = bodyText(QStringLiteral("chapter one\nINT. HOUSE\nC\n#\nIt rained."), *sheet);
    qv::ValueDictionary entry = textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    std::optional<qv::Value> result = action->runWithInput(qv::ValueArray { entry, QStringLiteral("not a text") }, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toArray().size(), 1); // the string is dropped
    // "INT" comes after "*" in the rows, so "*" takes that paragraph; a one-letter paragraph is no chapter.
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Chapter Title"), QStringLiteral("Section Text"), QStringLiteral("Section Text"), QStringLiteral("Section Separator"), QStringLiteral("Section Text") }));
}

TEST(StyleActionsTests, MatchingTextTriesTheNextRowWhenAStyleIsMissingAndWorksOnWholeParagraphs)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith(templateStyles);
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ApplyStylesByMatchingText"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    // Both rows match "INT. YARD", as case does not count. The first names a style the sheet
    // lacks, so the search has to go on to the second and not stop at the first match.
    action->setOption(QStringLiteral("styleMap"), qv::ValueArray {
                                                      qv::ValueDictionary { { QStringLiteral("textPattern"), QStringLiteral("INT") }, { QStringLiteral("replacementStyle"), QStringLiteral("No Such Style") } },
                                                      qv::ValueDictionary { { QStringLiteral("textPattern"), QStringLiteral("int") }, { QStringLiteral("replacementStyle"), QStringLiteral("Scene Heading") } },
                                                  });
    auto text = bodyText(QStringLiteral("Intro\nINT. YARD\nInt. Hall"), *sheet);
    qv::ValueDictionary entry = textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    // "Intro" and its line end take positions 0 to 5, so "INT. YARD" starts at 6 and the range
    // covers positions 8 to 10. The whole paragraph is restyled all the same. "Int. Hall" would
    // match too, but lies outside the range and stays "Body".
    entry.insert(QVActionRangeKey, qv::Range { 8, 3 }); // inside the second paragraph only
    // The dictionary goes in by itself here, without an array around it.
    ASSERT_TRUE(action->runWithInput(entry, nullptr));
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Body"), QStringLiteral("Scene Heading"), QStringLiteral("Body") }));
}

TEST(StyleActionsTests, MatchingTextKeepsBoldItalicAndUnderlineGivenByHand)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith(templateStyles);
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ApplyStylesByMatchingText"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    auto text = bodyText(QStringLiteral("Chapter one\nIt was a dark and stormy night."), *sheet);
    qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    // Reads the storage at the moment of the call, so it serves both before and after the run. A
    // place without a font counts as having no traits.
    const auto traitsAt = [&](qint64 index) {
        const auto* font = text->attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font ? fonts.traitsOfFont(*font) : quint64(0);
    };
    struct Case {
        const char* word;
        quint64 trait; // 0: underline
    };
    // The words cover bold, italic, both together and underline, spread over two paragraphs that
    // end up in different styles. Each word is found by its first occurrence in the text, so a
    // changed sentence must not contain it earlier.
    const Case cases[] = { { "one", qv::FontTrait::Bold }, { "dark", qv::FontTrait::Italic }, { "stormy", qv::FontTrait::Bold | qv::FontTrait::Italic }, { "night", 0 } };
    for (const Case& c : cases) {
        // qstrlen counts bytes, which equals the number of characters because the words are plain
        // ASCII.
        const qv::Range word { text->string().indexOf(QString::fromUtf8(c.word)), qint64(qstrlen(c.word)) };
        if (c.trait == 0) {
            text->addAttribute(qv::UnderlineStyleAttributeName, qint64(1), word);
            continue;
        }
        qv::Ref<qv::Font> font(*text->attribute(qv::FontAttributeName, word.location).object<qv::Font>());
        // Traits are added one at a time, each to the font the step before gave: "stormy" becomes
        // bold first and then italic.
        for (const quint64 trait : { quint64(qv::FontTrait::Bold), quint64(qv::FontTrait::Italic) }) {
            if (c.trait & trait)
                font = fonts.convertFontToHaveTrait(*font, trait);
        }
        text->addAttribute(qv::FontAttributeName, qv::Value(font), word);
        // If the font had no such face, the conversion would leave the trait out and the checks
        // after the run would say nothing about the action. The fixture is therefore tested first.
        ASSERT_EQ(traitsAt(word.location) & c.trait, c.trait) << c.word << ": the fixture's font has the face";
    }
    ASSERT_TRUE(action->runWithInput(textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }), nullptr));
    ASSERT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Chapter Title"), QStringLiteral("Section Text") }));
    for (const Case& c : cases) {
        const qint64 at = text->string().indexOf(QString::fromUtf8(c.word));
        if (c.trait == 0) {
            EXPECT_EQ(text->attribute(qv::UnderlineStyleAttributeName, at).toInteger(), 1) << c.word;
        } else {
            // The comparison is exact and not just a test for the trait: "dark" must be italic and
            // not bold, so a trait taken from a neighbour or from the new style fails as well.
            EXPECT_EQ(traitsAt(at) & (qv::FontTrait::Bold | qv::FontTrait::Italic), c.trait) << c.word;
        }
    }
    // Plain words stay plain.
    EXPECT_EQ(traitsAt(text->string().indexOf(QStringLiteral("was"))) & (qv::FontTrait::Bold | qv::FontTrait::Italic), 0u);
    // The word "was" lies in the same paragraph as three of the marked words, so it shows that
    // their formatting did not spread when the style was applied.
    EXPECT_TRUE(text->attribute(qv::UnderlineStyleAttributeName, text->string().indexOf(QStringLiteral("was"))).isNull());
}

TEST(StyleActionsTests, MatchingRowsAreAddedEditedAndRemovedInTheTable)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith(templateStyles);
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ApplyStylesByMatchingText"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    QWidget* view = action->view();
    auto* table = view->findChild<QTableWidget*>(QStringLiteral("styleMapTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 6);
    // The click goes through the button itself, so the connection between button and table is
    // tested along with the new row.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("addRow")), Qt::LeftButton);
    ASSERT_EQ(table->rowCount(), 7);
    // The six default rows have the numbers 0 to 5, so the new one is row 6. Column 0 holds the
    // pattern as an ordinary item, and column 1 holds the style in a combo box.
    table->item(6, 0)->setText(QStringLiteral("NOTE")); // as the cell editor commits it
    auto* replacement = qobject_cast<QComboBox*>(table->cellWidget(6, 1));
    ASSERT_TRUE(replacement);
    replacement->setCurrentIndex(replacement->findText(QStringLiteral("Section Separator")));
    // Read from the action's parameters and not from the table, because these rows are what a run
    // uses.
    const qv::ValueDictionary added = action->parameters().value(QStringLiteral("styleMap")).toArray().last().toDictionary();
    EXPECT_EQ(added.value(QStringLiteral("textPattern")).toString(), QStringLiteral("NOTE"));
    EXPECT_EQ(added.value(QStringLiteral("replacementStyle")).toString(), QStringLiteral("Section Separator"));
    // The first row ("Chapter") goes.
    table->setCurrentCell(0, 0);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("removeRow")), Qt::LeftButton);
    EXPECT_EQ(action->parameters().value(QStringLiteral("styleMap")).toArray().size(), 6);
    auto text = bodyText(QStringLiteral("Chapter 9\nnote to self"), *sheet);
    ASSERT_TRUE(action->runWithInput(textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }), nullptr));
    // Without the "Chapter" row the "*" row takes the chapter; "*" also comes before "NOTE".
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Section Text"), QStringLiteral("Section Text") }));
}

TEST(StyleActionsTests, WithoutAHostMatchingTextUsesTheTextsOwnSheet)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith(templateStyles);
    // No controller is made for this action, so its rows have to come from the option below and
    // its sheet from the text's document attributes.
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ApplyStylesByMatchingText"));
    action->setOption(QStringLiteral("styleMap"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("textPattern"), QStringLiteral("#") }, { QStringLiteral("replacementStyle"), QStringLiteral("Section Separator") } } });
    // No style sheet anywhere: nothing changes, the dictionary still comes back.
    auto bare = qv::make<qv::TextStorage>(QStringLiteral("#"));
    std::optional<qv::Value> result = action->runWithInput(qv::ValueArray { textDictionary(bare) }, nullptr);
    ASSERT_TRUE(result && result->toArray().size() == 1);
    // The storage has one paragraph and no style, hence one empty name. The row for "#" matches,
    // but there is no sheet to find "Section Separator" in.
    EXPECT_EQ(paragraphStyles(*bare), QStringList { QString() });
    auto text = bodyText(QStringLiteral("#\nText"), *sheet);
    ASSERT_TRUE(action->runWithInput(textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }), nullptr));
    // "Text" matches no row and keeps its style, since these rows have no "*" to catch the rest.
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Section Separator"), QStringLiteral("Body") }));
}

TEST(StyleActionsTests, ReplaceStylesOffersTheSheetsAndFillsOneRowPerStyle)
{
    Actions actions;
    // The names are deliberately not in alphabetical order: the rows come out sorted by name,
    // while the replacements offered keep the order of the sheet. Both orders are checked below.
    qv::Ref<QVStylesheet> sheet = stylesheetWith({ QStringLiteral("Scene Heading"), QStringLiteral("Action"), QStringLiteral("Body") });
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ReplaceStyles"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    auto* popup = action->view()->findChild<QComboBox*>(QStringLiteral("stylesheetPopup"));
    ASSERT_TRUE(popup);
    QStringList items;
    for (int index = 0; index < popup->count(); ++index)
        items.append(popup->itemText(index));
    // Current and target are one sheet: no "Project Stylesheet".
    EXPECT_EQ(items, (QStringList { QStringLiteral("Current Stylesheet"), QString(), QStringLiteral("Choose...") }));
    QStringList rows;
    for (const qv::Value& row : action->parameters().value(QStringLiteral("styleMap")).toArray())
        rows.append(row.toDictionary().value(QStringLiteral("currentStyle")).toString());
    EXPECT_EQ(rows, (QStringList { QStringLiteral("Action"), QStringLiteral("Body"), QStringLiteral("Scene Heading") }));
    // The sheet's own styles are the replacements offered.
    EXPECT_EQ(action->parameters().value(QStringLiteral("availableStyles")), qv::Value(qv::ValueArray { QStringLiteral("Scene Heading"), QStringLiteral("Action"), QStringLiteral("Body") }));
    host->replaceActionView(action->view());
    // Widgets given to deleteLater go away only when their deferred delete event is handled. No
    // event loop runs here, so the events are sent by hand before the window is drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the pop-ups the table replaced
    // Leaves a picture of the sheet in the temporary folder to look at; whether the saving worked
    // is not checked.
    host->window()->grab().save(QDir::temp().filePath(QStringLiteral("quorvel-replace-styles-sheet.png")));
    // Run as prepared (no replacements chosen): nothing changes.
    auto text = bodyText(QStringLiteral("Words"), *sheet);
    // Each row names a current style but has no replacement yet, and such a row leaves its
    // paragraphs alone.
    ASSERT_TRUE(action->runWithInput(qv::ValueArray { textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }) }, nullptr));
    EXPECT_EQ(paragraphStyles(*text), QStringList { QStringLiteral("Body") });
    // The user picks "Action" for "Body" in the table (the pop-up lists none, then the sheet's styles).
    auto* table = action->view()->findChild<QTableWidget*>(QStringLiteral("styleMapTable"));
    ASSERT_TRUE(table);
    // The rows are sorted as Action, Body, Scene Heading, so row 1 is "Body", and its column 1
    // holds the pop-up with the replacements.
    auto* replacement = qobject_cast<QComboBox*>(table->cellWidget(1, 1));
    ASSERT_TRUE(replacement);
    // The pop-up starts on the entry for none. The first key press reaches "Scene Heading" and the
    // second "Action", following the order of the sheet.
    QTest::keyClick(replacement, Qt::Key_Down);
    QTest::keyClick(replacement, Qt::Key_Down);
    EXPECT_EQ(replacement->currentText(), QStringLiteral("Action"));
    ASSERT_TRUE(action->runWithInput(qv::ValueArray { textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }) }, nullptr));
    EXPECT_EQ(paragraphStyles(*text), QStringList { QStringLiteral("Action") });
}

// A style whose shown name is its internal name is stored without a display name of its own (a saved
// novel's "Chapter"): it is listed by that name like any other, and its row replaces it.
TEST(StyleActionsTests, ReplaceStylesListsAndReplacesAStyleStoredOnlyByItsName)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith({ QStringLiteral("Body"), QStringLiteral("Quote") });
    qv::Ref<QVStyle> chapter = paragraphStyle(QStringLiteral("Chapter"));
    chapter->setStyleName(QStringLiteral("Chapter"));
    chapter->setDisplayName(QString());
    // Makes sure the fixture really lacks a display name of its own; with one stored, the test
    // would only repeat the ordinary case.
    ASSERT_TRUE(chapter->storedDisplayName().isEmpty());
    sheet->addStyle(chapter);
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ReplaceStyles"));
    // The host comes after addStyle, so "Chapter" is already in the sheet when the rows are
    // filled.
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    QStringList rows;
    for (const qv::Value& row : action->parameters().value(QStringLiteral("styleMap")).toArray())
        rows.append(row.toDictionary().value(QStringLiteral("currentStyle")).toString());
    EXPECT_EQ(rows, (QStringList { QStringLiteral("Body"), QStringLiteral("Chapter"), QStringLiteral("Quote") }));

    qv::ValueArray chosen;
    // Rebuilds one row for each listed style, and only "Chapter" gets a replacement. The empty
    // string in the others means none.
    for (const QString& current : rows)
        chosen.append(qv::ValueDictionary { { QStringLiteral("currentStyle"), current }, { QStringLiteral("replacementStyle"), current == QStringLiteral("Chapter") ? QStringLiteral("Quote") : QString() } });
    action->setOption(QStringLiteral("styleMap"), chosen);
    auto text = bodyText(QStringLiteral("One\nTwo"), *sheet);
    // Positions 0 to 3 are "One" with its line end, so the first paragraph is a "Chapter" and
    // "Two" stays "Body".
    text->addAttribute(QVParagraphStyleAttributeName, qv::Value(chapter), { 0, 4 });
    ASSERT_TRUE(action->runWithInput(textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }), nullptr));
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Quote"), QStringLiteral("Body") }));
}

TEST(StyleActionsTests, ReplaceStylesTakesTheFirstRowOfAStyle)
{
    Actions actions;
    qv::Ref<QVStylesheet> sheet = stylesheetWith({ QStringLiteral("Action"), QStringLiteral("Body"), QStringLiteral("Quote") });
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ReplaceStyles"));
    qv::Ref<QVActionController> host = hostFor(action, sheet);
    // Two rows for the same style with different replacements. The first one counts, so the
    // paragraphs become "Quote" and the row for "Action" has no effect.
    action->setOption(QStringLiteral("styleMap"), qv::ValueArray {
                                                      qv::ValueDictionary { { QStringLiteral("currentStyle"), QStringLiteral("Body") }, { QStringLiteral("replacementStyle"), QStringLiteral("Quote") } },
                                                      qv::ValueDictionary { { QStringLiteral("currentStyle"), QStringLiteral("Body") }, { QStringLiteral("replacementStyle"), QStringLiteral("Action") } },
                                                  });
    auto text = bodyText(QStringLiteral("One\nTwo"), *sheet);
    const qv::Value entry = textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    // The dictionary is compared with itself after the run: the answer has the shape of the input,
    // with no array put around it, and the storage inside was changed in place.
    ASSERT_EQ(action->runWithInput(entry, nullptr), entry); // answers its input as given
    EXPECT_EQ(paragraphStyles(*text), (QStringList { QStringLiteral("Quote"), QStringLiteral("Quote") }));
    EXPECT_EQ(sheet->styles().size(), 3); // nothing imported from the sheet itself
}

TEST(StyleActionsTests, ReplacementsFromAnRTFFileAreImportedIntoTheTextsSheet)
{
    Actions actions;
    // The style table of the file names two styles, and "Fancy" is the one the text's sheet does
    // not have.
    const QString file = actions.write(QStringLiteral("styles.rtf"), "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\b Fancy;}}\\pard\\s1 x\\par}");
    qv::Ref<QVStylesheet> sheet = stylesheetWith({ QStringLiteral("Body") });
    qv::Ref<QVAction> action = actions.make(QStringLiteral("ReplaceStyles"));
    // Setting the path is enough to load the sheet of the file: its style names are offered right
    // after, without a host or a view.
    action->setOption(QStringLiteral("stylesheetPath"), file);
    QStringList offered;
    for (const qv::Value& name : action->parameters().value(QStringLiteral("availableStyles")).toArray())
        offered.append(name.toString());
    EXPECT_TRUE(offered.contains(QStringLiteral("Fancy"))) << offered.join(QLatin1Char(',')).toStdString();
    // The two names come from different sheets: "Body" is looked for in the text, "Fancy" in the
    // file.
    action->setOption(QStringLiteral("styleMap"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("currentStyle"), QStringLiteral("Body") }, { QStringLiteral("replacementStyle"), QStringLiteral("Fancy") } } });
    auto text = bodyText(QStringLiteral("Plain"), *sheet);
    ASSERT_TRUE(action->runWithInput(qv::ValueArray { textDictionary(text, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }) }, nullptr));
    EXPECT_EQ(paragraphStyles(*text), QStringList { QStringLiteral("Fancy") });
    // The replaced paragraph needs its style in the sheet of its own document, so the style is
    // added there and not left in the file's sheet.
    EXPECT_TRUE(sheet->styleForDisplayName(QStringLiteral("Fancy")));
    // A file that is not RTF gives no sheet: the text stays as it is.
    action->setOption(QStringLiteral("stylesheetPath"), actions.write(QStringLiteral("not.rtf"), "no styles here"));
    // The row from "Body" to "Fancy" is still set, and the text's sheet has had a "Fancy" since
    // the last run. The paragraph stays "Body" even so, which shows that replacements come from
    // the chosen file alone.
    auto untouched = bodyText(QStringLiteral("Plain"), *sheet);
    ASSERT_TRUE(action->runWithInput(qv::ValueArray { textDictionary(untouched, { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }) }, nullptr));
    EXPECT_EQ(paragraphStyles(*untouched), QStringList { QStringLiteral("Body") });
}

} // namespace
