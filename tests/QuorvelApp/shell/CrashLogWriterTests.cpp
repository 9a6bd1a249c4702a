/*
 * Crashes a forked child on purpose and reads, in the parent, the log the child left. Each child
 * installs the writer and then dies by a signal or an uncaught exception; EXPECT_EXIT waits for
 * its end, so the log is complete when the parent looks for it. The first test follows the log on
 * through the report's parser to the controller's offer. What the child sets stays in the child,
 * so the writer is not installed in the test process.
 */
#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/CrashLogFolder.h"
#include "QuorvelApp/shell/app/CrashLogWriter.h"
#include "QuorvelApp/shell/app/CrashReport.h"

#include "platform/foundation/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <csignal>
#include <exception>

namespace {

// The child must write where the parent looks: it has to share the parent's scratch folder, so it is
// forked, not started afresh.
class CrashLogWriterDeathTest : public ShellTest {
protected:
    // The old style is read in the initialiser list, before the body changes it, and the
    // destructor puts it back, so that later death tests run in the style they expect.
    CrashLogWriterDeathTest()
        : m_style(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "fast"); }
    ~CrashLogWriterDeathTest() override { GTEST_FLAG_SET(death_test_style, m_style); }

private:
    std::string m_style;
};

// The child process crashes; the log it leaves is the one the next launch offers.
TEST_F(CrashLogWriterDeathTest, AFatalSignalLeavesALogTheNextLaunchOffers)
{
    const QString folder = CrashLogFolder::path();
    const QString app = QCoreApplication::applicationName();
    // A date has to be stored, because without one the check counts as a first run and offers
    // nothing. A minute ago makes the child's log strictly newer.
    defaults().setObject(QDateTime::currentDateTime().addSecs(-60), QXLastCrashReportDate);
    EXPECT_EXIT(
        {
            QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
            CrashLogWriter::install(folder, app);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    const QStringList logs = CrashLogFolder::crashLogPathsForApplicationNamed(app);
    // Exactly one log, and fatal because its path is read next.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].endsWith(QStringLiteral(".crash")));
    QFile log(logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("Process: " + app.toUtf8() + " [")) << text.constData();
    EXPECT_TRUE(text.contains("\nSignal: SIGSEGV\nThread 0 Crashed:\n")) << text.constData();
    EXPECT_GT(text.count('\n'), 6); // frames follow

    // The report the crash reporter makes of it names the version, the system and the crashed function.
    const QString description = CrashReport::valueOf(CrashReport::parseCrashLog(QString::fromUtf8(text)), QStringLiteral("Description"));
    // The placeholder stands for a value the parser did not find, so its absence shows that
    // version, system, library and function were all read from the log.
    EXPECT_FALSE(description.contains(CrashReport::Placeholder)) << description.toStdString() << "\n"
                                                                 << text.constData();
    EXPECT_TRUE(description.startsWith(QStringLiteral("CRASH: os:") + QSysInfo::prettyProductName() + u' ')) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral(" app:0.1 "))) << description.toStdString();
    // Wants a shared library, a colon and at least one character of a function name after the
    // version: " app:0.1 libc.so.6:raise" would match, while a library with nothing after the
    // colon would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(" app:0\\.1 [^ :]+\\.so[^ :]*:\\S")).match(description).hasMatch()) << description.toStdString();

    auto controller = makeController();
    EXPECT_EQ(controller->checkForCrashReports(), logs[0]);
}

TEST_F(CrashLogWriterDeathTest, AnAbortIsLoggedToo)
{
    const QString folder = scratch.filePath(QStringLiteral("aborts"));
    EXPECT_EXIT(
        {
            CrashLogWriter::install(folder, QStringLiteral("Quorvel"));
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList logs = CrashLogFolder::crashLogPathsForApplicationNamed(QStringLiteral("Quorvel"), folder);
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Signal: SIGABRT"));
}

TEST_F(CrashLogWriterDeathTest, AnUncaughtExceptionIsNamedInTheLog)
{
    // A folder of its own, handed to both the writer and the search, so that the count of one
    // covers this test alone.
    const QString folder = scratch.filePath(QStringLiteral("exceptions"));
    EXPECT_EXIT(
        {
            CrashLogWriter::install(folder, QStringLiteral("Quorvel"));
            // What the runtime does with an exception nothing catches.
            try {
                throw qv::Exception(QStringLiteral("NSInternalInconsistencyException"), QStringLiteral("FIX ME"));
            } catch (...) {
                // Called inside the handler, where the exception is still the current one and can
                // be named. Left to escape, it would be caught by gtest's death test and never
                // reach the terminate handler.
                std::terminate();
            }
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList logs = CrashLogFolder::crashLogPathsForApplicationNamed(QStringLiteral("Quorvel"), folder);
    ASSERT_EQ(logs.size(), 1);
    QFile log(logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Uncaught exception: ")) << text.constData();
    EXPECT_TRUE(text.contains("FIX ME")) << text.constData();
    EXPECT_TRUE(text.contains("Signal: SIGABRT")) << text.constData();
}

TEST(CrashLogWriter, AFolderThatCannotBeMadeInstallsNothing)
{
    QTemporaryDir scratch;
    // A plain file stands where the parent folder would have to be, so the folder below it cannot
    // be made.
    QFile blocker(scratch.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path is shared by the whole process, so it is compared with its earlier value; a failed
    // install must leave it alone.
    const QString before = CrashLogWriter::logPath();
    EXPECT_FALSE(CrashLogWriter::install(blocker.fileName() + QStringLiteral("/logs"), QStringLiteral("Quorvel")));
    EXPECT_EQ(CrashLogWriter::logPath(), before);
}

} // namespace
