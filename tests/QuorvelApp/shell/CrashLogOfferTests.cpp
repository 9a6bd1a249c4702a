/*
 * Decides which crash log is offered at launch, by comparing the logs' modification times with a
 * date kept in the defaults. Each test first stores a date (or leaves it out) and writes logs with
 * chosen times into the scratch folder, then makes a controller and lets it check. The result
 * shows in the returned path, in the host's recorded calls and in the stored date.
 */
#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/CrashLogFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class CrashLogOffer : public ShellTest {
protected:
    void SetUp() override
    {
        logs = CrashLogFolder::path();
        // Makes sure that the folder lies in the scratch area before a test writes to it; a fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(logs.startsWith(scratch.filePath(QStringLiteral("state/"))));
        // Two days back, so that the offsets used below, 7200 seconds at most, still lie before
        // the present.
        base = QDateTime::currentDateTime().addDays(-2);
    }
    // A crash log of this program (or another), last changed at `modified`.
    QString addLog(const QString& name, const QDateTime& modified)
    {
        const QString path = logs + u'/' + name;
        // The name may hold folders, as in "Retired/…", so the parent of the whole path is made
        // and not just the log folder.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("crash");
        file.flush(); // written now, so that closing does not change the time set next
        EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        return path;
    }
    QString app() const { return QCoreApplication::applicationName(); }

    QString logs;
    QDateTime base;
};

TEST_F(CrashLogOffer, OffersOnlyTheFirstNewLogAndAdvancesTheDate)
{
    // Against this date the old log is 60 seconds too early and the other program's log has the
    // wrong name. Of the two that remain, at 3600 and 7200 seconds, the first is offered.
    defaults().setObject(base, QXLastCrashReportDate);
    addLog(app() + QStringLiteral("-old.crash"), base.addSecs(-60));
    addLog(QStringLiteral("OtherProgram-new.crash"), base.addSecs(600));
    const QString first = addLog(app() + QStringLiteral("-1.crash"), base.addSecs(3600));
    addLog(app() + QStringLiteral("-2.crash"), base.addSecs(7200));

    auto controller = makeController();
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_EQ(controller->checkForCrashReports(), first);
    EXPECT_EQ(host.calls, QStringList { QStringLiteral("crashReporter ") + first });
    EXPECT_EQ(controller->crashReporter(), first);
    // The date moves to the time of the check and not to that of the offered log; otherwise the
    // second log, 3600 seconds newer, would be offered at the next launch.
    EXPECT_GE(defaults().objectForKey(QXLastCrashReportDate).toDate(), before);

    // The reporter's window closes; the next launch offers neither log again.
    controller->crashReporterWindowWillClose();
    EXPECT_FALSE(controller->crashReporter());
    auto next = makeController();
    // Both controllers report to the same host, so the first one's call has to go before the list
    // is checked.
    host.calls.clear();
    EXPECT_FALSE(next->checkForCrashReports());
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(CrashLogOffer, FirstRunStoresNowAndOffersNothingOlder)
{
    addLog(app() + QStringLiteral("-earlier.crash"), base);
    auto controller = makeController();
    // Taken before the stored date is read, so that together with the check against the present it
    // encloses the moment at which the date may have been set.
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_FALSE(controller->checkForCrashReports());
    EXPECT_TRUE(host.calls.isEmpty());
    const QDateTime stored = defaults().objectForKey(QXLastCrashReportDate).toDate();
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentDateTime());
}

TEST_F(CrashLogOffer, OnlyLogsStrictlyNewerThanTheStoredDateAreOffered)
{
    defaults().setObject(base, QXLastCrashReportDate);
    addLog(app() + QStringLiteral("-same.crash"), base);
    auto controller = makeController();
    EXPECT_FALSE(controller->checkForCrashReports());
    // The stored date stays when nothing is offered.
    EXPECT_EQ(defaults().objectForKey(QXLastCrashReportDate).toDate(), base);
}

TEST_F(CrashLogOffer, AStoredValueThatIsNoDateCountsAsAFirstRun)
{
    defaults().setObject(QStringLiteral("yesterday"), QXLastCrashReportDate);
    addLog(app() + QStringLiteral("-1.crash"), base);
    auto controller = makeController();
    EXPECT_FALSE(controller->checkForCrashReports());
    // The unusable text is replaced by a date, so the next launch compares normally.
    EXPECT_EQ(defaults().objectForKey(QXLastCrashReportDate).kind(), qv::Value::Kind::Date);
}

TEST_F(CrashLogOffer, LogsAreFoundInSubfoldersByTheirRelativePath)
{
    addLog(QStringLiteral("Retired/") + app() + QStringLiteral("-x.crash"), base);
    const QString nested = addLog(app() + QStringLiteral("/b.crash"), base);
    const QString top = addLog(app() + QStringLiteral("-a.crash"), base);
    // The name is matched from the start of the path below the log folder: "Retired/…" does not
    // begin with it, while a folder of that name does. The order of the list counts in this
    // comparison.
    EXPECT_EQ(CrashLogFolder::crashLogPathsForApplicationNamed(app()), (QStringList { top, nested }));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(CrashLogFolder::crashLogPathsForApplicationNamed(app(), scratch.filePath(QStringLiteral("missing"))).isEmpty());
}

} // namespace
