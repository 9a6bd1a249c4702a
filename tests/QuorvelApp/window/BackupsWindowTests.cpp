// File ▸ Back Up… and File ▸ Revert to Backup… in the project window, driven as a writer does: the
// comment sheet, the stamped copy and its log entry, the project's one Versions window with its rows, its
// toolbar (save, remove, restore, open a copy) and its menus.

#include "BackupsWindowSupport.h"

#include "platform/foundation/AtomicFile.h"
#include "TextEditorWindowSupport.h"

#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QMenuBar>
#include <QLabel>
#include <QPainter>

using namespace windowtest;

namespace {

using BackupsWindowTest = backupstest::BackupsFixture<TextEditorWindowFixture>;

// The menu-bar item of a window with the action, validated as the menu opens.
qv::MenuItem* menuBarItem(qv::Window& window, const QString& action)
{
    // Brings the window's items up to date first, so the enabled state a caller reads from the
    // returned item belongs to this window.
    qv::Application::shared().updateWindowItems(&window);
    qv::MenuItem* found = nullptr;
    // Held in a std::function because the lambda calls itself to go down into submenus.
    const std::function<void(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
        for (QAction* entry : actions) {
            if (qv::Menu* submenu = qv::Menu::submenuOfItem(entry)) {
                // A submenu is updated before its actions are read, since updating may change what
                // it holds and which items are enabled.
                submenu->update();
                // The walk does not stop at a match: the remaining submenus are still updated,
                // while the check on found keeps the first item with the action. With no match the
                // result stays null.
                search(submenu->actions());
            } else if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && !found && item->action() == action) {
                found = item;
            }
        }
    };
    search(window.menuBar()->actions());
    return found;
}

// Icons have no equality of their own, so each is painted into an image of one fixed size and
// format, and the images are compared pixel by pixel. At 26 by 26, a 13-point icon is drawn at
// twice its size.
QImage drawn(const QIcon& icon)
{
    QImage image(QSize(26, 26), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, pixels the icon leaves untouched
    // could differ between two drawings of the same icon.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

} // namespace

TEST_F(BackupsWindowTest, BackUpWaitsForASavedProjectAndLeavesOneStampedCopyAndOneLogEntry)
{
    MainWindowController& window = newProject();
    // Both actions are looked up before the first save, when the project has no file to copy or go
    // back to. The same pair is checked again after saveAsNovel, so the save is what turns them
    // on.
    for (const char* action : { "backupDocument", "revertToBackup" }) {
        qv::MenuItem* item = menuItemOf(window, action);
        ASSERT_TRUE(item) << action;
        EXPECT_FALSE(item->isEnabled()) << action << " on a project never saved";
    }
    saveAsNovel(window);
    EXPECT_EQ(menuItemOf(window, "backupDocument")->title(), "Back Up…");
    EXPECT_EQ(menuItemOf(window, "revertToBackup")->title(), "Revert to Backup…");
    for (const char* action : { "backupDocument", "revertToBackup" })
        EXPECT_TRUE(menuItemOf(window, action)->isEnabled()) << action << " once saved";

    // A fixed clock makes the stamp in the file name predictable: 5 March 2024 at 14:07:09 and 42
    // milliseconds gives 2024_03_05_14_07_09_042, with the milliseconds padded to three digits.
    registry.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42)); });
    // A comment is typed before Cancel, so the next sheet would show it if a cancelled comment
    // were carried over.
    backUp(window, QStringLiteral("never mind"), false);
    EXPECT_TRUE(copies().isEmpty()) << "Cancel makes no backup";
    // The log does not exist yet either, so cancelling leaves neither a file nor an entry.
    EXPECT_FALSE(QFileInfo::exists(backupFolder() + QStringLiteral("/BackupLog.data")));

    backUp(window, QStringLiteral("before act 3"));
    // answerBackupSheet notes the field's text before typing over it; here that is what the second
    // sheet opened with, after "never mind" was cancelled in the first.
    EXPECT_EQ(sheetStartedWith, "") << "every Back Up… starts with no comment";
    EXPECT_EQ(copies(), QStringList { "2024_03_05_14_07_09_042_Novel.quorv" });
    // The log is asked by the address of the project, not of the copy; each entry then gives the
    // copy's file name.
    const QList<qv::Ref<QXBackupCacheItem>> logged = registry.cachedBackupsForURL(QUrl::fromLocalFile(novelPath()));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first()->comment().value_or(QString()), "before act 3");
    EXPECT_EQ(logged.first()->cachedFileName(), "2024_03_05_14_07_09_042_Novel.quorv");
    // The streamed message is evaluated only when the expectation fails, so first() is not called
    // on an empty list.
    EXPECT_TRUE(presented->errors.isEmpty()) << presented->errors.first().localizedDescription().toStdString();
}

// The comment sheet's Help button asks the program for its help page; the sheet stays open.
TEST_F(BackupsWindowTest, TheBackUpSheetsHelpButtonOpensItsHelpPage)
{
    RecordingHost host;
    const qv::Ref<QuorvelController> delegate = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
    // Places the delegate ahead of the fixture's commands in the responder chain, so actions it
    // does not answer can go on to them.
    delegate->setNextResponder(commands.ptr());
    QList<QUrl> opened;
    // Page addresses are written down here instead of being opened in a browser; returning true
    // reports the page as opened.
    QuorvelWebPages::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    MainWindowController& window = newProject();
    saveAsNovel(window);
    // The sheet is opened by hand because backUp would answer and close it, and the Help button
    // has to be clicked while it is up.
    chooseMenuItem(window, "backupDocument");
    auto* sheet = qobject_cast<QDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet);
    auto* help = sheet->findChild<QPushButton*>(QStringLiteral("helpButton"));
    ASSERT_TRUE(help && help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Comparing the whole list also checks that one click asks for one page.
    EXPECT_EQ(opened, QList<QUrl> { QuorvelWebPages::helpPage(QStringLiteral("creating-a-backup")) });
    EXPECT_TRUE(sheet->isVisible());
    auto* buttons = sheet->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The opener is static and its lambda refers to this test's local list, so it is cleared
    // before the list goes.
    QuorvelWebPages::setOpener({});
}

TEST_F(BackupsWindowTest, TheVersionsWindowIsOnePerProjectAndGainsARowWithEachBackupsComment)
{
    MainWindowController& window = newProject();
    saveAsNovel(window);
    QVBackupController* versions = versionsOf(window);
    ASSERT_TRUE(versions);
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it as written, so
    // it is taken out before comparing.
    EXPECT_EQ(versions->window()->windowTitle().remove(QStringLiteral("[*]")), "Novel - Versions");
    EXPECT_TRUE(comments(*versions).isEmpty());
    // Making a version needs no selection, so it is on even with an empty list; restoring needs a
    // selected row.
    EXPECT_TRUE(versions->toolbarItem(QXMakeBackupToolbarItem)->isEnabled());
    EXPECT_FALSE(versions->toolbarItem(QXRestoreFromBackupToolbaritem)->isEnabled());

    // Chosen again from the project window: the same window comes forward.
    window.window()->activateWindow();
    // The project window must really be active first, or the later check that the Versions window
    // came forward would pass without anything having happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    EXPECT_EQ(versionsOf(window), versions);
    EXPECT_TRUE(QTest::qWaitForWindowActive(versions->window())) << "brought forward";

    // A backup made from the project window adds a row with its comment.
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    backUp(window, QStringLiteral("before act 3"));
    // The table of the window already open is read, without choosing the menu item again, so the
    // row must have arrived by itself.
    EXPECT_EQ(comments(*versions), QStringList { "before act 3" });

    // And one made from the Versions window's own Save a Version.
    clickToolbarItem(*versions, QXMakeBackupToolbarItem);
    // This sheet hangs over the Versions window, so backUp, which waits for one over the project
    // window, cannot be used here.
    answerBackupSheet(versions->window(), QStringLiteral("after the storm"), true, projectOf(window));
    EXPECT_EQ(comments(*versions), QStringList({ "before act 3", "after the storm" }));
    EXPECT_EQ(copies().size(), 2);

    // The window goes with its project.
    QPointer<qv::Window> shown = versions->window();
    window.window()->performClose();
    QCoreApplication::processEvents();
    // The window may be deleted or merely hidden by now. The QPointer turns null on deletion, so
    // it is tested before isVisible() is called.
    EXPECT_TRUE(!shown || !shown->isVisible());
}

// A backup log that cannot be read lists nothing; the Versions window says why and how to start afresh
// instead of showing an empty list, and stops saying it once the log reads again.
TEST_F(BackupsWindowTest, TheVersionsWindowSaysWhyWhenTheBackupLogCannotBeRead)
{
    MainWindowController& window = newProject();
    saveAsNovel(window);
    backUp(window, QStringLiteral("before act 3"));
    const QString log = backupFolder() + u'/' + QXBackupLogFileName;
    // Reading inside a lambda called at once closes the file before the log is overwritten below;
    // a log that cannot be opened gives empty bytes, which the next assertion catches.
    const QByteArray good = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(good.isEmpty());
    // The log is damaged before the Versions window is first opened, so that window has never
    // listed the good rows.
    ASSERT_TRUE(qv::AtomicFile::write(log, QByteArray("this is no backup log")));

    QVBackupController* versions = versionsOf(window);
    ASSERT_TRUE(versions);
    EXPECT_TRUE(comments(*versions).isEmpty());
    QLabel* problem = versions->window()->findChild<QLabel*>(QStringLiteral("backupLogProblem"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->isVisible()) << "the window says why the list is empty";
    EXPECT_TRUE(problem->text().contains(QStringLiteral("The backup log could not be read."))) << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("to start a new backup log"))) << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QXBackupLogFileName)) << problem->text().toStdString();

    // The writer moves the damaged log away and puts the good one back: the list and nothing else.
    ASSERT_TRUE(qv::AtomicFile::write(log, good));
    // The window is closed and asked for again, so that the list is checked as it stands after a
    // new opening with the good log in place.
    versions->window()->close();
    window.window()->activateWindow();
    versions = versionsOf(window);
    ASSERT_TRUE(versions);
    EXPECT_EQ(comments(*versions), QStringList { QStringLiteral("before act 3") });
    // This is the label found before the closing, so the check relies on the window keeping its
    // contents while closed.
    EXPECT_FALSE(problem->isVisible());
}

TEST_F(BackupsWindowTest, TwoSelectedVersionsCanBeOpenedAsCopiesOrRemovedButNotRestored)
{
    MainWindowController& window = newProject();
    saveAsNovel(window);
    backUp(window, QStringLiteral("first"));
    backUp(window, QStringLiteral("second"));
    QVBackupController* versions = versionsOf(window);
    ASSERT_TRUE(versions);
    ASSERT_EQ(comments(*versions).size(), 2);

    clickRow(*versions, 0);
    EXPECT_TRUE(versions->toolbarItem(QXRestoreFromBackupToolbaritem)->isEnabled()) << "one selected";
    // Ctrl adds the second row to the first; a plain click would select it alone and leave Restore
    // on.
    clickRow(*versions, 1, Qt::ControlModifier);
    ASSERT_EQ(versions->selectedBackups().size(), 2);
    EXPECT_FALSE(versions->toolbarItem(QXRestoreFromBackupToolbaritem)->isEnabled()) << "two selected";
    EXPECT_TRUE(versions->toolbarItem(QXTrashBackupsToolbarItem)->isEnabled());

    // Open a Copy: two untitled projects, the saved one untouched.
    const qsizetype before = ProjectWindows::windows().size();
    clickToolbarItem(*versions, QXOpenBackupToolbaritem);
    ASSERT_EQ(ProjectWindows::windows().size(), before + 2);
    // New windows are expected at the end of the list: with one window before, mid(1) gives the
    // two copies.
    for (MainWindowController* copy : ProjectWindows::windows().mid(before))
        EXPECT_TRUE(copy->quorvelDocument()->fileURL().isEmpty()) << "untitled";
    EXPECT_EQ(projectOf(window).fileURL(), QUrl::fromLocalFile(novelPath()));

    // Remove: the question for several versions, then both gone.
    versions->window()->activateWindow();
    clickToolbarItem(*versions, QXTrashBackupsToolbarItem);
    auto* question = qobject_cast<QMessageBox*>(waitForSheet(versions->window()));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Remove Versions?");
    EXPECT_EQ(question->informativeText(), "Are you sure you want to remove the selected versions from this computer?  You can't undo this operation.");
    answerAlert(versions->window(), QStringLiteral("Remove"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(comments(*versions).isEmpty());
    // Removing takes the files out of the Backup folder as well as the rows out of the list.
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(BackupsWindowTest, TheToolbarShowsTheInterfaceIconsAndPrintIsOffWhileTheVersionsWindowIsKey)
{
    MainWindowController& window = newProject();
    saveAsNovel(window);
    QVBackupController* versions = versionsOf(window);
    ASSERT_TRUE(versions);

    // Pairs each toolbar item with the function that should draw its icon, so a swapped picture
    // fails under that item's identifier.
    const std::pair<QString, void (*)(QPainter&)> icons[] = {
        { QXMakeBackupToolbarItem, &QXUITheme::drawAdd10 },
        { QXTrashBackupsToolbarItem, &QXUITheme::drawDelete10 },
        { QXRestoreFromBackupToolbaritem, &QXUITheme::drawRevert10 },
        { QXOpenBackupToolbaritem, &QXUITheme::drawFollowLink10 },
    };
    for (const auto& [identifier, draw] : icons) {
        // The function pointer is captured by value because the icon may call it later, when it is
        // painted. Antialiasing matters to the comparison, as it changes the edge pixels.
        const QIcon expected = QXUITheme::vectorIcon(QSizeF(13, 13), [draw](QPainter& painter, const QRectF&) {
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
        });
        EXPECT_EQ(drawn(versions->toolbarItem(identifier)->icon()), drawn(expected)) << identifier.toStdString();
    }

    versions->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(versions->window()));
    qv::MenuItem* print = menuBarItem(*versions->window(), QStringLiteral("printDocument"));
    ASSERT_TRUE(print) << "the Versions window has the program's menus";
    EXPECT_FALSE(print->isEnabled());
    // The cast gives both sides the same base pointer type. A disabled item alone would not show
    // who answers for it, so the target is checked too.
    EXPECT_EQ(qv::Application::shared().targetForAction(QStringLiteral("printDocument"), versions->window()), static_cast<qv::Responder*>(versions))
        << "answered by the Versions window, so it never reaches the project";
}

TEST_F(BackupsWindowTest, RestoringABackupBringsItsTextBackAndKeepsTheCurrentFileAsABackup)
{
    MainWindowController& window = newProject();
    qv::TextView* text = newText(window);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "Harbour lights");
    saveAsNovel(window);
    backUp(window, QStringLiteral("before act 3"));

    // The view is looked up again rather than kept from before the save and the backup, as the
    // pane may show another one by now.
    text = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(text);
    text->setFocus();
    // Ctrl+End puts the insertion point after "lights", so the typed words extend the text instead
    // of splitting it.
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(text, " and fog");
    // Saving makes the file differ from its backup: the project holds "Harbour lights and fog",
    // the copy still "Harbour lights".
    chooseMenuItem(window, "saveDocument");
    waitForSave(projectOf(window));
    ASSERT_EQ(text->string(), "Harbour lights and fog");

    QVBackupController* versions = versionsOf(window);
    ASSERT_TRUE(versions);
    ASSERT_EQ(comments(*versions), QStringList { "before act 3" });
    clickRow(*versions, 0);
    clickToolbarItem(*versions, QXRestoreFromBackupToolbaritem);
    QCoreApplication::processEvents();

    qv::TextView* restored = nullptr;
    // The pane's view is fetched anew on each try, since restoring may replace it and there may be
    // none for a moment. Trimming ignores space or line ends around the text, and the variable
    // lives outside the lambda so the failure message can print it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (restored = textViewOfPane(window.currentEditor())) && restored->string().trimmed() == "Harbour lights"; }, 3000))
        << (restored ? restored->string().toStdString() : "no text shown")
        << " pane " << (window.currentEditor() ? window.currentEditor()->currentURL().toString().toStdString() : "none");
    const QStringList rows = comments(*versions);
    // Asserted rather than expected, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2) << "the file as it was is kept as a backup too";
    EXPECT_EQ(rows[0], "before act 3");
    // Only the start of the automatic comment is checked; the version it goes on to name is left
    // open.
    EXPECT_TRUE(rows[1].startsWith("Before restoring the version of")) << rows[1].toStdString();
    EXPECT_TRUE(presented->errors.isEmpty()) << presented->errors.first().localizedDescription().toStdString();
}
