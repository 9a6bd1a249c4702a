// The preferences window driven as a user drives it, with a project's text open: a switch changed in the
// window reaches the open text view at once and is there again after a restart; the Appearance pane's
// full-screen choice darkens a window only while it is in full screen, and Choose Pattern… makes a
// picture from disk the selected background's pattern.

#include "../shell/ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/shell/preferences/QXPreferencesController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/views/ToolbarItem.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/ui/views/NamedColors.h"
#include "platform/ui/views/ViewAnimation.h"
#include "platform/ui/window/Window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

namespace {

// Every test works on real windows and the shared theme registry, so what it changes in a theme it
// also puts back at its end.
class PreferencesEndToEnd : public windowtest::WindowFixture {
protected:
    // Runs before the test body, and so before any project window or preferences controller is
    // made.
    PreferencesEndToEnd() { QuorvelController::initialize(); }

    // Adds a text file to the project, ends the editing of its title, clicks its row and waits
    // until the editor shows a text view. Returns null after a recorded failure if none appears in
    // time, so callers have to check the result.
    static qv::TextView* openTextView(MainWindowController& window)
    {
        // Project ▸ New Text File, sent as the menu item sends it.
        window.window()->activateWindow();
        // The action is sent without a target, so the project window has to be the active one
        // before it goes out.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, nullptr));
        QTreeView& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController()->outlineView();
        QLineEdit* editor = nullptr;
        // A new item opens a title editor in the outline, which may take a moment to appear.
        // Return closes it so that the click below lands on the row. If no editor shows up within
        // two seconds, the helper simply goes on.
        if (QTest::qWaitFor([&] { return (editor = outline.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000))
            QTest::keyClick(editor, Qt::Key_Return);
        // The new file is the outline's current row, so its place needn't be searched for.
        const QModelIndex row = outline.currentIndex();
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(row).center());
        qv::TextView* view = nullptr;
        // The editor opens some time after the click, so the lookup is repeated for up to three
        // seconds. The lambda stores what it finds in view, which is how the result gets out of
        // the wait.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Every stage can still be absent while the editor is loading: the pane, a page
                // controller in it, or the page's first text view. A null at one of them just
                // means another try.
                QXHistoryViewController* pane = window.currentEditor();
                auto* page = pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
                return (view = page ? page->firstTextView() : nullptr) != nullptr;
            },
            3000));
        return view;
    }
    // Switches panes by clicking the button that the toolbar made for the item with this
    // identifier. An identifier that matches no item clicks nothing.
    static void clickPane(QXPreferencesController& preferences, const QString& identifier)
    {
        qv::Toolbar* toolbar = preferences.window()->toolbar();
        for (qv::ToolbarItem* item : toolbar->items()) {
            if (item->itemIdentifier() == identifier)
                QTest::mouseClick(qobject_cast<QToolButton*>(toolbar->widgetForAction(item)), Qt::LeftButton);
        }
    }

    // Picks the item of that title in a pop-up as the user does: opens it and clicks the item.
    static void choosePopUpItem(QComboBox& popUp, const QString& title)
    {
        const int index = popUp.findText(title);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check the effect of the choice themselves.
        ASSERT_GE(index, 0) << title.toStdString();
        popUp.showPopup();
        QAbstractItemView* list = popUp.view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
        // The rectangle is in the coordinates of the list's viewport, so the click goes to the
        // viewport and not to the list.
        const QRect item = list->visualRect(popUp.model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        // Waits for the list to close, so that it can't catch the next click of the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    }
    // The shared theme registry outlives the tests' data folders: its current theme is listed and its
    // folder is there, as at a fresh start.
    static QXTheme& listedCurrentTheme()
    {
        QXThemeRegistry& registry = QXThemeRegistry::sharedRegistry();
        const QList<qv::Ref<QXTheme>> listed = registry.availableThemes();
        // Compared by address: a listed theme with the same name but another object would not be
        // the one the pane has to edit.
        if (std::none_of(listed.begin(), listed.end(), [&](const qv::Ref<QXTheme>& theme) { return theme.ptr() == &registry.theme(); }))
            registry.addTheme(registry.currentThemeRef());
        // A theme without a file name has no folder yet, and there is nothing to create. For the
        // others mkpath also succeeds when the folder already exists.
        if (const QString folder = registry.theme().filename(); !folder.isEmpty())
            QDir().mkpath(folder);
        return registry.theme();
    }
    // Lightness runs from 0 to 255, so 128 splits it in the middle. A white window gives 255 and
    // counts as light.
    static bool looksDark(const QWidget& widget) { return widget.palette().color(QPalette::Window).lightness() < 128; }

    // A member and not a local, so that it outlives the controllers the tests create with it.
    RecordingHost host;
};

TEST_F(PreferencesEndToEnd, ASwitchChangedInTheWindowReachesTheOpenTextAtOnceAndSurvivesARestart)
{
    MainWindowController& window = newProject();
    // The text is opened before the preferences, so the change has to reach a view that already
    // exists and not just one created later.
    qv::TextView* text = openTextView(window);
    ASSERT_TRUE(text);
    // The test flips the switch from whatever it was, so it works with either starting value and
    // compares with !before from here on.
    const bool before = text->textChecker().isAutomaticQuoteSubstitutionEnabled();

    auto controller = qv::make<QuorvelController>(host);
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
    QXPreferencesController& preferences = controller->preferencesController();
    clickPane(preferences, QStringLiteral("QuorvelTextEditingPreferencePane"));
    // The check box carries the preference's key as its object name, so the key finds the control
    // here and the stored value at the end.
    auto* smartQuotes = preferences.window()->findChild<QCheckBox*>(qv::SmartQuoteSubstitutionEnabledKey);
    ASSERT_TRUE(smartQuotes && smartQuotes->isVisible());
    EXPECT_EQ(smartQuotes->isChecked(), before);
    QTest::mouseClick(smartQuotes, Qt::LeftButton, Qt::NoModifier, QPoint(8, smartQuotes->height() / 2)); // on its box
    EXPECT_EQ(text->textChecker().isAutomaticQuoteSubstitutionEnabled(), !before) << "the open text follows at once";

    // Typing a quote in the text now gives the curly form (smart quotes were off initially).
    if (!before) {
        text->setFocus();
        QTest::keyClicks(text, "\"Hi");
        EXPECT_TRUE(text->string().contains(QChar(0x201C))) << text->string().toStdString();
    }

    // The menu item shows the same switch; a restart (a fresh store over the same file) reads it back.
    controller.ptr()->preferencesController().window()->close();
    // Forces the change to disk first, because the new store below knows only what the file holds
    // and shares nothing with the one in memory.
    qv::UserDefaults::standardUserDefaults().synchronize();
    const auto restarted = qv::make<qv::UserDefaults>(qv::UserDefaults::standardUserDefaults().filePath());
    EXPECT_EQ(restarted->boolForKey(qv::SmartQuoteSubstitutionEnabledKey), !before);
}

TEST_F(PreferencesEndToEnd, DarkForFullScreenDarkensAWindowOnlyWhileItIsInFullScreen)
{
    // On a dark desktop a window could look dark outside full screen too, and the comparison would
    // tell nothing.
    if (qv::isDarkAppearance())
        GTEST_SKIP() << "needs a light desktop";
    // Without animations the switch to and from full screen doesn't have to be waited out. The
    // setting holds for the whole process, so it is turned on again at the end.
    qv::setViewAnimationsEnabled(false);
    QXTheme& theme = listedCurrentTheme();
    // The theme belongs to the shared registry and outlives this test, so both values are kept for
    // restoring.
    const qint64 appBefore = theme.appAppearance();
    const qint64 fullScreenBefore = theme.fullScreenAppearance();
    // The normal appearance is fixed as light before the project window is made, so that darkness
    // seen later can only come from the full-screen choice.
    theme.setAppAppearance(QXTheme::AppearanceLight);
    MainWindowController& window = newProject();

    auto controller = qv::make<QuorvelController>(host);
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
    QXPreferencesController& preferences = controller->preferencesController();
    clickPane(preferences, QStringLiteral("com.quorvel.preferencepane.theme"));
    auto* fullScreen = preferences.window()->findChild<QComboBox*>(QStringLiteral("fullScreenAppearance"));
    ASSERT_TRUE(fullScreen && fullScreen->isVisible());
    choosePopUpItem(*fullScreen, QStringLiteral("Dark"));
    EXPECT_EQ(theme.fullScreenAppearance(), QXTheme::AppearanceDark);
    preferences.window()->close();

    // Checked after Dark has been stored in the theme: the choice alone must not touch a window
    // that is not in full screen.
    EXPECT_FALSE(looksDark(*window.window())) << "a normal window stays light";
    chooseMenuItem(window, "toggleFullScreen");
    // Two separate waits: the window first has to report full screen, and its palette may follow a
    // little later. If it never gets there, the ASSERT stops the test before the colour is judged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isInFullScreen(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return looksDark(*window.window()); }, 2000)) << "dark in full screen";
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.window()->isInFullScreen(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !looksDark(*window.window()); }, 2000)) << "light again out of it";

    theme.setFullScreenAppearance(fullScreenBefore);
    theme.setAppAppearance(appBefore);
    qv::setViewAnimationsEnabled(true);
}

TEST_F(PreferencesEndToEnd, ChoosePatternMakesAPictureFromDiskTheBackgroundsPatternInUse)
{
    // A picture of the writer's own, outside the theme.
    QImage stripes(8, 8, QImage::Format_RGB32);
    // A single colour all over, so that any one pixel is enough to recognise the copy later on.
    stripes.fill(QColor(200, 40, 40));
    const QString picture = scratch.filePath(QStringLiteral("Stripes.png"));
    ASSERT_TRUE(stripes.save(picture));

    // Comes before the preferences are opened, so that the pane finds the current theme in its
    // list and its folder on disk.
    listedCurrentTheme();
    auto controller = qv::make<QuorvelController>(host);
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
    QXPreferencesController& preferences = controller->preferencesController();
    clickPane(preferences, QStringLiteral("com.quorvel.preferencepane.theme"));
    // The whole preferences window stands in for the pane. Finding children by name searches all
    // levels below it.
    QWidget& pane = *preferences.window();
    auto* tabs = pane.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1); // Backgrounds
    auto* rows = pane.findChild<QListWidget*>(QStringLiteral("backgroundSettings"));
    ASSERT_TRUE(rows);
    const QList<QListWidgetItem*> paper = rows->findItems(QStringLiteral("Storyboard Background"), Qt::MatchExactly);
    // Exactly one row may match, otherwise first() could select a different setting from the one
    // checked below.
    ASSERT_EQ(paper.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(paper.first()).center());
    auto* patterns = pane.findChild<QComboBox*>(QStringLiteral("pattern"));
    // The pop-up serves whichever background row is selected, so it is looked at after the row has
    // been clicked.
    ASSERT_TRUE(patterns && patterns->isEnabled());
    QXTheme& theme = listedCurrentTheme();
    // Both values are read before the choice, because taking a pattern changes the path and also
    // turns its use on.
    const QString pathBefore = theme.storyboardBackgoundImagePath();
    const bool usedBefore = theme.storyboardBackgoundShouldUseImage();

    choosePopUpItem(*patterns, QStringLiteral("Choose Pattern…"));
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(&pane));
    ASSERT_TRUE(panel);
    panel->selectFile(picture);
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object
    // instead of directly.
    QMetaObject::invokeMethod(panel, "accept");
    // Lets events that the closing panel has queued be handled before the theme is examined.
    QCoreApplication::processEvents();

    QXTheme& edited = QXThemeRegistry::currentTheme();
    EXPECT_EQ(&edited, &theme) << "the pane edits the current theme";
    const QString chosen = edited.storyboardBackgoundImagePath();
    // The theme must not refer to the writer's own file, which could be moved or deleted later. It
    // keeps a path to its copy.
    EXPECT_NE(chosen, picture) << "a copy inside the theme";
    // Named after the picture; a number is added when the theme already holds one of that name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Stripes(-\\d+)?\\.png$")).match(QFileInfo(chosen).fileName()).hasMatch()) << chosen.toStdString();
    // PNG stores pixels without loss, so the colour has to come back exactly.
    EXPECT_EQ(QImage(chosen).pixelColor(2, 2), QColor(200, 40, 40));
    EXPECT_TRUE(edited.storyboardBackgoundShouldUseImage()) << "and in use";
    EXPECT_TRUE(pane.findChild<QCheckBox*>(QStringLiteral("usesPattern"))->isChecked());
    EXPECT_GE(patterns->findData(chosen), 0) << "listed among the patterns";

    preferences.window()->close();
    // The path is restored before the file is deleted, so the theme doesn't point at a picture
    // that is gone.
    edited.setStoryboardBackgroundImagePath(pathBefore);
    edited.setStoryboardBackgroundShouldUseImage(usedBefore);
    QFile::remove(chosen); // the theme's folder outlives the test
}

TEST_F(PreferencesEndToEnd, APatternIsListedAndTakenOnlyWhenItsFileLoadsAsAnImage)
{
    QXTheme& theme = listedCurrentTheme();
    // In the theme: a picture and a text file named like one; on disk, another such text file.
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(40, 120, 200));
    const QString drawn = scratch.filePath(QStringLiteral("Tile.png"));
    ASSERT_TRUE(tile.save(drawn));
    // Gives back the path of the copy inside the theme, which also reveals the folder where the
    // theme keeps its images.
    const QString picture = theme.addImagePath(drawn); // saves the theme, so that it has a folder
    ASSERT_FALSE(picture.isEmpty());
    const QString images = QFileInfo(picture).absolutePath();
    // This one lies next to the real picture, where the pane looks for patterns. The other is kept
    // outside the theme, to be offered through the file panel.
    const QString stray = images + QStringLiteral("/Stray.png");
    const QString fake = scratch.filePath(QStringLiteral("Notes.png"));
    // Both names end in .png but the content is plain text, so a check of the extension alone
    // would let them through. Each file is closed at the end of its pass, which writes the content
    // out before the pane reads it.
    for (const QString& path : { stray, fake }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all\n");
    }

    // The preferences open only after the files are in place, so that the list of patterns is
    // built with both the picture and the stray file in the folder.
    auto controller = qv::make<QuorvelController>(host);
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
    QXPreferencesController& preferences = controller->preferencesController();
    clickPane(preferences, QStringLiteral("com.quorvel.preferencepane.theme"));
    QWidget& pane = *preferences.window();
    pane.findChild<QTabWidget*>()->setCurrentIndex(1); // Backgrounds
    auto* rows = pane.findChild<QListWidget*>(QStringLiteral("backgroundSettings"));
    ASSERT_TRUE(rows);
    const QList<QListWidgetItem*> board = rows->findItems(QStringLiteral("Storyboard Background"), Qt::MatchExactly);
    ASSERT_EQ(board.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(board.first()).center());
    auto* patterns = pane.findChild<QComboBox*>(QStringLiteral("pattern"));
    ASSERT_TRUE(patterns && patterns->isEnabled());
    // findData gives -1 when nothing matches. An index of 0 or more therefore means listed, and a
    // negative one means left out.
    EXPECT_GE(patterns->findData(picture), 0) << "the picture is listed";
    EXPECT_LT(patterns->findData(stray), 0) << "a file that is no picture is not";
    EXPECT_FALSE(patterns->itemIcon(patterns->findData(picture)).isNull()) << "with its picture";

    // Read before the refused choice, to be compared right after it and written back at the end.
    const QString pathBefore = theme.storyboardBackgoundImagePath();
    choosePopUpItem(*patterns, QStringLiteral("Choose Pattern…"));
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(&pane));
    ASSERT_TRUE(panel);
    panel->selectFile(fake);
    QMetaObject::invokeMethod(panel, "accept");
    QCoreApplication::processEvents();
    // The panel was accepted normally, so the refusal comes from the file's content and must leave
    // the stored path as it was.
    EXPECT_EQ(QXThemeRegistry::currentTheme().storyboardBackgoundImagePath(), pathBefore) << "refused";
    // The wildcard also finds a copy that was given a number, such as "Notes-2.png", which an
    // exact name would miss.
    EXPECT_TRUE(QDir(images).entryList({ QStringLiteral("Notes*") }).isEmpty()) << "and not copied into the theme";

    preferences.window()->close();
    // Both files sit in the folder of the shared theme. Left there, they would still be in it when
    // later tests build the list of patterns.
    QFile::remove(picture); // the theme's folder outlives the test
    QFile::remove(stray);
    theme.setStoryboardBackgroundImagePath(pathBefore);
}

} // namespace
