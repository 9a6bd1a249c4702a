// The program ended with nobody there to answer (the desktop session ends): words typed into a project
// window are kept without a question, in the project file when it has one it may write, else in the
// working copy that the next start salvages; the question Quit was waiting on goes away.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/shell/app/KeptProjectsOffer.h"
#include "QuorvelApp/shell/app/SessionEnding.h"
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include <QFile>
#include <QTimer>

namespace {

using windowtest::WindowFixture;

class SessionEndingWindow : public WindowFixture {
protected:
    // A new text of the project, shown in the current pane, with `words` typed into it.
    qv::Ref<RDFResource> typeIntoNewText(MainWindowController& window, const QString& words)
    {
        qv::Ref<RDFResource> text = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(QVNoteClass);
        text->setTitle(QStringLiteral("Harbour"));
        window.navigateResource(text);
        typeIntoShownText(window, words);
        return text;
    }
    static void typeIntoShownText(MainWindowController& window, const QString& words)
    {
        qv::TextView* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view, words);
        QCoreApplication::processEvents();
    }
    // File ▸ Save of an untitled project: the panel answered with `name` in the scratch folder.
    QString saveAs(MainWindowController& window, const QString& name)
    {
        const QString path = scratch.filePath(name);
        chooseMenuItem(window, "saveDocument");
        answerSavePanel(window.window(), path);
        waitForSave(projectOf(window));
        EXPECT_FALSE(projectOf(window).isDocumentEdited());
        return path;
    }
    // The text of the item titled "Harbour" in the project file.
    static QString harbourTextIn(const QString& path)
    {
        qv::Error error;
        qv::RefPtr<QuorvelDocument> project = projecttest::openProject<QuorvelDocument>(QUrl::fromLocalFile(path), &error);
        if (!project) {
            ADD_FAILURE() << error.message().toStdString();
            return {};
        }
        const QString text = harbourTextOf(*project);
        project->close();
        return text;
    }
    static QString harbourTextOf(QuorvelDocument& project)
    {
        QString text;
        for (const qv::Ref<RDFResource>& item : project.model()->resourcesOfType(QVNoteClass)) {
            if (item->title() != QStringLiteral("Harbour"))
                continue;
            if (qv::Result<ProjectTextObjects::ReadText> read = project.textObjects().readURL(item->URL()))
                text = read->textStorage->string();
        }
        return text;
    }
    static QStringList workingCopies()
    {
        return QDir(QVAppKitExtensions::processWorkingCopiesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(SessionEndingWindow, AnEditedProjectIsSavedInPlaceWhileQuitWaitsForAnAnswer)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    typeIntoNewText(window, QStringLiteral("Lights on the water."));
    const QString path = saveAs(window, QStringLiteral("Harbour.quorv"));
    typeIntoShownText(window, QStringLiteral(" Rain came."));
    ASSERT_TRUE(projectOf(window).isDocumentEdited());
    // Quit asks, and nobody answers.
    std::optional<bool> quit;
    ProjectWindows::closeAll([&](bool closed) { quit = closed; });
    ASSERT_TRUE(qobject_cast<QMessageBox*>(waitForSheet(window.window()))) << "Quit asks about the changes";

    const SessionEnding::Outcome outcome = SessionEnding::endWithoutAsking();
    EXPECT_EQ(outcome.savedInPlace, QStringList { QStringLiteral("Harbour") });
    EXPECT_EQ(outcome.keptInWorkingCopies, QStringList());
    EXPECT_EQ(quit, std::optional(false)) << "the question ended as its Cancel does";
    EXPECT_TRUE(ProjectWindows::windows().isEmpty()) << "the saved project's window closed";
    EXPECT_EQ(workingCopies(), QStringList()) << "and its working copy went with it";
    EXPECT_EQ(harbourTextIn(path), QStringLiteral("Lights on the water. Rain came.\n"));
}

TEST_F(SessionEndingWindow, AProjectWithoutAFileItMayWriteKeepsItsChangesInItsWorkingCopy)
{
    struct Case {
        const char* name;
        bool saved;
        bool locked;
    };
    for (const Case& row : { Case { "untitled", false, false }, Case { "locked file", true, true } }) {
        SCOPED_TRACE(row.name);
        MainWindowController& window = newProject();
        window.window()->activateWindow();
        typeIntoNewText(window, QStringLiteral("Lights on the water."));
        QString path;
        QByteArray savedBytes;
        if (row.saved) {
            path = saveAs(window, QStringLiteral("Locked.quorv"));
            typeIntoShownText(window, QStringLiteral(" Rain came."));
            savedBytes = projecttest::readFile(path);
        }
        if (row.locked) {
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        ASSERT_TRUE(projectOf(window).isDocumentEdited());
        const QString name = projectOf(window).displayName();

        const SessionEnding::Outcome outcome = SessionEnding::endWithoutAsking();
        EXPECT_EQ(outcome.savedInPlace, QStringList());
        EXPECT_EQ(outcome.keptInWorkingCopies, QStringList { name });
        ASSERT_EQ(ProjectWindows::windows().size(), 1) << "closing would delete the only copy of the changes";
        EXPECT_FALSE(qv::attachedSheet(window.window())) << "nothing asks";
        if (row.saved) {
            EXPECT_EQ(projecttest::readFile(path), savedBytes) << "the locked file is left as it was";
        }

        // The next start salvages the working copy into a project file that holds every word.
        // (The Trash stands aside: the project file stays where salvage made it.)
        const QStringList salvaged = WorkingCopySalvage::salvageWorkingCopies(QVAppKitExtensions::processWorkingCopiesFolder(), [](const QString& file) { return std::optional(file); });
        ASSERT_EQ(salvaged.size(), 1);
        EXPECT_EQ(harbourTextIn(salvaged.first()), row.saved ? QStringLiteral("Lights on the water. Rain came.\n") : QStringLiteral("Lights on the water.\n"));
        QFile::remove(salvaged.first());
        if (row.locked)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        projectOf(window).updateChangeCount(qv::DocumentChangeType::Cleared);
        window.window()->close();
        QCoreApplication::processEvents();
    }
}

// The next start offers back the project the session's end kept: Open brings its words back in a project
// window, untitled so that the writer saves it where they like; Leave in Trash opens nothing. Either way
// the project file stays in the Trash.
TEST_F(SessionEndingWindow, TheNextStartOffersTheKeptProjectBack)
{
    struct Case {
        const char* button;
        bool opens;
    };
    for (const Case& row : { Case { "Open", true }, Case { "Leave in Trash", false } }) {
        SCOPED_TRACE(row.button);
        MainWindowController& window = newProject();
        window.window()->activateWindow();
        typeIntoNewText(window, QStringLiteral("Lights on the water."));
        const QString name = projectOf(window).displayName();
        ASSERT_EQ(SessionEnding::endWithoutAsking().keptInWorkingCopies, QStringList { name });

        // The next start: salvaged into a Trash of the test's own.
        const QString trash = scratch.filePath(QStringLiteral("trash-%1").arg(QString::fromLatin1(row.button)));
        ASSERT_TRUE(QDir().mkpath(trash));
        QList<WorkingCopySalvage::KeptProject> kept;
        WorkingCopySalvage::salvageWorkingCopies(
            QVAppKitExtensions::processWorkingCopiesFolder(), [&](const QString& file) {
                const QString inTrash = QDir(trash).filePath(QFileInfo(file).fileName());
                return QFile::rename(file, inTrash) ? std::optional(inTrash) : std::nullopt;
            },
            &kept);
        ASSERT_EQ(kept.size(), 1);
        projectOf(window).updateChangeCount(qv::DocumentChangeType::Cleared);
        window.window()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ProjectWindows::windows().isEmpty());

        QString told;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            told = box->text() + u'\n' + box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QString::fromLatin1(row.button))
                    button->click();
            }
        });
        answerer.start(20);
        const int opened = KeptProjectsOffer::offer(kept);
        answerer.stop();
        EXPECT_TRUE(told.contains(QStringLiteral("“%1”").arg(name))) << told.toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept.first().projectFile)) << "the Trash keeps its copy";
        if (!row.opens) {
            EXPECT_EQ(opened, 0);
            EXPECT_TRUE(ProjectWindows::windows().isEmpty());
            continue;
        }
        EXPECT_EQ(opened, 1);
        ASSERT_EQ(ProjectWindows::windows().size(), 1);
        MainWindowController& reopened = *ProjectWindows::windows().first();
        EXPECT_TRUE(reopened.quorvelDocument()->fileURL().isEmpty()) << "untitled: saving never writes into the Trash";
        EXPECT_EQ(harbourTextOf(projectOf(reopened)), QStringLiteral("Lights on the water.\n"));
        projectOf(reopened).updateChangeCount(qv::DocumentChangeType::Cleared);
        reopened.window()->close();
        QCoreApplication::processEvents();
    }
}

// Focus needs a windowing system: on the offscreen platform no window takes it. ctest runs these under Xvfb
// ("test_QuorvelApp_on_a_display"); elsewhere they are skipped.
class SessionEndingOnADisplay : public SessionEndingWindow {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "the focus needs a display (no offscreen window takes it)";
    }
};

// A project kept in its working copy stays in its window until the program lets the windows go on its
// way out; its text still holds the focus then, and letting the window go must not validate the menus
// against a window controller halfway through its destruction.
TEST_F(SessionEndingOnADisplay, AKeptProjectWhoseTextHoldsTheFocusIsLetGoOnTheWayOut)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    typeIntoNewText(window, QStringLiteral("Lights on the water."));
    ASSERT_TRUE(window.window()->isAncestorOf(QApplication::focusWidget())) << "the text holds the focus";
    ASSERT_EQ(SessionEnding::endWithoutAsking().keptInWorkingCopies.size(), 1);

    // The program's way out: the windows go, then the projects kept open.
    ProjectWindows::releaseAll();
    SessionEnding::releaseKeptProjects();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(QVDocumentController::shared().documents().isEmpty());
    const QDir copies(QVAppKitExtensions::processWorkingCopiesFolder());
    for (const QString& copy : workingCopies())
        QDir(copies.filePath(copy)).removeRecursively();
}

} // namespace
