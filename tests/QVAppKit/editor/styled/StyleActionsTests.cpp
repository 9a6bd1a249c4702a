// The style actions of the styled editor through the real controller and its text view: new styles from
// the selection through their sheet, redefining, reverting, deleting with and without a replacement, and
// the titles and states of their menu items.

#include "StyledTestSupport.h"

#include "QVAppKit/editors/editor/styled/QVStyleActionsFeature.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/editors/styles/dialogs/QVDeleteStyleController.h"

#include "QVWP/additions/QVWPTextAdditions.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"

#include <QActionEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using styled::openScreenplay;
using styled::Screenplay;

// Gives each test a fresh two-paragraph document, open in a working controller. `view`, `actions`
// and `undo` are borrowed from `controller` and valid while it lives. `controller` is declared
// after `play`, so it is destroyed before the document it edits.
class StyleActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The heading is 20 characters plus a line feed, so `scene` is {0, 21} and `action` starts
        // at 21. The tests count their carets from `action.location`.
        scene = play.add("INT. KITCHEN - NIGHT", "Scene_20_Heading");
        action = play.add("Rain taps the window.", "Action");
        controller = openScreenplay(play, 0);
        view = controller->firstTextView();
        actions = controller->feature<QVStyleActionsFeature>();
        ASSERT_TRUE(actions);
        undo = &controller->undoManager();
    }
    QWidget* window() const { return controller->scrollView()->window(); }
    // Ends the current undo group, as the event loop does between two user actions.
    static void settle() { QApplication::processEvents(); }
    // The size of the font at `index`.
    double pointSizeAt(qint64 index) const
    {
        auto* font = play.storage->attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font ? font->pointSize() : 0;
    }
    // Gives the range a font size of its own, as the font panel would, and the view's typing attributes too.
    void resize(qv::Range range, double size)
    {
        auto* font = play.storage->attribute(qv::FontAttributeName, range.location).object<qv::Font>();
        ASSERT_TRUE(font);
        play.storage->addAttribute(qv::FontAttributeName, qv::Value(font->fontWithSize(size)), range);
        // Leaves the caret at the start of the range. A test that wants it elsewhere has to set
        // the selection after calling resize. The typing attributes come last so that they belong
        // to this caret.
        view->setSelectedRange({ range.location, 0 });
        view->setTypingAttributes(play.storage->attributesAtIndex(range.location));
    }
    bool validate(const QString& action, const qv::Value& represented = {})
    {
        qv::MenuItem item(action, action);
        item.setRepresentedObject(represented);
        return controller->validateMenuItem(item);
    }
    // The cast gives null both when no sheet is attached and when another kind of sheet is, so one
    // assertion on the result covers both.
    QVCreateStyleController* createSheet() const { return dynamic_cast<QVCreateStyleController*>(qv::attachedSheet(window())); }
    QVDeleteStyleController* deleteSheet() const { return dynamic_cast<QVDeleteStyleController*>(qv::attachedSheet(window())); }

    TemporaryDefaults temporaryDefaults; // the apply-on-creation switch
    Screenplay play;
    qv::Range scene, action;
    std::unique_ptr<styled::RecordingController> controller;
    qv::TextView* view = nullptr;
    QVStyleActionsFeature* actions = nullptr;
    qv::UndoManager* undo = nullptr;
};

TEST_F(StyleActions, ProposedNameIsNewStyleForTheDefaultStyleElseTheFirstFreeNumber)
{
    // A copy of the style takes the number 2. Both of its names are changed, since a copy starts
    // with those of "Action". The "_20_" in the internal name stands where the display name has
    // its space.
    auto second = play.style("Action").copy();
    second->setStyleName("Action_20_2");
    second->setDisplayName("Action 2");
    play.sheet->addStyle(second);
    QVStyle& defaultStyle = *play.sheet->defaultParagraphStyle();
    // The default style gets a fixed name. For the others counting starts at 2: "Action 2" is in
    // the sheet, so "Action" gives 3, while nothing holds "Transition 2".
    EXPECT_EQ(actions->proposedDisplayNameForBaseStyle(defaultStyle), "New Style");
    EXPECT_EQ(actions->proposedDisplayNameForBaseStyle(play.style("Action")), "Action 3");
    EXPECT_EQ(actions->proposedDisplayNameForBaseStyle(play.style("Transition")), "Transition 2");
}

TEST_F(StyleActions, NewStyleFromSelectionIsNamedInItsSheetDerivedAppliedAndUndone)
{
    qv::UserDefaults::standardUserDefaults().setBool(true, QVApplyStyleOnCreateKey);
    // The local size of 20 is what the new style has to pick up. The caret is placed afterwards
    // because resize moves it.
    resize(action, 20);
    view->setSelectedRange({ action.location + 5, 0 });
    ASSERT_TRUE(validate("createNewStyleFromSelection"));
    ASSERT_TRUE(controller->tryToPerform("createNewStyleFromSelection", nullptr));
    QVCreateStyleController* sheet = createSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameField()->text(), "Action 2");
    // The field holds the proposed name, so it is selected first for the typed word to replace it.
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), "Storm");
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    settle();

    qv::RefPtr<QVStyle> storm = play.sheet->styleForDisplayName("Storm");
    ASSERT_TRUE(storm);
    EXPECT_EQ(storm->styleName(), QVStylesheet::styleNameForDisplayName("Storm"));
    // The new style derives from the paragraph's own style, compared by address, and reports the
    // size 20 found in the text.
    EXPECT_EQ(storm->parentStyle().get(), &play.style("Action"));
    EXPECT_EQ(storm->fontSize(), 20);
    // The caret stood five characters in, yet the paragraph's first character has the new style:
    // it is applied to the paragraph, not from the caret on. The heading before it stays as it
    // was.
    EXPECT_EQ(play.storage->attribute(QVParagraphStyleAttributeName, action.location).object<QVStyle>(), storm.get());
    EXPECT_EQ(play.styleNameAt(scene.location), "Scene_20_Heading");

    undo->undo(); // the style change
    undo->undo(); // the new style
    EXPECT_FALSE(play.sheet->styleForDisplayName("Storm"));
    EXPECT_EQ(play.styleNameAt(action.location), "Action");
}

TEST_F(StyleActions, NewStyleIsOnlyAddedWhenNotAppliedOnCreationAndCancelAddsNothing)
{
    qv::UserDefaults::standardUserDefaults().setBool(false, QVApplyStyleOnCreateKey);
    view->setSelectedRange({ action.location, 3 });
    // Counted before either sheet opens: Cancel must leave this number, OK must add exactly one,
    // and undo must bring it back.
    const qsizetype before = play.sheet->styles().size();

    ASSERT_TRUE(controller->tryToPerform("createNewStyleFromSelection", nullptr));
    ASSERT_TRUE(createSheet());
    QTest::mouseClick(createSheet()->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(play.sheet->styles().size(), before);

    ASSERT_TRUE(controller->tryToPerform("createNewStyleFromSelection", nullptr));
    ASSERT_TRUE(createSheet());
    QTest::mouseClick(createSheet()->okButton(), Qt::LeftButton); // "Action 2" as proposed
    settle();
    EXPECT_EQ(play.sheet->styles().size(), before + 1);
    EXPECT_TRUE(play.sheet->styleForDisplayName("Action 2"));
    // With the switch off the paragraph keeps "Action", so a single undo is enough to take the
    // style out again.
    EXPECT_EQ(play.styleNameAt(action.location), "Action");
    undo->undo();
    EXPECT_EQ(play.sheet->styles().size(), before);
}

TEST_F(StyleActions, RedefineFromSelectionTakesTheParagraphsSizeAndUndoes)
{
    QVStyle& original = play.style("Action");
    const double size = original.fontSize();
    EXPECT_FALSE(validate("redefineStyleFromSelection")) << "the text matches its style";
    view->setSelectedRange({ action.location + 2, 0 });
    // resize also puts the caret at the start of the paragraph, and that is the selection the
    // redefinition reads.
    resize(action, size + 8);
    ASSERT_TRUE(validate("redefineStyleFromSelection"));
    ASSERT_TRUE(controller->tryToPerform("redefineStyleFromSelection", nullptr));
    settle();

    qv::RefPtr<QVStyle> redefined = play.sheet->styleForName("Action");
    ASSERT_TRUE(redefined);
    // Redefining puts another object into the sheet under the same internal and display names
    // rather than changing the old one. Undo can therefore bring back the very same object.
    EXPECT_NE(redefined.get(), &original);
    EXPECT_EQ(redefined->displayName(), original.displayName());
    EXPECT_EQ(redefined->fontSize(), size + 8);
    EXPECT_EQ(play.storage->attribute(QVParagraphStyleAttributeName, action.location).object<QVStyle>(), redefined.get());
    EXPECT_EQ(undo->undoActionName(), "Style Change");
    undo->undo();
    EXPECT_EQ(play.sheet->styleForName("Action").get(), &original);
    EXPECT_EQ(pointSizeAt(action.location), size + 8) << "the local size is back as it was";
}

TEST_F(StyleActions, RevertGivesTheParagraphItsStyleAgain)
{
    const double size = play.style("Action").fontSize();
    resize(action, size + 4);
    view->setSelectedRange({ action.location + 1, 0 });
    ASSERT_TRUE(validate("revertToOriginalStyle"));
    ASSERT_TRUE(controller->tryToPerform("revertToOriginalStyle", nullptr));
    settle();
    EXPECT_EQ(pointSizeAt(action.location + 3), size);
    EXPECT_FALSE(validate("revertToOriginalStyle"));
}

TEST_F(StyleActions, SplittingASectionBreaksTheParagraphFirstWhenInsideIt)
{
    // With the action paragraph at 21, the first case splits at 21 and adds nothing. In the second
    // the caret is at 25, behind "Rain"; the line feed goes in at 25 and the split falls at 26,
    // where the new paragraph starts.
    const struct {
        qint64 caret;
        qint64 splitAt;
        qint64 addedCharacters;
    } cases[] = {
        { action.location, action.location, 0 }, // at the start of a paragraph: only the split
        { action.location + 4, action.location + 5, 1 }, // inside: a paragraph break, then the split after it
    };
    for (const auto& step : cases) {
        controller->splits.clear();
        const qint64 length = play.storage->length();
        view->setSelectedRange({ step.caret, 0 });
        ASSERT_TRUE(controller->tryToPerform("splitSection", nullptr));
        EXPECT_EQ(controller->splits, std::vector<qint64> { step.splitAt }) << step.caret;
        EXPECT_EQ(play.storage->length(), length + step.addedCharacters) << step.caret;
    }
    EXPECT_EQ(play.storage->string().mid(action.location, 5), "Rain\n");
}

TEST_F(StyleActions, DeletingAnUnusedStyleAsksNothingAndUndoRestoresItsReferences)
{
    // The test's own reference keeps the style alive while it is out of the sheet, so the
    // addresses compared after undo belong to the same object.
    qv::Ref<QVStyle> spare = play.style("Transition").copy();
    spare->setStyleName("Spare");
    spare->setDisplayName("Spare");
    play.sheet->addStyle(spare);
    QVStyle& dialogue = play.style("Dialogue");
    QVStyle& character = play.style("Character");
    auto child = play.style("Action").copy();
    child->setStyleName("Child");
    // By the end of this setup three kinds of reference lead to "Spare": the parent of `child`,
    // the next style of Dialogue and the tab style of Character. No paragraph uses it.
    child->setParentStyle(spare);
    play.sheet->addStyle(child);
    dialogue.setNextStyle(spare);
    character.setTabStyle(spare);
    EXPECT_FALSE(validate("deleteStyle", qv::Value(spare))) << "a style with descendants";

    qv::MenuItem item("Spare", "deleteStyle");
    item.setRepresentedObject(qv::Value(spare));
    // Performing the action does not go through validation, so it runs although the item would be
    // off for a style with descendants. The style to delete comes from the item's represented
    // object.
    ASSERT_TRUE(controller->tryToPerform("deleteStyle", &item));
    EXPECT_FALSE(qv::attachedSheet(window()));
    EXPECT_FALSE(play.sheet->styleForName("Spare"));
    EXPECT_FALSE(dialogue.nextStyle());
    EXPECT_FALSE(character.tabStyle());
    EXPECT_FALSE(child->parentStyle());
    settle();

    undo->undo();
    // One undo step has to bring back the style itself and the three references, each to the same
    // object as before.
    EXPECT_EQ(play.sheet->styleForName("Spare").get(), spare.ptr());
    EXPECT_EQ(dialogue.nextStyle().get(), spare.ptr());
    EXPECT_EQ(character.tabStyle().get(), spare.ptr());
    EXPECT_EQ(child->parentStyle().get(), spare.ptr());
}

TEST_F(StyleActions, DeletingAUsedStyleGivesItsParagraphsTheChosenReplacement)
{
    QVStyle& actionStyle = play.style("Action");
    qv::MenuItem item("Action", "deleteStyle");
    item.setRepresentedObject(qv::Value(qv::Ref<QVStyle>(actionStyle)));
    ASSERT_TRUE(controller->tryToPerform("deleteStyle", &item));
    QVDeleteStyleController* sheet = deleteSheet();
    ASSERT_TRUE(sheet);
    const qv::RefPtr<QVStyle> proposed = actionStyle.parentStyle() ? actionStyle.parentStyle() : qv::RefPtr<QVStyle>(play.sheet->defaultParagraphStyle());
    EXPECT_EQ(sheet->replacementStyle(), proposed.get());
    for (const qv::Ref<QVStyle>& candidate : sheet->replacementStyles())
        EXPECT_NE(candidate.ptr(), &actionStyle);
    // indexOf gives -1 when the style isn't offered, hence the check before it is used. The list
    // shows its rows in the order of replacementStyles, so the index serves as the row.
    const qsizetype transition = sheet->replacementStyles().indexOf(qv::Ref<QVStyle>(play.style("Transition")));
    ASSERT_GE(transition, 0);
    sheet->replacementList()->setCurrentRow(int(transition));
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    settle();

    EXPECT_FALSE(play.sheet->styleForName("Action"));
    EXPECT_EQ(play.styleNameAt(action.location), "Transition");
    EXPECT_EQ(undo->undoActionName(), "Delete Style");
    undo->undo();
    EXPECT_EQ(play.styleNameAt(action.location), "Action");
    EXPECT_EQ(play.sheet->styleForName("Action").get(), &actionStyle);
}

TEST_F(StyleActions, MenusListStylesAndTitleTheTypewriterSwitch)
{
    // The delete menu never offers the default style.
    qv::MenuItem holder("Delete Style", "deleteStyleMenu");
    ASSERT_TRUE(controller->validateMenuItem(holder));
    ASSERT_TRUE(holder.submenu());
    QStringList deletable;
    for (qv::MenuItem* entry : holder.submenu()->items()) {
        deletable.append(entry->title());
        EXPECT_EQ(entry->action(), "deleteStyle");
    }
    EXPECT_TRUE(deletable.contains("Action"));
    EXPECT_FALSE(deletable.contains(play.sheet->defaultParagraphStyle()->displayName()));

    qv::MenuItem styles("Paragraph Styles", "applyStyleMenu");
    ASSERT_TRUE(controller->validateMenuItem(styles));
    ASSERT_TRUE(styles.submenu());
    EXPECT_EQ(styles.submenu()->items().first()->shortcut(), QKeySequence("Ctrl+Meta+1"));

    auto& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    // A null value takes out whatever was stored, so the steps start with the switch off.
    defaults.setValueForKeyPath(qv::Value(), QVTypewriterScrollingEnabledKeyPath);
    const struct {
        const char* title;
        bool enabledAfter;
    } steps[] = { { "Enable Typewriter Scrolling", true }, { "Disable Typewriter Scrolling", false } };
    // The title names what choosing the item will do, not the present state. The second step
    // starts from the state the first one left, so their order matters: enable, then disable.
    for (const auto& step : steps) {
        qv::MenuItem toggle("", "toggleTypewriterScrolling");
        ASSERT_TRUE(controller->validateMenuItem(toggle));
        EXPECT_EQ(toggle.title(), step.title);
        ASSERT_TRUE(controller->tryToPerform("toggleTypewriterScrolling", &toggle));
        EXPECT_EQ(controller->typewriterScrollingEnabled(), step.enabledAfter);
    }
}

// The Format menu's two style submenus as the window holds them: their holders among the window's items,
// so a validation pass of the window fills them, and a count of the items put into each since.
class StyleSubmenus : public StyleActions {
protected:
    void SetUp() override
    {
        StyleActions::SetUp();
        // Enough styles that a refill or a walk per item would show; every fifth the parent of the next.
        QVStyleList styles = play.sheet->styles();
        qv::RefPtr<QVStyle> previous;
        for (int i = 0; i < 300; ++i) {
            qv::Ref<QVStyle> style = play.style("Action").copy();
            style->setStyleName(QStringLiteral("Tide_20_%1").arg(i));
            style->setDisplayName(QStringLiteral("Tide %1").arg(i));
            // True for i = 1, 6, 11 and so on up to 296, which makes 60 pairs: "Tide 0" is the
            // parent of "Tide 1", "Tide 5" of "Tide 6". At i = 0 `previous` is still null, but it
            // isn't read until i = 1.
            if (i % 5 == 1)
                style->setParentStyle(previous);
            styles.append(style);
            previous = style;
        }
        play.sheet->setStyles(styles);
        for (qv::MenuItem* holder : { &paragraphStyles, &deleteStyle }) {
            holder->setTarget(controller.get());
            window()->addAction(holder);
        }
        // This first pass fills the submenus. The counter is installed after it, so it sees items
        // added later and not this filling.
        pass();
        ASSERT_TRUE(paragraphStyles.submenu() && deleteStyle.submenu());
        paragraphStyles.submenu()->installEventFilter(&added);
        deleteStyle.submenu()->installEventFilter(&added);
    }
    void TearDown() override
    {
        // The holders are members of this class and are destroyed before the base's controller, so
        // they leave the window while both still exist.
        for (qv::MenuItem* holder : { &paragraphStyles, &deleteStyle })
            window()->removeAction(holder);
    }
    // What a focus change or a shortcut does to the window's items, then what opening each submenu does.
    void pass()
    {
        qv::Application::shared().updateWindowItems(window());
        for (qv::MenuItem* holder : { &paragraphStyles, &deleteStyle }) {
            if (holder->submenu())
                holder->submenu()->update();
        }
    }
    qv::MenuItem* deleteItemOf(const QString& displayName) const
    {
        for (qv::MenuItem* item : deleteStyle.submenu()->items()) {
            if (item->title() == displayName)
                return item;
        }
        return nullptr;
    }

    // Qt sends a widget an ActionAdded event when an action is put into it. One counter watches
    // both submenus, and returning false lets the event go on to the menu.
    class AddedItems : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ActionAdded)
                ++count;
            return false;
        }
        int count { 0 };
    } added;
    qv::MenuItem paragraphStyles { "Paragraph Styles", "applyStyleMenu" };
    qv::MenuItem deleteStyle { "Delete Style", "deleteStyleMenu" };
};

TEST_F(StyleSubmenus, AreRefilledOnlyWhenTheStyleListChanged)
{
    const qsizetype listed = deleteStyle.submenu()->numberOfItems();
    ASSERT_GT(listed, 300);
    for (int round = 0; round < 3; ++round)
        pass();
    EXPECT_EQ(added.count, 0) << "passes over an unchanged sheet put no item into either submenu";

    // A new style, a renamed one and a removed one each show at the next pass.
    qv::Ref<QVStyle> squall = play.style("Action").copy();
    squall->setStyleName("Squall");
    squall->setDisplayName("Squall");
    actions->addStyle(squall);
    pass();
    EXPECT_GT(added.count, 0);
    ASSERT_TRUE(deleteItemOf("Squall"));
    EXPECT_GE(paragraphStyles.submenu()->indexOfItemWithRepresentedObject(qv::Value(squall)), 0);
    // Renamed on the style itself, without the feature. The sheet still holds the same objects, so
    // comparing membership alone would miss this change.
    squall->setDisplayName("Gale");
    pass();
    EXPECT_FALSE(deleteItemOf("Squall"));
    EXPECT_TRUE(deleteItemOf("Gale"));
    actions->removeStyle(squall);
    pass();
    EXPECT_FALSE(deleteItemOf("Gale"));
    EXPECT_EQ(deleteStyle.submenu()->numberOfItems(), listed);
    EXPECT_EQ(paragraphStyles.submenu()->indexOfItemWithRepresentedObject(qv::Value(squall)), -1);
}

TEST_F(StyleSubmenus, DeleteItemsOfAPassReadOneWalkOfTheSheetAndFollowItsChanges)
{
    // The Delete submenu has over 300 items, and whether one is enabled depends on whether another
    // style inherits from its own. The difference of the counter shows that a pass shares one walk
    // among them.
    const quint64 walks = actions->inheritedStyles().walks();
    pass();
    EXPECT_EQ(actions->inheritedStyles().walks(), walks + 1) << "one walk for every Delete item of the pass";

    // "Tide 0" is the parent of "Tide 1": inherited from, so it cannot be deleted; "Tide 1" can.
    ASSERT_TRUE(deleteItemOf("Tide 0") && deleteItemOf("Tide 1"));
    EXPECT_FALSE(deleteItemOf("Tide 0")->isEnabled());
    EXPECT_TRUE(deleteItemOf("Tide 1")->isEnabled());
    // The child goes: its parent's item turns on at the next pass; the child back, off again.
    qv::Ref<QVStyle> child(*play.sheet->styleForDisplayName("Tide 1"));
    actions->removeStyle(child);
    pass();
    EXPECT_TRUE(deleteItemOf("Tide 0")->isEnabled());
    // Closes the undo group of the removal, so the undo below takes back just that.
    settle();
    undo->undo();
    pass();
    EXPECT_FALSE(deleteItemOf("Tide 0")->isEnabled());
    // An item validated alone, outside any pass, reads the sheet as it is now.
    child->setParentStyle(nullptr);
    // "Tide 1" was the one child of "Tide 0", so without its parent link the item is valid at
    // once. An answer kept from the last pass would still say no.
    EXPECT_TRUE(qv::Application::shared().validateItem(*deleteItemOf("Tide 0")));
}

} // namespace
