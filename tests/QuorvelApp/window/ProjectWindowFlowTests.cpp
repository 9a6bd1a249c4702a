// Projects through the File menu and their windows: save, close and open again with the window's layout,
// an open project's window brought forward, unsaved changes asked about, damaged and read-only projects.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindowLayout.h"

#include "QVRDF/RDFModel.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/MenuItem.h"

#include <QCryptographicHash>

namespace {

using windowtest::WindowFixture;

// The tests act through the window's commands and sheets, then check the open windows, the open
// documents and the file on disk. saveAs gives a new project its file, and digest shows whether a
// file's contents have changed.
class ProjectWindowFlowTest : public WindowFixture {
protected:
    // Saves the window's untitled project through the save panel at `path`.
    void saveAs(MainWindowController& window, const QString& path)
    {
        // The command only brings up the save panel. The panel has to be answered before there is
        // a save to wait for.
        EXPECT_TRUE(window.tryToPerform("saveDocument", nullptr));
        answerSavePanel(window.window(), path);
        waitForSave(*window.document());
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with its next line.
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    // Compares contents through a SHA-256 hash. The check inside is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    static QByteArray digest(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
};

// The layout is changed before the save, and the same split state and open trash row are expected
// from the window that the file opens in.
TEST_F(ProjectWindowFlowTest, ASavedProjectClosesWithItsWindowAndReopensWithItsLayout)
{
    qv::UserDefaults::standardUserDefaults().setBool(false, QXTogglingSidebarsChangesWindowSizeKey);
    MainWindowController& window = newProject();
    window.mainSplitView()->setSizes({ 310, 690, 0 });
    dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->setTrashCollapsed(false);
    QCoreApplication::processEvents();
    // Read after the events have run and the trash row is open, so it is the settled state that
    // gets saved.
    const QString split = window.mainSplitView()->stringWithSavedState();
    const QString path = scratch.filePath("Novel.quorv");
    saveAs(window, path);
    // Qt uses [*] in a window title as the place for the modified mark, so it is taken out before
    // the names are compared.
    EXPECT_EQ(window.window()->title().remove("[*]"), "Novel");
    EXPECT_EQ(QVDocumentController::shared().recentDocumentURLs().value(0), QUrl::fromLocalFile(path));

    // The path is copied while the project is open, since the document cannot be asked for it
    // after the window has closed.
    const QString workingCopy = projectOf(window).temporaryDirectory();
    ASSERT_TRUE(QFileInfo::exists(workingCopy));
    window.window()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(QVDocumentController::shared().documents().isEmpty()) << "the project closes with its window";
    EXPECT_FALSE(QFileInfo::exists(workingCopy)) << "and its working copy goes";

    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    EXPECT_EQ(reopened.mainSplitView()->stringWithSavedState(), split);
    EXPECT_FALSE(dynamic_cast<ProjectSidebarController*>(reopened.partController(MainWindowSidebarPart))->isTrashCollapsed());
}

// Opens the file twice more, under two spellings of its path, and expects the first window and
// document to remain the only ones.
TEST_F(ProjectWindowFlowTest, OpeningAProjectThatIsOpenBringsItsWindowForward)
{
    MainWindowController& window = newProject();
    const QString path = scratch.filePath("Open Twice.quorv");
    saveAs(window, path);
    commands->openURL(QUrl::fromLocalFile(path));
    // Leaves the scratch folder and enters it again: for a folder /tmp/x the path is
    // /tmp/x/../x/Open Twice.quorv. Comparing paths as plain text would take it for another file.
    commands->openURL(QUrl::fromLocalFile(scratch.path() + "/../" + QFileInfo(scratch.path()).fileName() + "/Open Twice.quorv"));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    // Comparing the pointers shows that the window is the original one, not a replacement opened
    // after closing it.
    EXPECT_EQ(ProjectWindows::windows().first(), &window);
    EXPECT_EQ(QVDocumentController::shared().documents().size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProjectWindowFlowTest, TheTitleMarksUnsavedChangesAsTheyComeAndGo)
{
    MainWindowController& window = newProject();
    qv::UndoManager& undo = projectOf(window).undoManager();
    EXPECT_FALSE(window.window()->isWindowModified());
    undo.beginUndoGrouping();
    // The undo action does nothing. Registering it in a closed group is enough to count as an
    // edit, and undoing it takes the count back.
    undo.registerUndo(&window, [] {});
    undo.endUndoGrouping();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.window()->isWindowModified()) << "an edit marks the title";
    undo.undo();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.window()->isWindowModified()) << "its undo clears the mark";
}

// Answers the question both ways on the same window, so it also checks that Cancel leaves the
// project edited and the next close asks again.
TEST_F(ProjectWindowFlowTest, ClosingAnEditedProjectAsksFirst)
{
    MainWindowController& window = newProject();
    // Marks the project as edited without changing its contents, which is all the close question
    // depends on here.
    projectOf(window).updateChangeCount(qv::DocumentChangeType::Done);

    window.window()->performClose();
    answerAlert(window.window(), "Cancel");
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.window()->isVisible()) << "Cancel keeps the project open";
    EXPECT_EQ(ProjectWindows::windows().size(), 1);

    window.window()->performClose();
    answerAlert(window.window(), "Don’t Save");
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(QVDocumentController::shared().documents().isEmpty());
}

// Quit closes every project in turn: an edited one asks, the rest wait for its answer; Cancel keeps it
// and the windows not yet closed, Don't Save lets the closing go on to the end.
TEST_F(ProjectWindowFlowTest, ClosingAllAsksForEachEditedProjectAndStopsAtCancel)
{
    // The order of creation matters. Closing starts with the newest window, so last goes without a
    // question, edited stops to ask, and untouched has not been reached when Cancel is chosen.
    MainWindowController& untouched = newProject();
    MainWindowController& edited = newProject();
    projectOf(edited).updateChangeCount(qv::DocumentChangeType::Done);
    MainWindowController& last = newProject();
    // Empty means that no answer has come yet, which a plain bool could not tell apart from a
    // closing that was cancelled.
    std::optional<bool> answer;
    const auto closeAll = [&] {
        // Cleared before each run, so the second wait cannot end on the answer left by the first.
        answer.reset();
        ProjectWindows::closeAll([&](bool closed) { answer = closed; });
    };

    closeAll();
    answerAlert(edited.window(), "Cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    EXPECT_FALSE(*answer) << "Cancel stops the closing";
    // The window has closed by now, so its address is only compared and nothing is called on it.
    EXPECT_FALSE(ProjectWindows::windows().contains(&last)) << "the last window closes first";
    EXPECT_EQ(ProjectWindows::windows(), (QList<MainWindowController*> { &untouched, &edited })) << "the rest are kept";

    // The second run starts with the two windows that were kept. The project is still edited, so
    // it asks once more.
    closeAll();
    answerAlert(edited.window(), "Don’t Save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 2000));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(QVDocumentController::shared().documents().isEmpty());
}

// The project has no file yet, so two sheets follow each other: the close question, then the save
// panel. The window may close only after the save.
TEST_F(ProjectWindowFlowTest, SaveInTheCloseQuestionSavesAndThenCloses)
{
    MainWindowController& window = newProject();
    projectOf(window).updateChangeCount(qv::DocumentChangeType::Done);
    // Keeps the document alive for the wait, as the window may close as soon as the save is done.
    qv::Ref<QuorvelDocument> project(projectOf(window));
    const QString path = scratch.filePath("Saved On Close.quorv");
    window.window()->performClose();
    answerAlert(window.window(), "Save");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    // Closing follows the end of the save, so the event loop gets a little more time to carry it
    // out.
    QTest::qWait(20);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
}

TEST_F(ProjectWindowFlowTest, ADamagedProjectShowsTheReasonAndIsLeftAsItWas)
{
    // The length of 8 is given for the truncated file because its bytes contain zeros. Without it
    // the array would end at the first zero and hold only 5 bytes.
    const QList<std::pair<QString, QByteArray>> files {
        { "Garbage.quorv", QByteArray("this is not a zip archive at all") },
        { "Empty.quorv", QByteArray() },
        { "Truncated.quorv", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) },
    };
    for (const auto& [name, bytes] : files) {
        const QString path = scratch.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QByteArray before = digest(path);
        // Cleared for each file, so the count of 1 below belongs to this file alone.
        errors.clear();
        commands->openURL(QUrl::fromLocalFile(path));
        EXPECT_EQ(errors.size(), 1) << name.toStdString();
        // An entry that began with the separator would have nothing in front of it, which means an
        // alert without a message.
        EXPECT_FALSE(errors.value(0).startsWith(" | ")) << "the alert has a message";
        EXPECT_TRUE(ProjectWindows::windows().isEmpty());
        EXPECT_TRUE(QVDocumentController::shared().documents().isEmpty());
        EXPECT_EQ(digest(path), before) << "the file is not touched";
    }
}

// The project is saved normally first and locked only while it is closed, so it is the reopening
// that meets the read-only file.
TEST_F(ProjectWindowFlowTest, AReadOnlyProjectSaysSoAndSavesElsewhere)
{
    MainWindowController& window = newProject();
    const QString path = scratch.filePath("Locked.quorv");
    saveAs(window, path);
    window.window()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = digest(path);

    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& locked = *ProjectWindows::windows().first();
    EXPECT_TRUE(projectOf(locked).isReadOnly());
    EXPECT_EQ(locked.window()->title().remove("[*]"), "Locked (Read-Only)");
    // Marked as edited so that there is a change to save. Save must then bring up a panel instead
    // of writing to the locked file.
    projectOf(locked).updateChangeCount(qv::DocumentChangeType::Done);
    EXPECT_TRUE(locked.tryToPerform("saveDocument", nullptr));
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(locked.window()));
    ASSERT_TRUE(panel) << "Save asks for another place";
    // The panel is cancelled, so this test checks that another place is asked for and that the
    // file stays as it was, not a save to a new place.
    QMetaObject::invokeMethod(panel, "reject");
    QCoreApplication::processEvents();
    EXPECT_EQ(digest(path), before);
    // Gives the owner write access again, so that nothing after the test meets a locked file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Both projects stay open, so two windows and two documents are expected. The copy has the same
// folder but no file of its own.
TEST_F(ProjectWindowFlowTest, DuplicateOpensAnUntitledCopyInAWindowOfItsOwn)
{
    MainWindowController& window = newProject();
    RDFModel& model = *projectOf(window).model();
    qv::Ref<RDFResource> folder = model.createResource(QString(), RDFSeqClass);
    folder->setTitle("Part One");
    model.findResource("urn:quorvel:projectItems")->addItem(folder);
    saveAs(window, scratch.filePath("Original.quorv"));

    EXPECT_TRUE(window.tryToPerform("duplicateDocument", nullptr));
    ASSERT_EQ(ProjectWindows::windows().size(), 2);
    MainWindowController& copy = *ProjectWindows::windows().last();
    // Comparing the addresses shows that the new window has its own document and is not a second
    // view of the original.
    EXPECT_NE(&projectOf(copy), &projectOf(window));
    EXPECT_TRUE(projectOf(copy).fileURL().isEmpty()) << "untitled";
    ASSERT_EQ(projectOf(copy).model()->findResource("urn:quorvel:projectItems")->items().size(), 1);
    EXPECT_EQ(projectOf(copy).model()->findResource("urn:quorvel:projectItems")->items().first()->title(), "Part One");
    EXPECT_EQ(QVDocumentController::shared().documents().size(), 2);
}

// The folder is added after the save, so the file holds no items while the open project holds one.
// Cancel must leave that one, and Revert must bring the count back to none.
TEST_F(ProjectWindowFlowTest, RevertToSavedAsksAndBringsBackTheSavedProject)
{
    MainWindowController& window = newProject();
    projectOf(window).addComponent(std::make_unique<ProjectBackups>(projectOf(window))); // as the program adds it
    saveAs(window, scratch.filePath("Revert.quorv"));
    qv::Ref<RDFResource> added = projectOf(window).model()->createResource(QString(), RDFSeqClass);
    added->setTitle("Unsaved Folder");
    projectOf(window).model()->findResource("urn:quorvel:projectItems")->addItem(added);
    // Marks the project as edited explicitly, so the test does not depend on the change to the
    // model doing so.
    projectOf(window).updateChangeCount(qv::DocumentChangeType::Done);

    qv::MenuItem item("Revert to Saved", "revertDocumentToSaved");
    EXPECT_TRUE(window.validateMenuItem(item));
    EXPECT_TRUE(window.tryToPerform("revertDocumentToSaved", nullptr));
    answerAlert(window.window(), "Cancel");
    QCoreApplication::processEvents();
    EXPECT_EQ(projectOf(window).model()->findResource("urn:quorvel:projectItems")->items().size(), 1) << "Cancel keeps the changes";

    EXPECT_TRUE(window.tryToPerform("revertDocumentToSaved", nullptr));
    answerAlert(window.window(), "Revert");
    QCoreApplication::processEvents();
    // The model is asked for again after reverting, not kept from before, so the check reads
    // whatever the document holds now.
    EXPECT_TRUE(projectOf(window).model()->findResource("urn:quorvel:projectItems")->items().isEmpty());
    EXPECT_FALSE(projectOf(window).isDocumentEdited());
    EXPECT_EQ(ProjectWindows::windows().size(), 1);
}

} // namespace
