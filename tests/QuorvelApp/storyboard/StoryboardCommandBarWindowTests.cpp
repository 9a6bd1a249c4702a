// The bar under a storyboard in the real project window: the Add button's menu, the colour buttons and
// the zoom slider, used with the mouse as a user does.

#include "StoryboardWindowSupport.h"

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
    // The same items as the board's own Add submenu.
    QMenu* contextAdd = nullptr;
    for (QAction* entry : storyboard->menu()->actions())
        if (entry->menu() && entry->menu()->title() == u"Add")
            contextAdd = entry->menu();
    ASSERT_TRUE(contextAdd);
    emit contextAdd->aboutToShow();
    EXPECT_EQ(titlesOf(*menu), titlesOf(*contextAdd));
    EXPECT_TRUE(titlesOf(*menu).contains(QStringLiteral("Folder")));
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
