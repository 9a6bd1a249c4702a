// The program itself, run as a process the way a user starts it: with projects named on the command
// line, in a private home of its own, ended as the desktop ends it (SIGTERM at logout, SIGHUP and SIGINT
// from its terminal), with nobody there to answer a question.

#include "../document/ProjectTestSupport.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

class QuorvelProcess : public ::testing::Test {
protected:
    QuorvelProcess()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" }) {
            const QString folder = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            environment.insert(QString::fromLatin1(name), folder);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvel")));
    }
    ~QuorvelProcess() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // The working copies the program holds open now (one per open project).
    QStringList workingCopies() const
    {
        QStringList copies;
        QDirIterator folders(home.filePath(QStringLiteral("XDG_DATA_HOME")), { QStringLiteral("WorkingCopies") }, QDir::Dirs, QDirIterator::Subdirectories);
        while (folders.hasNext())
            copies += QDir(folders.next()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return copies;
    }

    // A saved empty project in the scratch folder.
    QString savedProject(const QString& name) const
    {
        const QString path = scratch.filePath(name);
        auto project = projecttest::makeEmptyProject<QuorvelDocument>();
        EXPECT_FALSE(projecttest::saveDocument(*project, QUrl::fromLocalFile(path), qv::SaveOperationType::SaveAs));
        project->close();
        return path;
    }

    // The folders of the working copies the program holds now, or left behind.
    QStringList workingCopyFolders() const
    {
        QStringList folders;
        QDirIterator found(home.filePath(QStringLiteral("XDG_DATA_HOME")), { QStringLiteral("WorkingCopies") }, QDir::Dirs, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QDir folder(found.next());
            for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                folders << folder.filePath(name);
        }
        return folders;
    }

    // The project files in the program's Trash.
    QStringList trashedProjects() const
    {
        const QDir trash(home.filePath(QStringLiteral("XDG_DATA_HOME/Trash/files")));
        QStringList paths;
        for (const QString& name : trash.entryList({ QStringLiteral("*.quorv") }, QDir::Files))
            paths << trash.filePath(name);
        return paths;
    }

    // A Scrivener package of one text, which opens as an untitled project whose changes are all unsaved.
    QString scrivenerPackage(const QString& name, const QString& words) const
    {
        const QString package = scratch.filePath(name + QStringLiteral(".scriv"));
        projecttest::writeFile(package + QStringLiteral("/project.scrivx"), R"(<ScrivenerProject Version="1.0"><Binder>
<BinderItem ID="0" Type="DraftFolder"><Title>Draft</Title><Children>
  <BinderItem ID="4" Type="Text"><Title>Harbour</Title></BinderItem>
</Children></BinderItem></Binder></ScrivenerProject>)");
        projecttest::writeFile(package + QStringLiteral("/Files/Docs/4.rtf"), "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 " + words.toUtf8() + "}");
        return package;
    }

    // The text of the item titled `title` in the project file; none when the project has no such item
    // (an empty text when it has one whose file cannot be read).
    static std::optional<QString> textTitled(const QString& projectPath, const QString& title)
    {
        qv::Error error;
        qv::RefPtr<QuorvelDocument> project = projecttest::openProject<QuorvelDocument>(QUrl::fromLocalFile(projectPath), &error);
        if (!project) {
            ADD_FAILURE() << projectPath.toStdString() << ": " << error.message().toStdString();
            return std::nullopt;
        }
        std::optional<QString> text;
        for (const qv::Ref<RDFResource>& item : project->model()->resourcesOfType(QVNoteClass)) {
            if (item->title() != title)
                continue;
            qv::Result<ProjectTextObjects::ReadText> read = project->textObjects().readURL(item->URL());
            text = read ? read->textStorage->string() : QString();
        }
        project->close();
        return text;
    }

    void start(const QStringList& arguments)
    {
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted(30000));
    }
    // Waits until the program wrote `line` to its log (false when it ended or never did).
    bool waitForLog(const QString& line)
    {
        return QTest::qWaitFor([&] {
            log += QString::fromUtf8(process.readAllStandardError());
            return log.contains(line) || process.state() == QProcess::NotRunning;
        },
                   120000)
            && log.contains(line);
    }
    // Sends the signal and waits for the program to end by itself.
    void endWith(int signal)
    {
        ASSERT_EQ(process.state(), QProcess::Running) << log.toStdString();
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        // Generous for a loaded machine; a program that waits for an answer never ends and fails here.
        ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end after signal " << signal;
        log += QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << log.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << log.toStdString();
    }

    projecttest::DataHome dataHome; // this test's own working copies
    QTemporaryDir home;
    QTemporaryDir scratch;
    QProcess process;
    QString log;
};

TEST_F(QuorvelProcess, QuitsWithAProjectOpenAndLeavesNoWorkingCopy)
{
    process.setArguments({ savedProject(QStringLiteral("Harbour.quorv")) });
    process.start();
    ASSERT_TRUE(process.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return workingCopies().size() == 1 || process.state() == QProcess::NotRunning; }, 120000))
        << "the project did not open";
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();

    process.terminate();
    // Generous: a loaded machine may take long, but a quit that never ends fails here.
    ASSERT_TRUE(process.waitForFinished(120000)) << "the program did not end after Quit";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(workingCopies(), QStringList()) << "the project closed as a user closes it";
}

TEST_F(QuorvelProcess, EndsWithoutAskingAndTheNextStartKeepsTheUnsavedProjectInTheTrash)
{
    // An untitled project has no file to save into: each end leaves its working copy brought up to date,
    // and each next start puts the one before into the Trash as a project file.
    const QList<int> endings { SIGTERM, SIGHUP, SIGINT };
    for (qsizetype run = 0; run < endings.size(); ++run) {
        SCOPED_TRACE(endings[run]);
        const QString name = QStringLiteral("Story%1").arg(run);
        start({ scrivenerPackage(name, QStringLiteral("Lights on the water.")) });
        // Its working copy is made after the one before has gone to the Trash.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QStringList copies = workingCopies();
            return (copies.size() == 1 && copies.first().startsWith(name)) || process.state() == QProcess::NotRunning;
        },
            120000))
            << "the package did not open";
        EXPECT_EQ(trashedProjects().size(), run);
        endWith(endings[run]);
        EXPECT_EQ(workingCopies().size(), 1) << "the unsaved project's working copy stays";
    }
    log.clear(); // what this last start says
    start({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return (trashedProjects().size() == endings.size() && workingCopies().isEmpty()) || process.state() == QProcess::NotRunning; }, 120000))
        << trashedProjects().join(u' ').toStdString() << " / " << workingCopies().join(u' ').toStdString();
    // Only the last end's project is offered back: the starts between offered the ones before, and the
    // signal that ended each start left them in the Trash.
    ASSERT_TRUE(waitForLog(QStringLiteral("The unsaved projects of the last session are offered back: “Untitled”\n"))) << log.toStdString();
    // Nobody answers: the end leaves it in the Trash.
    endWith(SIGTERM);
    for (const QString& project : trashedProjects())
        EXPECT_EQ(textTitled(project, QStringLiteral("Harbour")), std::optional(QStringLiteral("Lights on the water.\n"))) << project.toStdString();
}

TEST_F(QuorvelProcess, EndsWithAnAlertAndASheetUpAndKeepsEveryChange)
{
    // A saved project with a text whose file is gone: its window reports it on a sheet, and the items go
    // when the report ends, a change to its file.
    const QString harbour = scratch.filePath(QStringLiteral("Harbour.quorv"));
    {
        auto project = projecttest::makeEmptyProject<QuorvelDocument>();
        projecttest::addProjectItem(*project, QStringLiteral("urn:quorvel:test:lost-scene"), QVNoteClass)->setTitle(QStringLiteral("Lost Scene"));
        EXPECT_FALSE(projecttest::saveDocument(*project, QUrl::fromLocalFile(harbour), qv::SaveOperationType::SaveAs));
        project->close();
    }
    const QString broken = scratch.filePath(QStringLiteral("Broken.quorv"));
    projecttest::writeFile(broken, "not a project");

    // The project that cannot be opened comes last: its alert runs while the other two are open.
    start({ harbour, scrivenerPackage(QStringLiteral("Story"), QStringLiteral("Lights on the water.")), broken });
    ASSERT_TRUE(waitForLog(QStringLiteral("Text files missing from the project"))) << log.toStdString();
    ASSERT_TRUE(waitForLog(QStringLiteral("WARNING: The archive “Broken.quorv” could not be unpacked."))) << log.toStdString();
    endWith(SIGTERM);

    EXPECT_EQ(textTitled(harbour, QStringLiteral("Lost Scene")), std::nullopt) << "the report's change is saved in place";
    const QStringList left = workingCopyFolders();
    ASSERT_EQ(left.size(), 1) << "only the untitled project's working copy stays: " << left.join(u' ').toStdString();
    EXPECT_TRUE(left.first().contains(QStringLiteral("Story"))) << left.first().toStdString();
}

TEST_F(QuorvelProcess, TellsItsVersion)
{
    process.setArguments({ QStringLiteral("--version") });
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("Quorvel " QV_PROJECT_VERSION));
}

// Asked from a terminal with no display (a remote shell, a script): help, the version and usage errors
// answer there and then, as the desktop's other programs do.
TEST_F(QuorvelProcess, AnswersItsCommandLineWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        { { QStringLiteral("--help") }, 0, "Usage: quorvel [options] [project files...]", "" },
        { { QStringLiteral("-h") }, 0, "--version", "" },
        { { QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--help") }, 0, "Usage: quorvel", "" },
        { { QStringLiteral("--version") }, 0, "Quorvel " QV_PROJECT_VERSION, "" },
        { { QStringLiteral("--frobnicate") }, 2, "", "Unknown option 'frobnicate'" },
        { { QStringLiteral("-x"), QStringLiteral("Story.quorv") }, 2, "", "Try 'quorvel --help'" },
        { { QStringLiteral("-platform") }, 2, "", "Missing value after '-platform'" },
    };
    QProcessEnvironment environment = process.processEnvironment();
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    for (const Case& item : cases) {
        const std::string arguments = item.arguments.join(u' ').toStdString();
        process.setArguments(item.arguments);
        process.start();
        ASSERT_TRUE(process.waitForFinished(60000)) << arguments;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << arguments;
        EXPECT_EQ(process.exitCode(), item.status) << arguments;
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromUtf8(item.out))) << arguments << ": " << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(item.err))) << arguments << ": " << err.toStdString();
        if (item.status == 0) {
            EXPECT_TRUE(err.isEmpty()) << arguments << ": " << err.toStdString();
        } else {
            EXPECT_TRUE(out.isEmpty()) << arguments << ": " << out.toStdString();
        }
    }
}

} // namespace
