/*
 * Drives the text format inspector against a live screenplay editor and checks both directions:
 * what its controls show for a selection, and what an edit does to the text, the typing
 * attributes, the page layout or the style sheet. The fixture opens a heading and two action
 * paragraphs, then hands the inspector the text view and the master page. Tests move the
 * selection, act through a control or a setter, and read the result from the text storage or
 * layout. The refresh is deferred and undo groups close with the event, so events must be
 * processed between an action and the checks or undo steps that depend on it.
 */
#include "InspectorTestSupport.h"

#include "../../editor/styled/StyledTestSupport.h"
#include "../../../support/TemporaryUserFonts.h"

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"
#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"
#include "QVAppKit/editors/editor/styled/QVStyleActionsFeature.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"

#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using styled::Screenplay;

// Members are constructed in the order they are declared and destroyed in reverse. The defaults
// therefore exist before the inspector is made, and the controller goes before the screenplay it
// was opened on.
class FormatInspector : public ::testing::Test {
protected:
    FormatInspector()
    {
        // The ranges returned here are kept as fixed positions for the tests, which change
        // attributes but not characters, so they stay valid throughout.
        heading = play.add(QStringLiteral("int. harbour - night"), "Scene_20_Heading");
        first = play.add(QStringLiteral("Maren walks home through the rain."), "Action");
        second = play.add(QStringLiteral("The lights come on one by one."), "Action");
        controller = styled::openScreenplay(play, 0);
        view = controller->firstTextView();
        inspector->view()->resize(260, 700);
        inspector->view()->show();
        inspector->setTextView(view);
        inspector->setMasterPage(qv::RefPtr<QVMasterPage>(&controller->masterPage()));
    }
    // Tests also call this with an unchanged range after altering the storage directly, to bring
    // the inspector up to date with the new attributes.
    void select(qv::Range range)
    {
        view->setSelectedRange(range);
        QApplication::processEvents(); // the deferred refresh, and the end of the event's undo group
    }
    // Looks a control up by object name and type anywhere below the inspector's view. A miss
    // records a failure but does not stop the test, and null is returned, so callers that go on to
    // use the pointer may assert it first.
    template<class T = QWidget>
    T* control(const char* name) const
    {
        T* found = inspector->view()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Types into a number field and presses Return, as the user does.
    void typeInto(const char* name, const QString& text)
    {
        auto* field = control<QVMeasurementSpinBox>(name);
        // A failed assertion here leaves this helper alone; the calling test carries on with its
        // next line.
        ASSERT_TRUE(field);
        field->setFocus();
        QLineEdit* edit = field->findChild<QLineEdit*>();
        // Selecting the old text first makes the typed text replace it, and works as well for a
        // field left empty by mixed values.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    double sizeAt(qint64 index) const { return play.storage->attribute(qv::FontAttributeName, index).object<qv::Font>()->pointSize(); }
    const qv::ParagraphStyle& paragraphAt(qint64 index) const { return *play.storage->attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>(); }
    // Writes to the storage directly instead of through the inspector, so a test can prepare local
    // formatting. Going run by run derives each new font from that run's own font, so differences
    // other than size survive.
    void setFontSizeOver(qv::Range range, double size)
    {
        play.storage->forEachRun(range, [&](qv::Range run, const qv::ValueDictionary& attributes) {
            auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
            play.storage->addAttribute(qv::FontAttributeName, qv::Value(font->fontWithSize(size)), run);
        });
    }
    // The style at the start of the range is the base for the whole range, so paragraphs with
    // differing styles would all end up alike. The change is made on a mutable copy and an
    // immutable copy is stored, leaving the shared original untouched.
    void setParagraphOver(qv::Range range, const std::function<void(qv::MutableParagraphStyle&)>& change)
    {
        qv::Ref<qv::MutableParagraphStyle> style = paragraphAt(range.location).mutableCopy();
        change(*style);
        play.storage->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(style->copy()), range);
    }
    qv::UndoManager& undo() const { return *view->undoManager(); }

    inspectortest::DefaultsInTemporaryFile defaults;
    Screenplay play;
    qv::Range heading, first, second;
    std::unique_ptr<styled::RecordingController> controller;
    qv::TextView* view {};
    qv::Ref<QXTextFormatInspector> inspector = qv::make<QXTextFormatInspector>();
};

TEST_F(FormatInspector, ASizeTypedOverTwoSizesAppliesToBothAndUndoesInOneStep)
{
    setFontSizeOver(first, 12);
    setFontSizeOver(second, 14);
    // The length runs from the start of the first paragraph to the end of the second, so both
    // sizes, 12 and 14, are in the selection.
    select({ first.location, second.end() - first.location });
    // With mixed sizes there is no single value to report: the getter is empty, the flag is set
    // and the field is blank instead of showing one of the two.
    EXPECT_FALSE(inspector->fontSize());
    EXPECT_TRUE(inspector->multipleValues().fontSize);
    EXPECT_TRUE(control<QVMeasurementSpinBox>("fontSizeField")->text().isEmpty());

    typeInto("fontSizeField", QStringLiteral("13"));
    EXPECT_EQ(sizeAt(first.location), 13);
    // Read near the far end of the selection, to show that the size reached the last run as well
    // as the first.
    EXPECT_EQ(sizeAt(second.end() - 2), 13);
    EXPECT_EQ(sizeAt(heading.location), 12); // outside the selection
    EXPECT_FALSE(inspector->multipleValues().fontSize);
    EXPECT_EQ(inspector->fontSize(), 13);

    // One undo must bring back two different sizes, so the step has to remember each run's old
    // font and not a common value.
    undo().undo();
    QApplication::processEvents();
    EXPECT_EQ(sizeAt(first.location), 12);
    EXPECT_EQ(sizeAt(second.location), 14);
    EXPECT_TRUE(inspector->multipleValues().fontSize); // the refresh after undo
}

TEST_F(FormatInspector, ASizeOfZeroChangesNothing)
{
    select(first);
    const double before = sizeAt(first.location);
    inspector->setFontSize(0);
    EXPECT_EQ(sizeAt(first.location), before);
}

TEST_F(FormatInspector, ATraitShowsWhenAnyRunHasItAndClickingSetsOrClearsItOverTheSelection)
{
    select(first);
    // Trait 0 is bold, as the font checks below confirm; the starting text must lack it for the
    // mixed case to mean anything.
    ASSERT_FALSE(inspector->traitSelected(0));
    const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    auto* font = play.storage->attribute(qv::FontAttributeName, second.location).object<qv::Font>();
    play.storage->addAttribute(qv::FontAttributeName, qv::Value(fonts.convertFontToHaveTrait(*font, qv::FontTrait::Bold)), second);
    select({ first.location, second.end() - first.location });
    EXPECT_TRUE(inspector->traitSelected(0)); // only the second run is bold
    EXPECT_TRUE(control<QToolButton>("fontTraitsSegment0")->isChecked());

    // A click on the selected segment unsets bold everywhere in the selection.
    QTest::mouseClick(control<QToolButton>("fontTraitsSegment0"), Qt::LeftButton);
    // The button's checked state decides what the next click does, so the refresh must have run
    // before clicking again.
    QApplication::processEvents();
    for (qint64 index : { first.location, second.location })
        EXPECT_FALSE(fonts.traitsOfFont(*play.storage->attribute(qv::FontAttributeName, index).object<qv::Font>()) & qv::FontTrait::Bold) << index;
    // Now neither paragraph is bold, and the same click sets the trait on both, including the
    // first, which did not have it at the start.
    QTest::mouseClick(control<QToolButton>("fontTraitsSegment0"), Qt::LeftButton);
    QApplication::processEvents();
    for (qint64 index : { first.location, second.location })
        EXPECT_TRUE(fonts.traitsOfFont(*play.storage->attribute(qv::FontAttributeName, index).object<qv::Font>()) & qv::FontTrait::Bold) << index;
}

TEST_F(FormatInspector, AnIndentGoesToEveryParagraphOfTheSelectionAsOneParagraphAttributeStep)
{
    // The insertion point inside a paragraph: that whole paragraph and the typing attributes.
    select({ first.location + 4, 0 });
    // One inch is 72 points, the unit in which paragraph styles store the indent.
    typeInto("headIndentField", QStringLiteral("1 in"));
    EXPECT_EQ(paragraphAt(first.location).headIndent(), 72);
    // The first and the last index of the range are both checked, since the insertion point stood
    // at offset 4 and the indent must cover the paragraph on either side of it.
    EXPECT_EQ(paragraphAt(first.end() - 1).headIndent(), 72);
    EXPECT_EQ(paragraphAt(second.location).headIndent(), 0);
    // Text typed next takes its attributes from here, so the indent must arrive in both places.
    EXPECT_EQ(qv::TextLayoutFormats::paragraphStyleForAttributes(view->typingAttributes()).headIndent(), 72);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Paragraph Attribute"));

    // Two paragraphs of different indents show no value; a value typed reaches both.
    select({ first.location, second.end() - first.location });
    // The first paragraph is at 72 and the second still at 0, so there is no common indent.
    EXPECT_FALSE(inspector->paragraphLength(QXTextFormatInspector::ParagraphLength::HeadIndent));
    EXPECT_TRUE(control<QVMeasurementSpinBox>("headIndentField")->text().isEmpty());
    typeInto("headIndentField", QStringLiteral("0.5 in"));
    EXPECT_EQ(paragraphAt(first.location).headIndent(), 36);
    EXPECT_EQ(paragraphAt(second.location).headIndent(), 36);

    // Takes back the 36 points from both paragraphs and restores their separate values, 72 and 0;
    // the second undo then removes the first edit.
    undo().undo();
    EXPECT_EQ(paragraphAt(first.location).headIndent(), 72);
    EXPECT_EQ(paragraphAt(second.location).headIndent(), 0);
    undo().undo();
    EXPECT_EQ(paragraphAt(first.location).headIndent(), 0);
}

TEST_F(FormatInspector, AViewThatRefusesLeavesTheTextButTheTypingAttributesTakeTheValue)
{
    select({ first.location + 2, 0 });
    // From here the controller turns down changes to the text, which separates what the inspector
    // does to the storage from what it does to the typing attributes.
    controller->refuseChanges = true;
    inspector->setParagraphLength(QXTextFormatInspector::ParagraphLength::SpacingBefore, 20);
    // The expected value is read from the Action style, so the test does not depend on what
    // spacing that style happens to have.
    EXPECT_EQ(paragraphAt(first.location).paragraphSpacingBefore(), qv::TextLayoutFormats::paragraphStyleForAttributes(play.style("Action").attributes()).paragraphSpacingBefore());
    EXPECT_EQ(qv::TextLayoutFormats::paragraphStyleForAttributes(view->typingAttributes()).paragraphSpacingBefore(), 20);
}

TEST_F(FormatInspector, AddingATabStopFollowsTheLastOneByTheDefaultInterval)
{
    struct Case {
        QList<double> tabs;
        double interval;
        QList<double> expected;
    };
    // The new stop is the last location plus the interval: 144 + 36 = 180, and 10 + 20 = 30. With
    // no stops and an interval of 0 it lands at 36.
    const Case cases[] = {
        { {}, 0, { 36 } },
        { { 72, 144 }, 36, { 72, 144, 180 } },
        { { 10 }, 20, { 10, 30 } },
    };
    for (const Case& c : cases) {
        // Both the stops and the interval are replaced, so the stop added in one case does not
        // carry over into the next.
        setParagraphOver(first, [&](qv::MutableParagraphStyle& style) {
            qv::TextTabList tabs;
            for (double location : c.tabs)
                tabs << qv::TextTab::create(qv::TextTab::Left, location);
            style.setTabStops(tabs);
            style.setDefaultTabInterval(c.interval);
        });
        // An insertion point is enough, because tab stops belong to the whole paragraph.
        select({ first.location + 1, 0 });
        QTest::mouseClick(control<QToolButton>("addTabButton"), Qt::LeftButton);
        QApplication::processEvents();
        QList<double> locations;
        for (const auto& tab : paragraphAt(first.location).tabStops())
            locations << tab->location();
        EXPECT_EQ(locations, c.expected);
        EXPECT_EQ(control<QTableWidget>("tabStopTableView")->rowCount(), c.expected.size());
    }
}

TEST_F(FormatInspector, TabStopsAreEditedRemovedAndShownEmptyWhenTheyDiffer)
{
    setParagraphOver(first, [](qv::MutableParagraphStyle& style) {
        // Two equal stops at 50 and a different one at 100: the pair shows what removal does with
        // duplicates, the third what it leaves alone.
        style.setTabStops({ qv::TextTab::create(qv::TextTab::Left, 50), qv::TextTab::create(qv::TextTab::Left, 50), qv::TextTab::create(qv::TextTab::Decimal, 100) });
    });
    select({ first.location, 0 });
    inspector->setTabStopValue(2, 0, 2); // decimal to right: the location stays
    EXPECT_EQ(paragraphAt(first.location).tabStops()[2]->tabStopType(), qv::TextTab::Right);
    EXPECT_EQ(paragraphAt(first.location).tabStops()[2]->location(), 100);
    select({ first.location, 0 });
    // Index 1 names the second of the equal stops, yet its twin at index 0 goes too, so three
    // stops become one.
    inspector->removeTextTab(1); // both equal stops go
    ASSERT_EQ(paragraphAt(first.location).tabStops().size(), 1);
    EXPECT_EQ(paragraphAt(first.location).tabStops()[0]->location(), 100);

    // The first paragraph now has its single stop at 100 while the second keeps its own stops.
    // Since they differ, the table is empty and there is no row to delete.
    select({ first.location, second.end() - first.location });
    EXPECT_TRUE(inspector->tabStops()->isEmpty());
    EXPECT_FALSE(inspector->canDeleteTabStop());
    EXPECT_FALSE(control<QToolButton>("removeTabButton")->isEnabled());
}

TEST_F(FormatInspector, LineSpacingModesTakeTheirValues)
{
    select({ first.location + 1, 0 });
    // Selecting again after the change makes the following checks read the mode and value back
    // from the text.
    const auto setMode = [&](const char* title) {
        inspector->setLineSpacingMode(QString::fromLatin1(title));
        QApplication::processEvents();
        select({ first.location + 1, 0 });
    };
    setMode("Exactly");
    EXPECT_EQ(inspector->lineSpacingInfo(), inspector->fontSize()); // from Single: the font size
    inspector->setLineSpacingInfo(18);
    select({ first.location + 1, 0 });
    // Exactly and At Least both hold a height in points, so the 18 set under one is kept under the
    // other.
    setMode("At Least");
    EXPECT_EQ(inspector->lineSpacingMode(), QStringLiteral("At Least"));
    EXPECT_EQ(inspector->lineSpacingInfo(), 18);
    setMode("Multiple");
    // A height of 18 makes no sense as a factor, so Multiple starts from 1.2 instead of keeping
    // the number.
    EXPECT_EQ(inspector->lineSpacingInfo(), 1.2);
    EXPECT_EQ(paragraphAt(first.location).lineHeightMultiple(), 1.2);

    // 2 in Multiple reads back as Double, whose value is none.
    inspector->setLineSpacingInfo(2);
    QApplication::processEvents();
    EXPECT_EQ(inspector->lineSpacingMode(), QStringLiteral("Double"));
    EXPECT_FALSE(inspector->lineSpacingInfo());
    EXPECT_EQ(control<QComboBox>("lineSpacingModePopUp")->currentText(), QStringLiteral("Double"));

    // The mode already shown changes nothing and registers nothing.
    undo().removeAllActions();
    setMode("Double");
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(FormatInspector, PageNumbersAndMirroringUndo)
{
    QVPageLayout& layout = *controller->masterPage().pageLayout();
    // A first page number of 0 stands for no number of its own: the getter is then empty and the
    // first choice is selected.
    layout.setFirstPageNumber(0);
    // The layout was changed behind the inspector's back, so it has to be told to read it again.
    inspector->updateControls();
    EXPECT_EQ(inspector->pageNumberingMatrixIndex(), 0u);
    EXPECT_FALSE(inspector->firstPageNumber());

    // Choosing the second option fills in 1 as the starting number.
    inspector->setPageNumberingMatrixIndex(1);
    EXPECT_EQ(inspector->firstPageNumber(), 1);
    inspector->setFirstPageNumber(5);
    QApplication::processEvents();
    EXPECT_EQ(control<QSpinBox>("firstPageNumberField")->value(), 5);
    // Takes back the 5 but not the choice before it, although both setters ran without events
    // being processed between them: the number returns to 1, not 0.
    undo().undo();
    EXPECT_EQ(layout.firstPageNumber(), 1u);

    inspector->setShouldMirrorPages(true);
    // The labels follow the layout at once, without waiting for the deferred refresh, and do so
    // again after the undo below.
    EXPECT_EQ(inspector->leftMarginLabel(), QStringLiteral("Outside"));
    EXPECT_EQ(inspector->rightMarginLabel(), QStringLiteral("Inside"));
    QApplication::processEvents();
    undo().undo();
    EXPECT_FALSE(layout.shouldMirrorPages());
    EXPECT_EQ(inspector->leftMarginLabel(), QStringLiteral("Left"));
}

TEST_F(FormatInspector, MarginsChangeThePageLayoutAndUndoToTheOldValue)
{
    QVPageLayout& layout = *controller->masterPage().pageLayout();
    const double left = layout.leftMargin();
    // The header's distance is noted before the edits, because moving the top of the content must
    // not shift it.
    const double headerFromEdge = layout.topMargin();
    // Two inches are 144 points; the next field is given in points and is stored as typed.
    typeInto("leftMarginField", QStringLiteral("2 in"));
    EXPECT_EQ(layout.leftMargin(), 144);
    typeInto("contentTopMarginField", QStringLiteral("100 pt"));
    EXPECT_EQ(layout.contentTopMargin(), 100);
    EXPECT_EQ(layout.topMargin(), headerFromEdge); // the header keeps its distance from the edge
    // Each typed margin is its own step, so two undos are needed to get back to the left margin.
    undo().undo();
    undo().undo();
    EXPECT_EQ(layout.leftMargin(), left);
}

TEST_F(FormatInspector, HeaderSwitchesRegisterOneUndoForAChangeAndSpacingNeedsAHeader)
{
    QVMasterPage& page = controller->masterPage();
    // Gives the switch a known start, then clears the undo stack so that it holds just what the
    // inspector registers.
    page.setDifferentFirstHeader(false);
    undo().removeAllActions();
    inspector->setDifferentFirstHeader(true);
    inspector->setDifferentFirstHeader(true); // the same value again: nothing more to undo
    QApplication::processEvents();
    EXPECT_TRUE(page.differentFirstHeader());
    undo().undo();
    EXPECT_FALSE(page.differentFirstHeader());
    // An empty stack after a single undo shows that the repeated call added no second step.
    EXPECT_FALSE(undo().canUndo());
    undo().redo();
    EXPECT_TRUE(page.differentFirstHeader());

    // Set on the page directly: without headers their spacing is empty, while the footer spacing
    // still comes from the page layout.
    page.setHasHeaders(false);
    page.setHasFooters(true);
    EXPECT_FALSE(inspector->headerSpacing());
    EXPECT_EQ(inspector->footerSpacing(), page.pageLayout()->footerSpacing());
}

TEST_F(FormatInspector, WithoutAMasterPageThePagePanesShowNothing)
{
    inspector->setMasterPage(nullptr);
    EXPECT_FALSE(inspector->contentTopMargin());
    EXPECT_FALSE(inspector->headerSpacing());
    EXPECT_FALSE(inspector->shouldMirrorPages());
    // The same answer as for a layout with no first page number, so the matrix still has a valid
    // choice.
    EXPECT_EQ(inspector->pageNumberingMatrixIndex(), 0u);
    EXPECT_TRUE(control<QVMeasurementSpinBox>("leftMarginField")->text().isEmpty());
    inspector->setLeftMargin(10.0); // nothing to change, nothing thrown
}

TEST_F(FormatInspector, TheStylesListFollowsTheSelectionAndAClickAppliesAStyle)
{
    // Spans the heading and the first action paragraph, so two rows of the list should be
    // selected.
    select({ heading.location, first.end() - heading.location });
    auto* list = control<QListWidget>("stylesTableView");
    QStringList selected;
    for (QListWidgetItem* item : list->selectedItems())
        selected << item->text();
    // Sorting makes the comparison independent of the order in which the list returns its selected
    // items.
    selected.sort();
    EXPECT_EQ(selected, (QStringList { play.style("Action").displayName(), play.style("Scene_20_Heading").displayName() }));

    select({ second.location + 3, 0 });
    const QString dialogue = play.style("Dialogue").displayName();
    QListWidgetItem* row = list->findItems(dialogue, Qt::MatchExactly).value(0);
    ASSERT_TRUE(row);
    // The click goes to viewport coordinates, so the row must be scrolled into view before its
    // rectangle is of use.
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    QApplication::processEvents();
    EXPECT_EQ(play.styleNameAt(second.location), QStringLiteral("Dialogue"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Style Change"));
    // Checks that applying a style from the list is undone in one step, back to the paragraph's
    // former style.
    undo().undo();
    EXPECT_EQ(play.styleNameAt(second.location), QStringLiteral("Action"));
}

TEST_F(FormatInspector, AStyleWhoseTextIsChangedLocallyIsMarkedAndTheSummarySaysHow)
{
    auto* list = control<QListWidget>("stylesTableView");
    const QString action = play.style("Action").displayName();
    // Selects the text without the last character of the range, and the same span again after the
    // change, so the two readings are comparable.
    select({ first.location, first.length - 1 });
    EXPECT_EQ(list->selectedItems().value(0)->text(), action);
    EXPECT_TRUE(inspector->summary().isEmpty());

    // A size of 31 makes the number easy to find in the summary, and differs from what the style
    // gives.
    setFontSizeOver(first, 31);
    select({ first.location, first.length - 1 });
    ASSERT_EQ(list->selectedItems().size(), 1);
    // The star is added to the shown text of the row, so looking a changed style up by its plain
    // display name would not match exactly.
    EXPECT_EQ(list->selectedItems().first()->text(), action + "*");
    EXPECT_TRUE(inspector->summary().contains(QStringLiteral("31"))) << inspector->summary().toStdString();
}

// The Styles pane's menu: its commands act on the row it was opened for (else the selection's style) and
// are enabled as the selection and the keyboard allow.
TEST_F(FormatInspector, TheStyleMenuIsEnabledAsTheSelectionAndTheKeyboardAllow)
{
    QVStyle& action = play.style("Action");
    auto child = action.copy();
    child->setStyleName("Action_20_Child");
    child->setDisplayName("Action Child");
    // Makes Action a parent, which is what keeps Delete Style disabled for it in the checks below.
    child->setParentStyle(qv::RefPtr<QVStyle>(&action));
    play.sheet->addStyle(child);
    // Three of the commands depend on the text view having the keyboard, so the focus is part of
    // the starting state.
    view->setFocus();
    select({ first.location + 2, 0 });
    // Finds the item by its action name and asks the inspector itself. A name missing from the
    // menu fails the test, so a false answer cannot pass for a disabled command.
    auto enabled = [&](const QString& name) {
        for (qv::MenuItem* item : inspector->styleMenu().items()) {
            if (item->action() == name)
                return inspector->validateMenuItem(*item);
        }
        ADD_FAILURE() << name.toStdString() << " is not in the menu";
        return false;
    };
    // This order gives the positions in the lists of answers compared below: the fifth is Delete
    // Style, for example.
    const QStringList commands { "createNewStyleFromSelection", "redefineStyleFromSelection", "revertToOriginalStyle", "editStyle", "deleteStyle", "importStyles" };
    auto states = [&] {
        QList<bool> answers;
        for (const QString& command : commands)
            answers << enabled(command);
        return answers;
    };
    ASSERT_EQ(inspector->styleForAction(), &action);
    // The text is as its style says; the style has a child: it cannot be deleted.
    EXPECT_EQ(states(), (QList<bool> { true, false, false, true, false, true }));
    // A local change: redefining and reverting make sense.
    setFontSizeOver(first, 31);
    // The storage was changed directly, so the same insertion point is set again before the menu
    // is asked.
    select({ first.location + 2, 0 });
    EXPECT_EQ(states(), (QList<bool> { true, true, true, true, false, true }));
    // The keyboard elsewhere in the window: nothing works on the selection.
    auto* elsewhere = new QLineEdit(view->window());
    elsewhere->show();
    elsewhere->setFocus();
    QApplication::processEvents();
    // Creating, redefining and reverting need the selection and go off; editing and importing do
    // not and stay on.
    EXPECT_EQ(states(), (QList<bool> { false, false, false, true, false, true }));
    delete elsewhere;
    view->setFocus();
    // The menu of another row acts on that row's style; the default style is never deleted.
    const QList<qv::Ref<QVStyle>> listed = inspector->listedStyles();
    // Gives the row of a style in the inspector's list, or the size of the list when the style is
    // not shown; callers must tell the two apart.
    const auto rowOf = [&](const QVStyle* style) { return int(std::find_if(listed.begin(), listed.end(), [style](const qv::Ref<QVStyle>& s) { return s.ptr() == style; }) - listed.begin()); };
    inspector->popUpStyleMenu(rowOf(child.ptr()), view, {});
    EXPECT_EQ(inspector->styleForAction(), child.ptr());
    // The child has no children of its own, so here deleting is allowed, unlike for its parent
    // Action.
    EXPECT_EQ(states(), (QList<bool> { false, false, false, true, true, true })) << "the clicked row's style is not the selection's";
    inspector->styleMenu().hide();
    // Hiding the menu ends the hold of the clicked row, and events are processed before the next
    // menu opens.
    QApplication::processEvents();
    // The default style need not be listed; rowOf() then gives the list's size, which is no valid
    // row, and the check is skipped.
    if (const QVStyle* standard = play.sheet->defaultParagraphStyle().ptr(); rowOf(standard) < listed.size()) {
        inspector->popUpStyleMenu(rowOf(standard), view, {});
        EXPECT_FALSE(enabled("deleteStyle"));
        inspector->styleMenu().hide();
        QApplication::processEvents();
    }
    EXPECT_EQ(inspector->styleForAction(), &action) << "once the menu is gone, the selection's style again";
}

TEST_F(FormatInspector, ARowsInfoButtonOpensTheMenuWithoutApplyingAndItsCommandsReachTheEditor)
{
    auto spare = play.style("Action").copy();
    spare->setStyleName("Spare");
    spare->setDisplayName("Spare");
    // A copy that no paragraph uses, so it can be deleted without touching the text, and its menu
    // is clearly not that of the selection.
    play.sheet->addStyle(spare);
    view->setFocus();
    select({ second.location + 3, 0 });
    auto* list = control<QListWidget>("stylesTableView");
    QListWidgetItem* row = list->findItems("Spare", Qt::MatchExactly).value(0);
    ASSERT_TRUE(row);
    list->scrollToItem(row);
    const QRect cell = list->visualItemRect(row);
    // The info button sits at the right end of the row, so the click goes 10 pixels inside that
    // edge; a click in the middle of a row applies the style instead.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 10, cell.center().y()));
    QApplication::processEvents();
    EXPECT_TRUE(inspector->styleMenu().isVisible()) << "the info button pops the menu up";
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(play.styleNameAt(second.location), QStringLiteral("Action")) << "and applies nothing";
    EXPECT_EQ(inspector->styleForAction(), spare.ptr());

    // Delete Style: Spare is used nowhere, so it goes at once (and comes back with undo).
    qv::MenuItem* remove = nullptr;
    for (qv::MenuItem* item : inspector->styleMenu().items())
        remove = item->action() == "deleteStyle" ? item : remove;
    ASSERT_TRUE(remove);
    inspector->styleMenu().hide();
    // Triggered straight after hiding, before events are processed, while the command still refers
    // to the clicked row. Once they have run, the selection's style would be the one acted on.
    remove->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(play.sheet->styleForName("Spare"));
    undo().undo();
    EXPECT_TRUE(play.sheet->styleForName("Spare"));
    QApplication::processEvents();

    // A right click on a row: Edit Style… opens the style editor on that row's style.
    row = list->findItems("Spare", Qt::MatchExactly).value(0);
    // The row is looked up afresh, since deleting and restoring the style changed the list and the
    // earlier item may no longer exist.
    ASSERT_TRUE(row);
    list->scrollToItem(row);
    // The event carries the row's centre twice, in viewport and in screen coordinates, and is sent
    // to the viewport, where a real right click would arrive.
    QContextMenuEvent menuClick(QContextMenuEvent::Mouse, list->visualItemRect(row).center(), list->viewport()->mapToGlobal(list->visualItemRect(row).center()));
    QApplication::sendEvent(list->viewport(), &menuClick);
    QApplication::processEvents();
    EXPECT_TRUE(inspector->styleMenu().isVisible());
    qv::MenuItem* edit = nullptr;
    for (qv::MenuItem* item : inspector->styleMenu().items())
        edit = item->action() == "editStyle" ? item : edit;
    ASSERT_TRUE(edit);
    inspector->styleMenu().hide();
    edit->trigger();
    QApplication::processEvents();
    QVStyleEditor* editor = controller->feature<QVStyleActionsFeature>()->styleEditor();
    ASSERT_TRUE(editor) << "the style editor is up";
    // Compares identity, not names: the editor must hold the very style that is in the sheet after
    // the undo.
    EXPECT_EQ(editor->style().get(), play.sheet->styleForName("Spare").get());
    // Closes the sheet as cancelled, so it is not left open over the window when the fixture is
    // torn down.
    qv::endSheet(editor->window(), qv::ModalResponseCancel);
}

TEST_F(FormatInspector, ColoursPickedInTheWellsColourTheSelectionAsOneStep)
{
    select({ first.location, 5 });
    auto* text = control<QXColorWell>("fontColorWell");
    auto* behind = control<QXColorWell>("backgroundColorWell");
    ASSERT_TRUE(text && behind);
    // Hands the well a colour as the palette would, without opening one. Both wells are set before
    // events are processed, so the two changes end up in one undo step.
    text->paletteDidSetColor(qv::Color::colorWithCalibratedRed(0.8, 0.1, 0.1));
    behind->paletteDidSetColor(qv::Color::colorWithCalibratedRed(1, 1, 0.5));
    QApplication::processEvents();
    // The red part of 0.8 becomes 0.8 × 255 = 204 in the 8-bit colour.
    EXPECT_EQ(play.storage->attribute(qv::ForegroundColorAttributeName, first.location).object<qv::Color>()->toQColor().red(), 204);
    // Offset 4 is the last of the five selected characters, and offset 5 the first one beyond
    // them.
    EXPECT_FALSE(play.storage->attribute(qv::BackgroundColorAttributeName, first.location + 4).isNull());
    EXPECT_TRUE(play.storage->attribute(qv::ForegroundColorAttributeName, first.location + 5).isNull()); // past the selection
    // A single undo removes both the text colour and the background, leaving no attribute behind
    // rather than a default colour.
    undo().undo();
    EXPECT_TRUE(play.storage->attribute(qv::ForegroundColorAttributeName, first.location).isNull());
    EXPECT_TRUE(play.storage->attribute(qv::BackgroundColorAttributeName, first.location).isNull());
}

TEST_F(FormatInspector, WithoutATextViewNothingShowsAndNothingCanBeEdited)
{
    // Takes away the view the fixture had set, so this also covers going from a filled inspector
    // to an empty one.
    inspector->setTextView(nullptr);
    EXPECT_FALSE(inspector->fontFamily());
    EXPECT_FALSE(inspector->fontSize());
    EXPECT_FALSE(inspector->canEditAttributes());
    EXPECT_TRUE(inspector->availableFontFamilies().isEmpty());
    EXPECT_FALSE(control<QComboBox>("fontFamilyPopUp")->isEnabled());
}

TEST_F(FormatInspector, AFontInstalledWhileTheInspectorIsOpenJoinsTheFamilyListOnItsNextUse)
{
    const QString family = QStringLiteral("Quorvel Inspected Face");
    const std::optional<QByteArray> font = testsupport::renamedInstalledFace(family);
    // Without a face to rename there is nothing to install, so the test stops here.
    ASSERT_TRUE(font);
    auto* families = control<QComboBox>("fontFamilyPopUp");
    ASSERT_TRUE(families);
    // The family must be unknown at first; asking now also means that the later answer cannot come
    // from a list first read after the installation.
    ASSERT_FALSE(inspector->availableFontFamilies().contains(family));

    testsupport::TemporaryUserFonts fonts;
    fonts.install(QStringLiteral("inspected.ttf"), *font);
    // Asks for the new fonts to be noticed now, so the test need not wait for the change to be
    // picked up.
    qv::FontSetWatcher::refresh();
    EXPECT_TRUE(inspector->availableFontFamilies().contains(family));
    select({ first.location, 4 }); // the next use: the selection moves
    // The list of families was current before the selection moved; this checks the pop-up itself,
    // where findText() gives -1 for a missing entry.
    EXPECT_GE(families->findText(family), 0);
}

TEST_F(FormatInspector, ExpandedPanesStartWithFontAndSpacing)
{
    // The test stores nothing itself, so this is the list in force when the inspector has just
    // been made. The panes agree with it: font is in the list and open, tabs is not and is
    // collapsed.
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().stringArrayForKey(QXTextFormatInspectorExpandedPanesKey),
        (QStringList { QXTextFormatInspector::PaneIdentifier::font, QXTextFormatInspector::PaneIdentifier::spacing }));
    EXPECT_FALSE(inspector->inspectorView()->paneWithIdentifier(QXTextFormatInspector::PaneIdentifier::font)->isCollapsed());
    EXPECT_TRUE(inspector->inspectorView()->paneWithIdentifier(QXTextFormatInspector::PaneIdentifier::tabs)->isCollapsed());
}

} // namespace
