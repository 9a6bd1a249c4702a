// The bar over a storyboard in the real project window: the Add button's menu (and its Alt-click), the
// colour buttons and the zoom slider, used with the mouse as a user does. The bar floats over the bottom
// of the board and steps aside while the writer scrolls with the wheel or resizes the window, coming back
// as it was; the text pages take wheel scrolls and touchpad pinches as the same live gestures, and the
// View menu's zoom shows the theme's overlay with the percentage.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardCommandBar.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QDir>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

namespace storyboardtest {
namespace {

// Runs a storyboard's command bar inside a project window by sending it mouse, wheel and native
// gesture events, then reads the result back from the project's items, the board and the scroll
// view. A test opens a project, gives it a folder or text with known titles, shows it by title and
// acts on the bar that the board's controller hands out. The first fixture checks what a click
// changes in the project, including what an undo takes back. The second checks when the bar hides
// and returns, through the scroll view's shouldHideCommandBar count, and how the text pages answer
// the same gestures. Effects that arrive late are polled with a timeout, so a state that must hold
// at once is checked before such a wait.
const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

// Helpers for tests that use the bar's own controls. They report with EXPECT, because gtest's
// ASSERT macros need a function returning void, so a pointer they return can be null and the
// calling test has to assert it before use.
class StoryboardCommandBar : public StoryboardWindow {
protected:
    static QXStoryboardCommandBar* barOf(QXStoryboardController& storyboard)
    {
        QXStoryboardCommandBar* bar = storyboard.commandBar();
        EXPECT_TRUE(bar && bar->isVisible()) << "the bar shows under the board";
        return bar;
    }
    // Separators are left out here so that two menus can be compared by their items alone;
    // layoutOf keeps them where the grouping matters.
    static QStringList titlesOf(const QMenu& menu)
    {
        QStringList titles;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                titles << action->text();
        return titles;
    }
    // The menu's titles with "-" for each separator.
    static QStringList layoutOf(const QMenu& menu)
    {
        QStringList titles;
        for (QAction* action : menu.actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }
    // Clicks the Add button with the modifiers: the menu that pops up, or null when none does.
    static QMenu* clickAdd(QXStoryboardCommandBar& bar, Qt::KeyboardModifiers modifiers = {})
    {
        // The wait below needs this click to return while the menu is still open. A menu that ran
        // its own blocking loop inside the click would hold the test here.
        QTest::mouseClick(bar.addButton(), Qt::LeftButton, modifiers);
        QMenu* menu = nullptr;
        // The lambda stores the popup in `menu` as it polls, so the bool result can be dropped: a
        // timeout simply leaves `menu` null. A plain click gets 2000 ms for the menu to come up.
        // With a modifier no menu is expected and the whole wait is spent, so it is kept to 300
        // ms.
        static_cast<void>(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, modifiers == Qt::NoModifier ? 2000 : 300));
        return menu;
    }
    // A new item of the type titled `title`, inserted into the folder at the index.
    qv::Ref<RDFResource> insertItem(MainWindowController& window, RDFResource& folder, const QString& type, const QString& title, qint64 index)
    {
        QuorvelDocument& project = projectOf(window);
        // The item comes from the project's own type table and is titled before it goes into the
        // folder. The index counts from zero: inserting at 1 into Opening, Middle, Closing puts
        // the new item between Opening and Middle.
        qv::Ref<RDFResource> item = ProjectItemTypes::of(project).undoableResourceWithType(type);
        item->setTitle(title);
        EXPECT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(folder, item, index));
        // Clears the undo stack, so that an undo later in the test can take back just what the
        // test did and not this preparation.
        project.undoManager().removeAllActions();
        return item;
    }
    // Ends the title editing of a new card, as Escape does.
    static void endTitleEditing()
    {
        // The title editor is found through the keyboard focus. With no focus widget nothing is
        // sent; with another widget focused, that one gets the Escape, so call this right after a
        // card is added.
        if (QWidget* editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
};

TEST_F(StoryboardCommandBar, TheAddButtonOffersTheAddMenuAndItsItemsAddToTheBoard)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = barOf(*storyboard);
    ASSERT_TRUE(bar);
    EXPECT_GT(bar->y(), storyboard->scrollView()->geometry().top()) << "under the board";

    QTest::mouseClick(bar->addButton(), Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    QMenu* contextAdd = nullptr;
    for (QAction* entry : storyboard->menu()->actions())
        if (entry->menu() && entry->menu()->title() == u"Add")
            contextAdd = entry->menu();
    ASSERT_TRUE(contextAdd);
    // The submenu isn't popped up in this test, so the signal is sent by hand to run whatever
    // prepares its items on showing. The titles must be read after this.
    emit contextAdd->aboutToShow();
    // The same items as the board's own Add submenu, named as new items.
    QStringList prefixed;
    for (const QString& title : titlesOf(*contextAdd))
        prefixed << QStringLiteral("New ") + title;
    // The lists are compared whole, so a missing item, an extra one or a different order fails as
    // well as a wrong name.
    EXPECT_EQ(titlesOf(*menu), prefixed);
    EXPECT_TRUE(titlesOf(*menu).contains(QStringLiteral("New Folder")));
    QAction* folderItem = nullptr;
    // Found by the name of its action rather than by its title, so the wording can change without
    // losing the item. Entries that aren't a qv::MenuItem give a null cast and are passed over.
    for (QAction* action : menu->actions())
        if (auto* item = dynamic_cast<qv::MenuItem*>(action); item && item->action() == u"addOutlineGroup")
            folderItem = action;
    ASSERT_TRUE(folderItem);
    EXPECT_EQ(folderItem->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Slash)) << "the menu shows the board's key";
    // trigger() runs the item without a mouse click and leaves the popup open, hence the close()
    // after it. The Escape then ends the title editing of the new card before the folder is
    // counted: three texts and one folder make 4.
    folderItem->trigger();
    menu->close();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder->items().size(), 4);
    EXPECT_EQ(folder->items().last()->resourceType(), RDFSeqClass) << "a folder at the end (nothing was selected)";
    EXPECT_EQ(cardTitles(*storyboard).size(), 4);
}

// The characters' Add button names what it adds; its two "..." items open the template chooser for texts
// (mode 1) and for story sheets (mode 2), and Cancel there adds nothing.
TEST_F(StoryboardCommandBar, TheCharactersAddButtonNamesNewItemsAndItsTemplateItemsOpenTheirChooser)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = barOf(*storyboard);
    ASSERT_TRUE(bar);
    auto* characters = storyboard->representedResourceContainer();
    ASSERT_TRUE(characters);
    // Titles are kept rather than a count, so a cancelled chooser that added, renamed or reordered
    // something would show up in the comparison.
    const QStringList before = windowtest::titlesOf(characters->items());

    QMenu* menu = clickAdd(*bar);
    ASSERT_TRUE(menu);
    EXPECT_EQ(layoutOf(*menu), (QStringList { "New Text File...", "New Story Sheet...", "New Folder", "-", "New Character Sheet" }));
    menu->close();

    const std::pair<const char*, int> chooserItems[] = { { "New Text File...", 1 }, { "New Story Sheet...", 2 } };
    for (const auto& [title, mode] : chooserItems) {
        menu = clickAdd(*bar);
        ASSERT_TRUE(menu) << title;
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(title))
                item = action;
        ASSERT_TRUE(item && item->isEnabled()) << title;
        item->trigger();
        menu->close();
        QXTemplateController* chooser = nullptr;
        // The chooser is looked up by type among the window's children and must also be visible.
        // The wait that ends the loop body gives a cancelled chooser time to go, so that the next
        // pass doesn't find the previous one. That last wait isn't an assertion; the mode check
        // here would tell a leftover apart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window->window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000)) << title;
        EXPECT_EQ(chooser->mode(), mode) << title;
        chooser->cancelAction();
        QCoreApplication::processEvents();
        EXPECT_EQ(windowtest::titlesOf(characters->items()), before) << title << ": Cancel adds nothing";
        (void)QTest::qWaitFor([&] { return !window->window()->findChild<QXTemplateController*>(); }, 2000);
    }
}

// Alt-click on Add adds an item like the selected card without a menu: a plot point after a plot point, a
// text after a text, the folder's own kind with nothing selected; on a text's board a heading of the
// selected card's level after it.
TEST_F(StoryboardCommandBar, AnAltClickOnAddAddsAnItemLikeTheSelectedCardWithoutAMenu)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    // A plot point among the texts lets the cases tell "like the selected card" from "the folder's
    // own kind".
    insertItem(window, folder, QVPlotPointClass, QStringLiteral("Turn"), 1);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = barOf(*storyboard);
    ASSERT_TRUE(bar);
    ASSERT_EQ(cardTitles(*storyboard), (QStringList { "Opening", "Turn", "Middle", "Closing" }));
    const QString defaultType = ProjectItemTypes::of(projectOf(window)).defaultItemTypeForContainer(folder.ptr());
    struct Case {
        qint64 selected; // -1: nothing
        qint64 madeAt;
        QString type;
    };
    // Four cards stand on the board, at 0 to 3. With Turn (1) selected the new plot point lands at
    // 2; with Opening (0) selected the new text lands at 1; with nothing selected the new item
    // goes to the end, at 4. A folder type without a default falls back to a text. The positions
    // hold from case to case because each pass ends by undoing its own addition.
    const Case cases[] = { { 1, 2, QVPlotPointClass }, { 0, 1, QVNoteClass }, { -1, 4, defaultType.isEmpty() ? QVNoteClass : defaultType } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        if (c.selected >= 0)
            clickCard(*storyboard, c.selected);
        else
            boardOf(*storyboard).deselectCells();
        // Copied before the click. It holds the resources themselves, so `contains` below can show
        // that the item at `madeAt` is a new one and not an old one that moved there.
        const RDFResourceList before = folder->items();
        const QStringList titlesBefore = windowtest::titlesOf(before);
        QMenu* menu = clickAdd(*bar, Qt::AltModifier);
        EXPECT_FALSE(menu) << "no menu";
        // Closing an unexpected menu keeps one failure from spreading: an open popup would take
        // the mouse and key events of the steps that follow.
        if (menu)
            menu->close();
        // The title editing has to end before the undo below, which is meant for the board and not
        // for an open text field.
        endTitleEditing();
        ASSERT_EQ(folder->items().size(), before.size() + 1);
        const qv::Ref<RDFResource> made = folder->items()[c.madeAt];
        EXPECT_FALSE(before.contains(made));
        EXPECT_TRUE(made->hasResourceType(c.type)) << made->resourceType().toStdString();
        EXPECT_EQ(cardTitles(*storyboard).size(), before.size() + 1);
        chooseMenuItem(window, "undo");
        EXPECT_EQ(windowtest::titlesOf(folder->items()), titlesBefore) << "one undo step";
    }

    // A text's board: with Arrival selected, a chapter (Arrival's level) after it.
    qv::Ref<RDFResource> novel = novelText(window, QStringLiteral("Novel"), { QStringLiteral("Arrival"), QStringLiteral("Storm") });
    qv::RefPtr<QXStyledTextObject> text = projectOf(window).textObjects().styledTextObjectForURL(novel->URL());
    ASSERT_TRUE(text);
    // Another controller takes over the pane, so `storyboard` is assigned again and the bar is
    // asked for afresh below. The `bar` from the first half belongs to the folder's board and must
    // not be used from here on.
    storyboard = showStoryboard(window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    ASSERT_TRUE(barOf(*storyboard));
    clickCard(*storyboard, 0);
    QMenu* menu = clickAdd(*barOf(*storyboard), Qt::AltModifier);
    EXPECT_FALSE(menu);
    endTitleEditing();
    ASSERT_EQ(novel->items().size(), 3) << "a chapter after Arrival";
    // Index 1 lies between Arrival (0) and Storm, now at 2. Level 0 is the outline's top level, so
    // the new heading is a sibling of Arrival and not nested in it.
    EXPECT_EQ(text->outlineLevelForResource(*novel->items()[1]), 0);
    EXPECT_EQ(novel->items()[2]->title(), QStringLiteral("Storm"));
    chooseMenuItem(window, "undo");
    ASSERT_EQ(windowtest::titlesOf(novel->items()), (QStringList { "Arrival", "Storm" }));
}

TEST_F(StoryboardCommandBar, AColourButtonLabelsTheSelectedCardsInOneUndoableStep)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = barOf(*storyboard);
    ASSERT_TRUE(bar);
    const RDFResourceList items = folder->items();
    const QXTheme& theme = QXThemeRegistry::currentTheme();

    // Each button shows its tag's system colour (white for none).
    for (qint64 tag = 0; tag < 8; ++tag) {
        QToolButton* button = bar->colorButton(tag);
        ASSERT_TRUE(button) << tag;
        const QColor shown = tag == 0 ? QColor(Qt::white) : QXTheme::systemColorForTag(tag);
        // QColor::name() gives "#rrggbb" without alpha, and it is looked for anywhere in the style
        // sheet, so the rest of the button's styling is free to change.
        EXPECT_TRUE(button->styleSheet().contains(shown.name())) << tag;
    }

    clickCard(*storyboard, 0);
    // Shift adds the clicked card to the selection and doesn't extend a range: with cards 0 and 2
    // clicked, two resources are selected and card 1 keeps label 0, as checked below.
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->selectedResources().size(), 2);
    QTest::mouseClick(bar->colorButton(3), Qt::LeftButton);
    QCoreApplication::processEvents();
    // What is stored is the theme's colour of the tag.
    for (qint64 index : { 0, 2 }) {
        EXPECT_EQ(qv::qColorOfValue(items[index]->valueForKey(QStringLiteral("color"))), theme.themeColorForTag(3)) << index;
        EXPECT_EQ(QXOutlineController::labelTagOf(*items[index]), 3) << index;
    }
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[1]), 0) << "not selected";

    // A single call, so a button that recorded one undo step per card would leave one of the two
    // labels in place and fail the loop below.
    projectOf(window).undoManager().undo();
    QCoreApplication::processEvents();
    for (const auto& item : items)
        EXPECT_EQ(QXOutlineController::labelTagOf(*item), 0) << item->title().toStdString() << ": one undo takes both labels back";

    // Relies on the selection outlasting the undo, since the buttons act on the selected cards.
    // Label 5 goes on first so that the white button has something to remove. Afterwards the
    // stored value must be null: white stands for no colour and is not saved as one.
    QTest::mouseClick(bar->colorButton(5), Qt::LeftButton);
    QTest::mouseClick(bar->colorButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[0]), 0) << "the white button takes the label away";
    EXPECT_TRUE(items[0]->valueForKey(QStringLiteral("color")).isNull());

    // An optional picture for looking at by eye: with the variable set to a directory, the window
    // is saved there as commandbar.png. It comes after the checks, so the label it sets disturbs
    // none of them, and a failed save doesn't fail the test.
    if (const QString shots = qEnvironmentVariable("QV_STORYBOARD_SHOTS"); !shots.isEmpty()) {
        QTest::mouseClick(bar->colorButton(2), Qt::LeftButton);
        QCoreApplication::processEvents();
        static_cast<void>(window.window()->grab().save(QDir(shots).filePath(QStringLiteral("commandbar.png"))));
    }
}

TEST_F(StoryboardCommandBar, TheZoomSliderAndTheBoardsScaleFollowEachOther)
{
    MainWindowController& window = newProject();
    static_cast<void>(folderOfTexts(window, QStringLiteral("Part One"), Texts));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = barOf(*storyboard);
    ASSERT_TRUE(bar);
    QSlider& slider = *bar->zoomSlider();
    // The slider holds whole percents and the board a factor, so 0.5 on the board is 50 on the
    // slider.
    EXPECT_EQ(slider.value(), qRound(storyboard->scaleFactor() * 100));

    // Dragged to half: the board draws at half size.
    slider.setValue(50);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(storyboard->scaleFactor(), 0.5);
    EXPECT_DOUBLE_EQ(boardOf(*storyboard).scaleFactor(), 0.5);

    // View ▸ Zoom In moves the slider with the board.
    chooseMenuItem(window, "zoomIn");
    QCoreApplication::processEvents();
    // One step of Zoom In leads from 0.5 to 0.6. The comparison has a tolerance because 0.6 has no
    // exact binary form, while 0.5 above does and can be compared directly.
    EXPECT_NEAR(storyboard->scaleFactor(), 0.6, 1e-9);
    EXPECT_EQ(slider.value(), 60);

    // The slider stops at the board's smallest zoom.
    slider.setValue(slider.minimum());
    QCoreApplication::processEvents();
    // The lowest position must still leave a scale above zero, as a board drawn at scale 0 would
    // have no size at all.
    EXPECT_GT(storyboard->scaleFactor(), 0.0);
}

// Helpers for the live gestures. Events go straight to the target with sendEvent, which returns
// once they are handled, so a test can look at the hidden bar before any timer has had a chance to
// bring it back.
class FloatingCommandBar : public StoryboardWindow {
protected:
    // A wheel turn over the middle of a widget, as the desktop delivers it.
    static void wheel(QWidget& target)
    {
        const QPointF at = QRectF(target.rect()).center();
        // An angle of -120 is one notch of an ordinary wheel, turned towards the user. With no
        // pixel delta and no scroll phase the event says nothing about when the scrolling ends, so
        // the end can only be told by time, and the tests wait for it.
        QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    }
    static void nativeGesture(QWidget& target, Qt::NativeGestureType type, double value = 0)
    {
        const QPointF at = QRectF(target.rect()).center();
        // One call sends one event. A pinch therefore takes a Begin, one or more Zooms and an End
        // from the caller, and the value of a Zoom is the change relative to the scale reached so
        // far, not the total.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target.mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(&target, &event);
    }
    // A storyboard of three texts with its bar shown, the window settled after opening.
    QXStoryboardController* storyboardWithBar(MainWindowController& window)
    {
        folderOfTexts(window, QStringLiteral("Part One"), Texts);
        QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
        EXPECT_TRUE(storyboard && storyboard->commandBar());
        if (!storyboard || !storyboard->commandBar())
            return nullptr;
        // Opening the window can itself resize the board and hide the bar for a while. Starting
        // before it is back would mix that up with the hiding a test wants to see.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storyboard->commandBar()->isVisible(); }, 3000));
        return storyboard;
    }
    // The text titled `title` shown in the pane (a click on its sidebar row): its page controller.
    static QVPageController* showText(MainWindowController& window, const QString& title)
    {
        QTreeView& sidebar = outlineViewOf(window);
        clickRow(sidebar, indexOfTitle(sidebar, title));
        QVPageController* pages = nullptr;
        // The click on the row can replace the pane's controller, so the current editor is read
        // anew at each poll. Until the text is up the cast may give null or the page may have no
        // text view yet. On a timeout the expectation fails and the last pointer found, perhaps
        // null, is still returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QXHistoryViewController* pane = window.currentEditor();
                pages = pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
                return pages && pages->firstTextView() && pages->firstTextView()->isVisible();
            },
            3000));
        // The writer works in the text: the View menu's zoom items answer from it.
        if (pages) {
            window.window()->activateWindow();
            pages->firstTextView()->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
        }
        return pages;
    }
};

TEST_F(FloatingCommandBar, TheStoryboardsBarFloatsOverTheBoardAndStepsAsideWhileTheWheelScrolls)
{
    MainWindowController& window = newProject();
    QXStoryboardController* storyboard = storyboardWithBar(window);
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = storyboard->commandBar();
    auto* scroll = dynamic_cast<QXScrollView*>(storyboard->scrollView());
    ASSERT_TRUE(scroll);
    ASSERT_EQ(bar->parentWidget(), scroll) << "floating over the board, not a row under it";
    const QRect visible = scroll->viewport()->geometry();
    EXPECT_EQ(bar->y(), visible.top() + visible.height() - QXScrollView::CommandBarBottomOffset);
    EXPECT_EQ(bar->height(), QXScrollView::CommandBarHeight);
    // Compares twice the bar's centre with the width of the scroll view to stay in whole numbers.
    // A bar 300 wide in a view 801 wide sits at 250: 500 + 300 is 800, one off, which is the
    // rounding allowed here.
    EXPECT_LE(std::abs(bar->x() * 2 + bar->width() - scroll->width()), 1) << "centred";
    EXPECT_LE(std::abs(bar->width() - bar->desiredWidth()), 1) << "as wide as its items and margins, on whole points";
    EXPECT_GE(bar->addButton()->x(), 20);

    // No events are processed between the turn and the check, so the hiding must happen while the
    // wheel event is handled and not on a later timer.
    wheel(*storyboard->stackView());
    EXPECT_TRUE(bar->isHidden()) << "hidden at the first turn of the wheel";
    wheel(*storyboard->stackView());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 3000)) << "back once the wheel rests";
    // Two turns were sent, yet the count has to come back to 0. If each turn added its own hold
    // with a single release at the end, the count would stay at 1.
    EXPECT_EQ(scroll->shouldHideCommandBar(), 0);

    // Its own slider takes the wheel without the bar going away.
    wheel(*bar->zoomSlider());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(FloatingCommandBar, ResizingTheWindowHidesTheBarUntilTheResizeEndsAndAHiddenBarStaysHidden)
{
    MainWindowController& window = newProject();
    QXStoryboardController* storyboard = storyboardWithBar(window);
    ASSERT_TRUE(storyboard);
    QXStoryboardCommandBar* bar = storyboard->commandBar();
    auto* scroll = dynamic_cast<QXScrollView*>(storyboard->scrollView());
    ASSERT_TRUE(scroll);
    QWidget* frame = window.window();

    frame->resize(frame->width() + 60, frame->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    EXPECT_TRUE(bar->isHidden()) << "hidden while the window is resized";
    // A second change of size while the bar is hidden continues the same resize. The bar must come
    // back after it, placed by the new viewport, whose geometry is read again below.
    frame->resize(frame->width() + 30, frame->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 3000)) << "back when the size rests";
    const QRect visible = scroll->viewport()->geometry();
    EXPECT_EQ(bar->y(), visible.top() + visible.height() - QXScrollView::CommandBarBottomOffset) << "at the bottom of the new size";
    EXPECT_LE(std::abs(bar->x() * 2 + bar->width() - scroll->width()), 1);

    bar->hide(); // as its owner hides it
    frame->resize(frame->width() - 60, frame->height() - 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    // Waits on the count, since the bar itself gives no sign here: it is hidden before, during and
    // after the resize. Once the count is 0 the bar would have been shown again if its earlier
    // state had been lost.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->shouldHideCommandBar() == 0; }, 3000));
    EXPECT_TRUE(bar->isHidden()) << "a bar hidden before stays hidden";
}

TEST_F(FloatingCommandBar, TheTextPagesTakeTheWheelAndATouchpadPinchAsLiveGestures)
{
    MainWindowController& window = newProject();
    folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QVPageController* pages = showText(window, QStringLiteral("Middle"));
    ASSERT_TRUE(pages);
    QXScalingScrollView* scroll = pages->scrollView();
    ASSERT_TRUE(scroll);
    ASSERT_EQ(scroll->viewMode(), 1u) << "a text comes up in pages";
    qv::TextView* text = pages->firstTextView();

    // The wheel over the text in its page.
    wheel(*text->viewport());
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->shouldHideCommandBar() == 0; }, 3000));
    EXPECT_EQ(scroll->shouldHideCommandBar(), 0);

    // A touchpad pinch over the text, from actual size.
    chooseMenuItem(window, "zoomImageToActualSize");
    ASSERT_DOUBLE_EQ(scroll->zoomFactor(), 1.0);
    nativeGesture(*text->viewport(), Qt::BeginNativeGesture);
    nativeGesture(*text->viewport(), Qt::ZoomNativeGesture, 0.4);
    EXPECT_TRUE(scroll->inLiveMagnify());
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    EXPECT_TRUE(scroll->zoomOverlay().isVisible());
    EXPECT_EQ(scroll->zoomOverlay().title(), QStringLiteral("140%"));
    // The value is about 0.086, and 1.4 × 1.086 is about 1.52. That is 0.02 from 1.5, so the
    // overlay already says 150%, whereas 1.4, at 0.1 from 1.5, was shown as it is.
    nativeGesture(*text->viewport(), Qt::ZoomNativeGesture, 1.52 / 1.4 - 1); // to 1.52
    EXPECT_EQ(scroll->zoomOverlay().title(), QStringLiteral("150%")) << "the nearest standard factor";
    nativeGesture(*text->viewport(), Qt::EndNativeGesture);
    EXPECT_FALSE(scroll->inLiveMagnify());
    // Checked without a wait: a pinch has an explicit end, so the bar's hold is released with that
    // event, unlike after a wheel turn.
    EXPECT_EQ(scroll->shouldHideCommandBar(), 0);
    EXPECT_DOUBLE_EQ(scroll->zoomFactor(), 1.5) << "snapped to the nearest standard factor";

    // The text scrolling by itself (the scrolling view) is a scroll of its scroll view too.
    chooseMenuItem(window, "normalView");
    ASSERT_EQ(scroll->viewMode(), 0u);
    // Asked for again after the change of view and not taken from `text`, which was the view
    // inside the page.
    qv::TextView* scrolling = pages->firstTextView();
    ASSERT_TRUE(scrolling);
    wheel(*scrolling->viewport());
    EXPECT_EQ(scroll->shouldHideCommandBar(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->shouldHideCommandBar() == 0; }, 3000));
}

TEST_F(FloatingCommandBar, ViewZoomInShowsTheThemesOverlayWithThePercentage)
{
    MainWindowController& window = newProject();
    folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QVPageController* pages = showText(window, QStringLiteral("Opening"));
    ASSERT_TRUE(pages);
    QXScalingScrollView* scroll = pages->scrollView();
    chooseMenuItem(window, "zoomImageToActualSize");
    QCoreApplication::processEvents();
    // Going to actual size may show the overlay too. It must be gone first, so that the overlay
    // seen after Zoom In is the one that step brought up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scroll->zoomOverlay().isVisible(); }, 3000));

    chooseMenuItem(window, "zoomIn");
    QXOverlayView& overlay = scroll->zoomOverlay();
    // Checked right after the menu command, because the overlay goes away by itself and a wait
    // here could miss it.
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.title(), QStringLiteral("125%"));
    EXPECT_EQ(overlay.size(), QSize(80, 32));
    // The expected picture, painted by the theme itself on a transparent image. Size and format
    // match the other image, as QImage's comparison needs, and the painter is in its own block so
    // that it has finished before the images are compared.
    QImage theme(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    theme.fill(Qt::transparent);
    {
        QPainter painter(&theme);
        QXUITheme::drawOverlayViewWithFrame(painter, QRectF(overlay.rect()), QStringLiteral("125%"));
    }
    // The overlay alone, without the window's background.
    QImage painted(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the window's background out of the picture.
    // Otherwise the transparent parts would be filled and the exact comparison would fail.
    overlay.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(painted, theme);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay.isVisible(); }, 3000)) << "gone when the step ends";
}

} // namespace
} // namespace storyboardtest
