// The program itself, run as a process the way a user starts it: with a project named on the command
// line, asked to quit as the desktop asks (SIGTERM, which travels the same "terminate" action as File ▸
// Quit), in a private home of its own.

#include "../document/ProjectTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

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

    projecttest::DataHome dataHome; // this test's own working copies
    QTemporaryDir home;
    QTemporaryDir scratch;
    QProcess process;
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

TEST_F(QuorvelProcess, TellsItsVersion)
{
    process.setArguments({ QStringLiteral("--version") });
    process.start();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("Quorvel " QV_PROJECT_VERSION));
}

} // namespace
