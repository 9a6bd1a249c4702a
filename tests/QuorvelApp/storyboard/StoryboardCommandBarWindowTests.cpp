// The bar under a storyboard in the real project window: the Add button's menu (and its Alt-click), the
// colour buttons and the zoom slider, used with the mouse as a user does.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/items/ProjectItemEdits.h"
#include "QuorvelApp/items/ProjectItemTypes.h"
#include "QuorvelApp/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/storyboard/QXStoryboardCommandBar.h"

#include "QVAppKit/themes/QXTheme.h"
#include "QVAppKit/themes/QXThemeRegistry.h"

#include <QDir>
#include <QSlider>
#include <QToolButton>

namespace storyboardtest {
namespace {

const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

class StoryboardCommandBar : public StoryboardWindow {
protected:
    static QXStoryboardCommandBar* barOf(QXStoryboardController& storyboard)
    {
        QXStoryboardCommandBar* bar = storyboard.commandBar();
        EXPECT_TRUE(bar && bar->isVisible()) << "the bar shows under the board";
        return bar;
    }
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
        QTest::mouseClick(bar.addButton(), Qt::LeftButton, modifiers);
        QMenu* menu = nullptr;
        static_cast<void>(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, modifiers == Qt::NoModifier ? 2000 : 300));
        return menu;
    }
    // A new item of the type titled `title`, inserted into the folder at the index.
    qv::Ref<RDFResource> insertItem(MainWindowController& window, RDFResource& folder, const QString& type, const QString& title, qint64 index)
    {
        QuorvelDocument& project = projectOf(window);
        qv::Ref<RDFResource> item = ProjectItemTypes::of(project).undoableResourceWithType(type);
        item->setTitle(title);
        EXPECT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(folder, item, index));
        project.undoManager().removeAllActions();
        return item;
    }
    // Ends the title editing of a new card, as Escape does.
    static void endTitleEditing()
    {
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
    emit contextAdd->aboutToShow();
    // The same items as the board's own Add submenu, named as new items.
    QStringList prefixed;
    for (const QString& title : titlesOf(*contextAdd))
        prefixed << QStringLiteral("New ") + title;
    EXPECT_EQ(titlesOf(*menu), prefixed);
    EXPECT_TRUE(titlesOf(*menu).contains(QStringLiteral("New Folder")));
    QAction* folderItem = nullptr;
    for (QAction* action : menu->actions())
        if (auto* item = dynamic_cast<qv::MenuItem*>(action); item && item->action() == u"addOutlineGroup")
            folderItem = action;
    ASSERT_TRUE(folderItem);
    EXPECT_EQ(folderItem->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Slash)) << "the menu shows the board's key";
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
    const Case cases[] = { { 1, 2, QVPlotPointClass }, { 0, 1, QVNoteClass }, { -1, 4, defaultType.isEmpty() ? QVNoteClass : defaultType } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        if (c.selected >= 0)
            clickCard(*storyboard, c.selected);
        else
            boardOf(*storyboard).deselectCells();
        const RDFResourceList before = folder->items();
        const QStringList titlesBefore = windowtest::titlesOf(before);
        QMenu* menu = clickAdd(*bar, Qt::AltModifier);
        EXPECT_FALSE(menu) << "no menu";
        if (menu)
            menu->close();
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
    storyboard = showStoryboard(window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    ASSERT_TRUE(barOf(*storyboard));
    clickCard(*storyboard, 0);
    QMenu* menu = clickAdd(*barOf(*storyboard), Qt::AltModifier);
    EXPECT_FALSE(menu);
    endTitleEditing();
    ASSERT_EQ(novel->items().size(), 3) << "a chapter after Arrival";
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
        EXPECT_TRUE(button->styleSheet().contains(shown.name())) << tag;
    }

    clickCard(*storyboard, 0);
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

    projectOf(window).undoManager().undo();
    QCoreApplication::processEvents();
    for (const auto& item : items)
        EXPECT_EQ(QXOutlineController::labelTagOf(*item), 0) << item->title().toStdString() << ": one undo takes both labels back";

    QTest::mouseClick(bar->colorButton(5), Qt::LeftButton);
    QTest::mouseClick(bar->colorButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[0]), 0) << "the white button takes the label away";
    EXPECT_TRUE(items[0]->valueForKey(QStringLiteral("color")).isNull());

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
    EXPECT_EQ(slider.value(), qRound(storyboard->scaleFactor() * 100));

    // Dragged to half: the board draws at half size.
    slider.setValue(50);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(storyboard->scaleFactor(), 0.5);
    EXPECT_DOUBLE_EQ(boardOf(*storyboard).scaleFactor(), 0.5);

    // View ▸ Zoom In moves the slider with the board.
    chooseMenuItem(window, "zoomIn");
    QCoreApplication::processEvents();
    EXPECT_NEAR(storyboard->scaleFactor(), 0.6, 1e-9);
    EXPECT_EQ(slider.value(), 60);

    // The slider stops at the board's smallest zoom.
    slider.setValue(slider.minimum());
    QCoreApplication::processEvents();
    EXPECT_GT(storyboard->scaleFactor(), 0.0);
}

} // namespace
} // namespace storyboardtest
