/*
 * Drives a style editor the way a user would, with clicks, arrow keys and typed text, and checks
 * what lands in the editor's working copy, in its controls and in its sample text. Most tests
 * build a sheet of styles, open a fixture on one of them, act through the pop-up and field
 * helpers, then compare the copy with the untouched original. Tests that need no input events
 * create the editor directly and call its setters. The sheet is declared before the fixture
 * because the fixture keeps only a reference to it. Expected numbers are in points, so inches and
 * line-height factors are converted in the checks.
 */
#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"

#include "QVAppKit/editors/pages/QVGlyphGenerator.h"
#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXThemedColorPicker.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/popover/Popover.h"
#include "platform/ui/textview/TextView.h"

#include "StyleEditorTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// An editor on a copy of one style of the test sheet, shown as a sheet of a plain window.
struct StyleEditorFixture {
    // Declared first so that it is constructed before the editor and the window and destroyed
    // after both.
    StyleEditorDefaults defaults;
    // Only a reference: the sheet has to outlive the fixture, so tests declare it first.
    StyleEditorSheet& styles;
    qv::Ref<QVStyleEditor> editor = qv::make<QVStyleEditor>();
    QWidget window;
    // Empty while the sheet is still open, which keeps that state apart from 0, the code for
    // Cancel; OK gives 1.
    std::optional<int> returnCode;

    // The stylesheet is set before the style, so the editor already knows the other styles when it
    // fills the controls for the edited one. The constructor returns only after waiting for the
    // sheet's window to be exposed and active, since the tests send it mouse and key events
    // straight away.
    StyleEditorFixture(StyleEditorSheet& sheet, const qv::Ref<QVStyle>& edited)
        : styles(sheet)
    {
        editor->setStylesheet(styles.sheet);
        editor->setStyle(edited);
        window.resize(900, 700);
        window.show();
        // The callback captures this, so the fixture must stay at its address for as long as the
        // sheet can end; tests keep it as a local variable and never copy or move it.
        editor->beginSheetModalForWindow(&window, [this](int code) { returnCode = code; });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
        editor->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor->window()));
    }

    // The style the controls write to, not the one passed to the constructor. It is asked for on
    // each call and can still be read after the sheet has closed, as the OK test does.
    QVStyle& copy() const { return *editor->editingStyle(); }
};

// Opens the pop-up with a click and walks its list with the arrow keys to the item at `index`, then
// presses Return. (A click into a list that has only just opened is taken as the end of the opening
// click, so the keyboard is the quick way to choose.)
void chooseInStyleEditorPopup(QComboBox* popup, int index)
{
    QTest::mouseClick(popup, Qt::LeftButton);
    QAbstractItemView* list = popup->view();
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // old choice and fails at its own checks.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    // Home gives a known start whatever was chosen before, so the number of Down presses equals
    // the index: for 3 the selection goes 0, 1, 2, 3. This counts correctly only if the keyboard
    // skips no item on the way, as it would a disabled one.
    QTest::keyClick(list, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Waiting for the list to go keeps the next click or key from meeting a pop-up that is still
    // open.
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
}

void chooseInStyleEditorPopup(QComboBox* popup, const QString& title)
{
    // The match is exact and case-sensitive, and gives -1 for a missing title. The check then
    // returns before the other overload could take -1 as zero steps and quietly choose the first
    // item.
    const int index = popup->findText(title);
    ASSERT_GE(index, 0) << title.toStdString() << " is not offered";
    chooseInStyleEditorPopup(popup, index);
}

// How typing in a field ends: Tab moves on (the value is taken), Return also presses the default
// button where the field does not keep it, or nothing (the value waits in the field).
enum class StyleEditorFieldEnd { Tab,
    Return,
    None };

// Types into a field, replacing its text.
void typeIntoStyleEditorField(QWidget* field, const QString& text, StyleEditorFieldEnd end = StyleEditorFieldEnd::Tab)
{
    // As a click into the field would: its window becomes active (a closed pop-up may have left another
    // one active) and the field takes the focus.
    field->window()->activateWindow();
    // EXPECT rather than ASSERT: typing goes ahead even if activation times out, and the failure
    // is still recorded.
    EXPECT_TRUE(QTest::qWaitForWindowActive(field->window()));
    field->setFocus(Qt::MouseFocusReason);
    // Selecting the old text makes the first typed character replace it; otherwise "15" typed into
    // a field showing "12 pt" would be mixed into that text.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    // Tab goes to the widget that has the focus, with the field as fallback when the application
    // reports none. Leaving the field is what makes the editor take its value. Return is sent to
    // the field itself.
    if (end == StyleEditorFieldEnd::Tab)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : field, Qt::Key_Tab);
    else if (end == StyleEditorFieldEnd::Return)
        QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents(); // item views commit a cell's text at the next turn of the loop
}

// Titles come back in list order, so comparing them with an expected list checks the sorting as
// well as the contents.
QStringList styleEditorPopupTitles(QComboBox* popup)
{
    QStringList titles;
    for (int index = 0; index < popup->count(); ++index)
        titles.append(popup->itemText(index));
    return titles;
}

// Walks one style through the modes and checks that switching keeps the actual line height,
// expressed in the new mode's unit: a factor of the font size for Multiple, points for AtLeast and
// Exactly. The fixed modes carry no extra value.
TEST(QVStyleEditor, LineSpacingValuesConvertWhenTheModeChanges)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.body);
    // Fixes the size that the conversions multiply and divide by.
    fixture.copy().setFontSize(12);
    QComboBox* modes = fixture.editor->lineSpacingPopup();

    // The enum value converts to int and so picks the index overload; this relies on the pop-up
    // listing the modes in the order of their values.
    chooseInStyleEditorPopup(modes, QVLineSpacing::Double);
    // Double implies its factor, so there is nothing to enter: the extra info is null and the
    // field is disabled, while the style itself stores 2.0.
    EXPECT_TRUE(fixture.editor->extraLineSpacingInfo().isNull());
    EXPECT_EQ(fixture.copy().lineHeightMultiple(), 2.0);
    EXPECT_FALSE(fixture.editor->lineSpacingField()->isEnabled());

    // Factor to points: 2.0 times the font size of 12 gives 24.
    chooseInStyleEditorPopup(modes, QVLineSpacing::AtLeast);
    EXPECT_EQ(fixture.editor->extraLineSpacingInfo().toDouble(), 24.0);
    EXPECT_EQ(fixture.editor->lineSpacingField()->text(), QStringLiteral("24 pt"));
    EXPECT_EQ(fixture.copy().minimumLineHeight(), 24.0);

    // Points back to a factor: 24 divided by 12 gives 2, so the round trip loses nothing.
    chooseInStyleEditorPopup(modes, QVLineSpacing::Multiple);
    EXPECT_EQ(fixture.editor->extraLineSpacingInfo().toDouble(), 2.0);
    EXPECT_EQ(fixture.editor->lineSpacingField()->text(), QStringLiteral("2")) << "a factor shows no unit";
    EXPECT_EQ(fixture.copy().lineHeightMultiple(), 2.0);

    typeIntoStyleEditorField(fixture.editor->lineSpacingField(), QStringLiteral("1.25"));
    EXPECT_EQ(fixture.copy().lineHeightMultiple(), 1.25);
    // 1.25 times 12 gives 15. Exactly writes this to both the minimum and the maximum line height,
    // where AtLeast is checked only for the minimum.
    chooseInStyleEditorPopup(modes, QVLineSpacing::Exactly);
    EXPECT_EQ(fixture.editor->extraLineSpacingInfo().toDouble(), 15.0);
    EXPECT_EQ(fixture.copy().minimumLineHeight(), 15.0);
    EXPECT_EQ(fixture.copy().maximumLineHeight(), 15.0);

    chooseInStyleEditorPopup(modes, QVLineSpacing::Single);
    EXPECT_TRUE(fixture.editor->extraLineSpacingInfo().isNull());
    // The null argument leaves out the extra value, as only the mode matters here.
    EXPECT_EQ(fixture.copy().lineSpacingModeWithInfo(nullptr), quint64(QVLineSpacing::Single));
    EXPECT_TRUE(fixture.editor->lineSpacingField()->text().isEmpty());
}

// A style may have a font size of 0. Multiplying by it would make every converted height 0, and
// dividing by it would give no usable factor, so conversions must put 12 in its place: 1 times 12
// is 12, 1.5 times 12 is 18 and 2 times 12 is 24.
TEST(QVStyleEditor, ConversionsCountAFontSizeOfZeroAsTwelvePoints)
{
    struct Case {
        quint64 from;
        quint64 to;
        double extra;
    };
    const Case cases[] = {
        { QVLineSpacing::Single, QVLineSpacing::AtLeast, 12.0 },
        { QVLineSpacing::OneAndAHalf, QVLineSpacing::Exactly, 18.0 },
        { QVLineSpacing::Double, QVLineSpacing::AtLeast, 24.0 },
    };
    for (const Case& c : cases) {
        auto style = qv::make<QVStyle>();
        style->setFontSize(0);
        auto editor = qv::make<QVStyleEditor>();
        editor->setStyle(style);
        // The first call only sets the starting mode; the second does the conversion under test.
        editor->setLineSpacingMode(c.from);
        editor->setLineSpacingMode(c.to);
        EXPECT_EQ(editor->extraLineSpacingInfo().toDouble(), c.extra) << c.from << " to " << c.to;
    }
    // And back from points to a factor.
    auto style = qv::make<QVStyle>();
    style->setFontSize(0);
    auto editor = qv::make<QVStyleEditor>();
    editor->setStyle(style);
    editor->setLineSpacingMode(QVLineSpacing::AtLeast);
    // Replaces the value that the switch to AtLeast filled in, so that the next switch has 18 / 12
    // = 1.5 to work out.
    editor->setExtraLineSpacingInfo(18.0);
    editor->setLineSpacingMode(QVLineSpacing::Multiple);
    EXPECT_EQ(editor->extraLineSpacingInfo().toDouble(), 1.5);
}

// Opening an editor has to fill the controls from the style without any user action. Mode
// 'Exactly' with 20 points must appear in the accessors, in the pop-up and, with its unit, in the
// field.
TEST(QVStyleEditor, TheLineSpacingOfTheStyleShowsWhenTheEditorOpens)
{
    StyleEditorSheet styles;
    styles.quote->setLineSpacingMode(QVLineSpacing::Exactly, 20.0);
    auto editor = qv::make<QVStyleEditor>();
    editor->setStylesheet(styles.sheet);
    editor->setStyle(styles.quote);
    EXPECT_EQ(editor->lineSpacingMode(), quint64(QVLineSpacing::Exactly));
    EXPECT_EQ(editor->extraLineSpacingInfo().toDouble(), 20.0);
    // Pins the rule that a mode's value is also its position in the pop-up, on which the
    // index-based choices in the other tests depend.
    EXPECT_EQ(editor->lineSpacingPopup()->currentIndex(), int(QVLineSpacing::Exactly));
    EXPECT_EQ(editor->lineSpacingField()->text(), QStringLiteral("20 pt"));
}

TEST(QVStyleEditor, AddingTabsStepsByThirtySixPointsWithoutAnIntervalAndRemovingFollowsTheRows)
{
    StyleEditorSheet styles;
    // With an interval of 0 there is no step to take from the style, so the editor falls back on
    // 36 points.
    styles.caption->setDefaultTabInterval(0);
    StyleEditorFixture fixture(styles, styles.caption);
    QPushButton* add = fixture.editor->addTabButton();
    QPushButton* remove = fixture.editor->removeTabButton();
    EXPECT_FALSE(remove->isEnabled()) << "nothing to remove yet";

    // Each new tab is placed one step after the last: the first at 36, the second at 36 + 36 = 72.
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(fixture.copy().tabStops().size(), 2);
    EXPECT_EQ(fixture.copy().tabStops()[0]->location(), 36.0);
    EXPECT_EQ(fixture.copy().tabStops()[1]->location(), 72.0);
    // Rows follow the order of the tab stops, so row and list index can be used for each other.
    // The click on a row further down goes to the table's viewport, because visualItemRect gives
    // viewport coordinates.
    QTableWidget* table = fixture.editor->tabStopTable();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("72 pt"));
    EXPECT_TRUE(table->item(1, 0)->isSelected()) << "the new tab's row is selected";
    // Compares pointers: the current tab has to be the very object in the copy's list, not an
    // equal one, and the list is asked for again after each change.
    EXPECT_EQ(fixture.editor->currentTextTab().get(), fixture.copy().tabStops()[1].ptr());

    // The type pop-up changes the selected tab in place.
    chooseInStyleEditorPopup(fixture.editor->tabTypePopup(), QStringLiteral("Decimal"));
    EXPECT_EQ(fixture.copy().tabStops()[1]->tabStopType(), qv::TextTab::Decimal);
    EXPECT_EQ(fixture.copy().tabStops()[1]->location(), 72.0);
    EXPECT_EQ(fixture.copy().tabStops()[0]->tabStopType(), qv::TextTab::Left);

    // Selecting the first row makes its tab current and the pop-up shows its type.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    EXPECT_EQ(fixture.editor->currentTextTab().get(), fixture.copy().tabStops()[0].ptr());
    EXPECT_EQ(fixture.editor->tabTypePopup()->currentText(), QStringLiteral("Left"));

    // Removing the first row makes the new first tab current.
    QTest::mouseClick(remove, Qt::LeftButton);
    // The tab at 72 moves up from row 1 to row 0, and the pop-up must switch to its type, Decimal,
    // instead of still showing the removed tab's Left.
    ASSERT_EQ(fixture.copy().tabStops().size(), 1);
    EXPECT_EQ(fixture.copy().tabStops()[0]->location(), 72.0);
    EXPECT_EQ(fixture.editor->currentTextTab().get(), fixture.copy().tabStops()[0].ptr());
    EXPECT_EQ(fixture.editor->tabTypePopup()->currentText(), QStringLiteral("Decimal"));

    // Removing the only tab leaves none current; another Remove does nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(fixture.copy().tabStops().isEmpty());
    EXPECT_FALSE(fixture.editor->currentTextTab());
    EXPECT_FALSE(remove->isEnabled());
    // Called directly because a disabled button ignores clicks; this checks that the method itself
    // copes with having no current tab.
    fixture.editor->removeTextTab();
    EXPECT_TRUE(fixture.copy().tabStops().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
}

// The style has no tabs of its own, so adding one has to start from the parent's list. Starting
// from an empty list would replace the inherited tab at 50 as soon as the copy got its own list.
TEST(QVStyleEditor, ATabAddedToAStyleThatInheritsTabStopsKeepsTheInheritedOnes)
{
    StyleEditorSheet styles;
    styles.body->setTabStops({ qv::TextTab::create(qv::TextTab::Left, 50) });
    // The step for the new tab: the last inherited one at 50 plus 25 gives 75.
    styles.quote->setDefaultTabInterval(25);
    auto editor = qv::make<QVStyleEditor>();
    editor->setStylesheet(styles.sheet);
    editor->setStyle(styles.quote);
    editor->addTextTab();
    // Read through the editor's copy; the parent's list is checked separately below, since a
    // shared list would have grown there too.
    const qv::TextTabList tabs = editor->editingStyle()->tabStops();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0]->location(), 50.0);
    EXPECT_EQ(tabs[1]->location(), 75.0);
    EXPECT_EQ(styles.body->tabStops().size(), 1) << "the parent keeps its own";
}

// A location typed into a cell is parsed with its unit, 1 in being 72 points, and shown again in
// points. The tab keeps its type, and because 72 is still less than 144 it also keeps its place in
// the list.
TEST(QVStyleEditor, EditingALocationInTheTableMovesTheTab)
{
    StyleEditorSheet styles;
    styles.caption->setTabStops({ qv::TextTab::create(qv::TextTab::Right, 36), qv::TextTab::create(qv::TextTab::Left, 144) });
    StyleEditorFixture fixture(styles, styles.caption);
    QTableWidget* table = fixture.editor->tabStopTable();
    QTableWidgetItem* first = table->item(0, 0);
    table->editItem(first);
    // The table creates the cell's line edit only when editing starts, so it can be looked up only
    // after editItem.
    QWidget* editorField = table->findChild<QLineEdit*>();
    ASSERT_TRUE(editorField);
    typeIntoStyleEditorField(editorField, QStringLiteral("1 in"), StyleEditorFieldEnd::Return);
    EXPECT_TRUE(fixture.editor->window()->isVisible()) << "Return ends the cell, not the sheet";
    // No code yet means that Return did not reach the default button.
    EXPECT_FALSE(fixture.returnCode);
    const qv::TextTabList tabs = fixture.copy().tabStops();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0]->location(), 72.0);
    EXPECT_EQ(tabs[0]->tabStopType(), qv::TextTab::Right) << "the type stays";
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("72 pt"));
    EXPECT_EQ(styles.caption->tabStops()[0]->location(), 36.0) << "the original keeps its tab";
}

TEST(QVStyleEditor, ANameInUseByAnotherStyleDisablesOk)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.heading);
    QLineEdit* name = fixture.editor->nameField();
    QPushButton* ok = fixture.editor->okButton();
    EXPECT_EQ(name->text(), QStringLiteral("Heading"));
    EXPECT_TRUE(ok->isEnabled());

    // The text is left unconfirmed, so OK has to react to each change of the text and not wait for
    // the field to end editing.
    typeIntoStyleEditorField(name, QStringLiteral("Quote"), StyleEditorFieldEnd::None);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(fixture.copy().displayName(), QStringLiteral("Quote")) << "the name stays on the copy";
    EXPECT_NE(fixture.copy().styleName(), QStringLiteral("Quote")) << "but not as its internal name";
    EXPECT_EQ(styles.quote->styleName(), QStringLiteral("Quote"));

    typeIntoStyleEditorField(name, QString(), StyleEditorFieldEnd::None);
    EXPECT_FALSE(ok->isEnabled()) << "an empty name";

    typeIntoStyleEditorField(name, QStringLiteral("Heading"), StyleEditorFieldEnd::None);
    EXPECT_TRUE(ok->isEnabled()) << "the style's own name";

    typeIntoStyleEditorField(name, QStringLiteral("Chapter Title"), StyleEditorFieldEnd::None);
    EXPECT_TRUE(ok->isEnabled());
    // The internal name cannot be the display name as typed: the space becomes its hexadecimal
    // character code, 20, between underscores.
    EXPECT_EQ(fixture.copy().styleName(), QStringLiteral("Chapter_20_Title"));
    EXPECT_EQ(styles.heading->displayName(), QStringLiteral("Heading"));
}

TEST(QVStyleEditor, TheParentPopupNeverOffersTheStyleOrItsDescendants)
{
    StyleEditorSheet styles;
    auto character = qv::make<QVStyle>();
    // A style of another type, added before the editor opens, so that its absence from the lists
    // below shows that they offer paragraph styles only.
    character->setStyleType(QVStyle::TextType);
    styles.name(character, QStringLiteral("Emphasis"), nullptr);
    StyleEditorFixture fixture(styles, styles.heading);
    // Heading and Subheading are missing: choosing either as parent of Heading would close a loop
    // in the chain of parents.
    EXPECT_EQ(styleEditorPopupTitles(fixture.editor->parentPopup()), (QStringList { QStringLiteral("None"), QStringLiteral("Body Text"), QStringLiteral("Caption"), QStringLiteral("Quote") }));
    EXPECT_EQ(fixture.editor->parentPopup()->currentText(), QStringLiteral("Body Text"));
    // Next and tab styles offer every paragraph style, the copy standing for the edited one.
    EXPECT_EQ(styleEditorPopupTitles(fixture.editor->nextStylePopup()),
        (QStringList { QStringLiteral("None"), QStringLiteral("Body Text"), QStringLiteral("Caption"), QStringLiteral("Heading"), QStringLiteral("Quote"), QStringLiteral("Subheading") }));
    // One fewer than the pop-up's six entries, because "None" is not a style. Heading, at 3 in the
    // pop-up, is therefore at 2 here, and that entry is the copy itself.
    ASSERT_EQ(fixture.editor->availableStyles().size(), 5);
    EXPECT_EQ(fixture.editor->availableStyles()[2].ptr(), &fixture.copy());

    chooseInStyleEditorPopup(fixture.editor->parentPopup(), QStringLiteral("Caption"));
    EXPECT_EQ(fixture.copy().parentStyle(), styles.caption);
    EXPECT_EQ(styles.heading->parentStyle(), styles.body);
    chooseInStyleEditorPopup(fixture.editor->parentPopup(), QStringLiteral("None"));
    EXPECT_FALSE(fixture.copy().parentStyle());

    // The root's choices leave out its whole family.
    auto editor = qv::make<QVStyleEditor>();
    editor->setStylesheet(styles.sheet);
    editor->setStyle(styles.body);
    // Only Caption is left, as Heading, Quote and Subheading all descend from Body Text.
    EXPECT_EQ(styleEditorPopupTitles(editor->parentPopup()), (QStringList { QStringLiteral("None"), QStringLiteral("Caption") }));
}

TEST(QVStyleEditor, NextAndTabStylesAreChosenFromThePopups)
{
    StyleEditorSheet styles;
    // Set before the editor opens, so that making the copy has to deal with a style that refers to
    // itself.
    styles.heading->setNextStyle(styles.heading);
    StyleEditorFixture fixture(styles, styles.heading);
    EXPECT_EQ(fixture.copy().nextStyle().get(), &fixture.copy()) << "a style that follows itself is followed by its copy";
    EXPECT_EQ(fixture.editor->nextStylePopup()->currentText(), QStringLiteral("Heading"));

    chooseInStyleEditorPopup(fixture.editor->nextStylePopup(), QStringLiteral("Body Text"));
    chooseInStyleEditorPopup(fixture.editor->tabStylePopup(), QStringLiteral("Subheading"));
    // The chosen styles are the sheet's own objects; only the edited style is represented by a
    // copy.
    EXPECT_EQ(fixture.copy().nextStyle(), styles.body);
    EXPECT_EQ(fixture.copy().tabStyle(), styles.subheading);
    // The original must still follow itself and not point to the editor's copy.
    EXPECT_EQ(styles.heading->nextStyle(), styles.heading);
    EXPECT_FALSE(styles.heading->tabStyle());
}

TEST(QVStyleEditor, FontControlsChangeTheCopyAndTheSample)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.quote);
    QVStyleEditor& editor = *fixture.editor;
    // The later steps assume this starting family, so the test stops here if the font is not
    // available.
    ASSERT_EQ(editor.editingFontFamilyName(), QStringLiteral("Liberation Serif"));
    QStringList faces;
    for (const QVStyleEditor::FontMember& member : editor.availableFontFamilyMembers())
        faces.append(member.typeface);
    EXPECT_TRUE(faces.contains(QStringLiteral("Bold Italic"))) << faces.join(u',').toStdString();

    chooseInStyleEditorPopup(editor.fontFamilyPopup(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(fixture.copy().font()->familyName(), QStringLiteral("Liberation Sans"));
    chooseInStyleEditorPopup(editor.typefacePopup(), QStringLiteral("Bold Italic"));
    EXPECT_TRUE(fixture.copy().hasBoldFontWeight());
    EXPECT_TRUE(fixture.copy().hasItalicFontStyle());
    // The typeface pop-up selects a real member of the family, seen in the font's name, in
    // addition to setting the weight and the slant.
    EXPECT_EQ(editor.editingFontName(), QStringLiteral("LiberationSans-BoldItalic"));
    chooseInStyleEditorPopup(editor.typefacePopup(), QStringLiteral("Regular"));
    EXPECT_FALSE(fixture.copy().hasBoldFontWeight());
    EXPECT_EQ(editor.editingFontName(), QStringLiteral("LiberationSans"));

    typeIntoStyleEditorField(editor.fontSizeField(), QStringLiteral("15"));
    EXPECT_EQ(fixture.copy().fontSize(), 15.0);
    // The Up key raises the size by one, from 15 to 16, and the copy changes at once without Tab
    // or Return.
    QTest::keyClick(editor.fontSizeField(), Qt::Key_Up);
    EXPECT_EQ(fixture.copy().fontSize(), 16.0) << "the stepper";
    // The sample carries the style as text attributes; those of the first character are enough to
    // see that family and size have both arrived.
    const auto* sampleFont = editor.pangram()->attributesAtIndex(0).value(qv::FontAttributeName).object<qv::Font>();
    ASSERT_TRUE(sampleFont);
    EXPECT_EQ(sampleFont->pointSize(), 16.0);
    EXPECT_EQ(sampleFont->familyName(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(editor.preview()->textStorage()->string(), QVStyleEditor::pangramText());

    EXPECT_EQ(styles.quote->font()->familyName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(styles.quote->fontSize(), 12.0);
}

TEST(QVStyleEditor, ParagraphPopupsAndFieldsWriteTheModelsCodes)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.caption);
    QVStyleEditor& editor = *fixture.editor;
    chooseInStyleEditorPopup(editor.alignmentPopup(), QStringLiteral("Center"));
    // The model's code, not a position in the pop-up: Center is stored as 2 and Right as 1, so
    // writing the wrong one would swap the two.
    EXPECT_EQ(fixture.copy().alignment(), 2);
    chooseInStyleEditorPopup(editor.alignmentPopup(), QStringLiteral("Right"));
    EXPECT_EQ(fixture.copy().alignment(), 1);
    chooseInStyleEditorPopup(editor.underlinePopup(), QStringLiteral("Double"));
    EXPECT_EQ(fixture.copy().underlineStyle(), 9u);
    chooseInStyleEditorPopup(editor.textTransformPopup(), QStringLiteral("Lower Case"));
    EXPECT_EQ(fixture.copy().textTransform(), QVStyle::TransformLowerCase);
    chooseInStyleEditorPopup(editor.outlineLevelPopup(), QStringLiteral("Level 2"));
    EXPECT_EQ(fixture.copy().outlineLevel(), 2);
    // Half an inch is 0.5 times 72, or 36 points; a bare number, like the 6 below, is taken as
    // points.
    typeIntoStyleEditorField(editor.headIndentField(), QStringLiteral("0.5 in"));
    EXPECT_EQ(fixture.copy().headIndent(), 36.0);
    typeIntoStyleEditorField(editor.beforeParagraphField(), QStringLiteral("6"));
    EXPECT_EQ(fixture.copy().paragraphSpacingBefore(), 6.0);
    typeIntoStyleEditorField(editor.afterParagraphField(), QStringLiteral("nonsense"));
    EXPECT_EQ(fixture.copy().paragraphSpacing(), 0.0) << "text that is no length changes nothing";
    EXPECT_EQ(editor.afterParagraphField()->text(), QStringLiteral("0 pt"));

    // Reopening on the copy shows the values back.
    auto again = qv::make<QVStyleEditor>();
    // A second editor knows only what the first one wrote into the style, so this shows that the
    // values were stored and not merely left in the first editor's controls.
    again->setStylesheet(styles.sheet);
    again->setStyle(editor.editingStyle());
    EXPECT_EQ(again->alignmentPopup()->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(again->underlinePopup()->currentText(), QStringLiteral("Double"));
    EXPECT_EQ(again->textTransformPopup()->currentText(), QStringLiteral("Lower Case"));
    EXPECT_EQ(again->outlineLevelPopup()->currentText(), QStringLiteral("Level 2"));
    EXPECT_EQ(again->headIndentField()->text(), QStringLiteral("36 pt"));
}

TEST(QVStyleEditor, AnUpperCaseTransformShowsInTheSampleWithoutChangingItsLetters)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.caption);
    chooseInStyleEditorPopup(fixture.editor->textTransformPopup(), QStringLiteral("Upper Case"));
    EXPECT_EQ(fixture.copy().textTransform(), QVStyle::TransformUpperCase);
    qv::TextView* preview = fixture.editor->preview();
    EXPECT_EQ(preview->textStorage()->string(), QVStyleEditor::pangramText());
    // The upper case is made while glyphs are generated, so the preview's layout manager has to
    // use this kind of generator; with another one the cast gives null and the test stops.
    auto* generator = dynamic_cast<QVGlyphGenerator*>(preview->layoutManager()->glyphGenerator());
    ASSERT_TRUE(generator);
    QString glyphs = preview->textStorage()->string();
    // The string goes in with the stored text and is changed in place over the whole range, while
    // the text storage keeps its own letters.
    generator->generateGlyphs(*preview->textStorage(), qv::Range(0, glyphs.size()), glyphs);
    EXPECT_EQ(glyphs, QVStyleEditor::pangramText().toUpper());
    renderStyleEditorPicture(fixture.editor->window(), QStringLiteral("style-editor"));
}

TEST(QVStyleEditor, TheColourWellPicksTheCopysColour)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.caption);
    QXColorWell* well = fixture.editor->fontColorWell();
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_TRUE(well->popover());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(well->popover()->window()));
    auto* picker = dynamic_cast<QXThemedColorPicker*>(well->popover()->contentViewController());
    ASSERT_TRUE(picker);
    // Needs a picker with at least eight swatches.
    QAbstractButton* swatch = picker->swatches().at(7);
    // The expected colour is read from the swatch, so the test does not depend on which colours
    // the picker offers.
    const QColor chosen = swatch->property("swatchColor").value<QColor>();
    QTest::mouseClick(swatch, Qt::LeftButton);
    ASSERT_TRUE(fixture.copy().foregroundColor());
    // rgb() leaves the alpha out of the comparison, so only red, green and blue have to match.
    EXPECT_EQ(fixture.copy().foregroundColor()->toQColor().rgb(), chosen.rgb());
    EXPECT_EQ(well->color().rgb(), chosen.rgb());
    const auto* sampleColor = fixture.editor->pangram()->attributesAtIndex(0).value(qv::ForegroundColorAttributeName).object<qv::Color>();
    ASSERT_TRUE(sampleColor);
    EXPECT_EQ(sampleColor->toQColor().rgb(), chosen.rgb());
    EXPECT_FALSE(styles.caption->foregroundColor());
}

TEST(QVStyleEditor, OkTakesTheLastTypedValueAndCancelLeavesEverythingAsItWas)
{
    StyleEditorSheet styles;
    {
        StyleEditorFixture fixture(styles, styles.quote);
        // Typed but not confirmed with Return: OK ends the field's editing first.
        typeIntoStyleEditorField(fixture.editor->fontSizeField(), QStringLiteral("20"), StyleEditorFieldEnd::None);
        QTest::mouseClick(fixture.editor->okButton(), Qt::LeftButton);
        ASSERT_EQ(fixture.returnCode, std::optional<int>(1));
        // The inner block destroys this fixture before the next one opens a sheet on the same
        // styles.
        EXPECT_EQ(fixture.copy().fontSize(), 20.0);
        EXPECT_FALSE(fixture.editor->window()->isVisible());
    }
    {
        // Return in a field takes its value and presses OK.
        StyleEditorFixture fixture(styles, styles.caption);
        typeIntoStyleEditorField(fixture.editor->beforeParagraphField(), QStringLiteral("9"), StyleEditorFieldEnd::Return);
        ASSERT_EQ(fixture.returnCode, std::optional<int>(1));
        EXPECT_EQ(fixture.copy().paragraphSpacingBefore(), 9.0);
    }
    // Taken after the two runs that ended with OK, so the comparison at the end covers the
    // cancelled run alone.
    const qv::Ref<QVStyle> before = styles.quote->copy();
    const QVStyleList sheetBefore = styles.sheet->styles();
    StyleEditorFixture fixture(styles, styles.quote);
    // One change of each kind follows, to name, font, parent, tabs and line spacing, so that a
    // control writing to the original instead of the copy would show up.
    typeIntoStyleEditorField(fixture.editor->nameField(), QStringLiteral("Block Quote"), StyleEditorFieldEnd::None);
    typeIntoStyleEditorField(fixture.editor->fontSizeField(), QStringLiteral("30"));
    chooseInStyleEditorPopup(fixture.editor->parentPopup(), QStringLiteral("Caption"));
    QTest::mouseClick(fixture.editor->addTabButton(), Qt::LeftButton);
    chooseInStyleEditorPopup(fixture.editor->lineSpacingPopup(), QVLineSpacing::Double);
    QTest::mouseClick(fixture.editor->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(fixture.returnCode, std::optional<int>(0));
    EXPECT_TRUE(styles.quote->isEqualToStyle(before.ptr()));
    // Name, parent and tabs are also checked one by one, so the test does not rest solely on what
    // isEqualToStyle compares.
    EXPECT_EQ(styles.quote->displayName(), QStringLiteral("Quote"));
    EXPECT_EQ(styles.quote->parentStyle(), styles.body);
    EXPECT_TRUE(styles.quote->tabStops().isEmpty());
    EXPECT_EQ(styles.sheet->styles(), sheetBefore);
}

TEST(QVStyleEditor, EscapeCancels)
{
    StyleEditorSheet styles;
    StyleEditorFixture fixture(styles, styles.quote);
    // Sent to the sheet's window, not to a field; it must end the sheet with 0, the same code as
    // the Cancel button.
    QTest::keyClick(fixture.editor->window(), Qt::Key_Escape);
    EXPECT_EQ(fixture.returnCode, std::optional<int>(0));
}

TEST(QVStyleEditor, TheSampleTakesTheThemesTextEditorAppearance)
{
    StyleEditorSheet styles;
    auto editor = qv::make<QVStyleEditor>();
    editor->setStyle(styles.quote);
    QXTheme& theme = QXThemeRegistry::currentTheme();
    // The theme is shared by the whole process, so its setting is kept here and put back at the
    // end; a dark setting left behind could reach later tests.
    const qint64 saved = theme.textEditorAppearance();
    theme.setTextEditorAppearance(QXTheme::AppearanceDark);
    // Lightness runs from 0 to 255, so below 80 is clearly dark without naming an exact colour.
    // The preview has to follow the theme at once, as no events are processed in between.
    EXPECT_LT(editor->preview()->palette().color(QPalette::Base).lightness(), 80);
    theme.setTextEditorAppearance(QXTheme::AppearanceLight);
    EXPECT_EQ(editor->preview()->palette().color(QPalette::Base), QColor(Qt::white));
    // Always reached, because the checks above use EXPECT; a failing ASSERT would return before
    // the setting was restored.
    theme.setTextEditorAppearance(saved);
}

} // namespace
