/*
 * Follows a crash log from text to a sent report: values are picked out of the log, joined into a
 * description, encoded as a form body, shown in the window and posted. The first tests call
 * CrashReport's functions on plain strings. The window tests write a log to the scratch folder and
 * give the reporter a sending function that records each post and answers from a queue, so nothing
 * reaches the network. The answers, and the click for the alert that follows, have to be set up
 * before the send.
 */
#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/CrashReport.h"
#include "QuorvelApp/shell/app/QXCrashReporter.h"

#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Frame 0 under the "Crashed" heading supplies library and function; frame 1 is there to be passed
// over.
const QString sampleLog = QStringLiteral("Process: Quorvel\nVersion: 4.2 (420)\nOS Version: Debian 12\nReport Version: 12\n\n"
                                         "Thread 0 Crashed:: main\n0   libQVWP.so   0x00007f12 QVStyle::apply(int) + 12\n1   quorvel 0x1 main\n");

TEST(CrashReportSummary, ValuesComeFromLabelsThatBeginALineAndTheCrashedFrame)
{
    struct Case {
        QString log;
        // Filled in the order version, system, library, function.
        CrashReport::Summary expected;
    };
    const Case cases[] = {
        { sampleLog, { "4.2 (420)", "Debian 12", "libQVWP.so", "QVStyle::apply(int) + 12" } },
        { "Build Version: 9\nOS Version: X\n", { "???", "X", "???", "???" } }, // "Version:" does not begin its line
        { "Version: 1\nThread 3 Crashed:\n", { "1", "???", "???", "???" } }, // nothing after the heading
        { "Crashed:\n7 libc.so\n", { "???", "???", "libc.so", "???" } },
        // The program's own log: the first frame that names its function, its name demangled.
        { "Version: 0.1\nOS Version: Debian 12\nThread 0 Crashed:\n/lib/x86_64-linux-gnu/libc.so.6(+0x3c050) [0x7f00]\n"
          "/usr/lib/libQVWP.so(_ZN7QVStyle5applyEi+0x1f) [0x7f12]\n",
            { "0.1", "Debian 12", "libQVWP.so", "QVStyle::apply(int)" } },
    };
    for (const Case& item : cases) {
        const CrashReport::Summary summary = CrashReport::summarize(item.log);
        EXPECT_EQ(summary.appVersion, item.expected.appVersion) << item.log.toStdString();
        EXPECT_EQ(summary.osVersion, item.expected.osVersion) << item.log.toStdString();
        EXPECT_EQ(summary.library, item.expected.library) << item.log.toStdString();
        EXPECT_EQ(summary.symbol, item.expected.symbol) << item.log.toStdString();
    }
    EXPECT_EQ(CrashReport::valueOf(CrashReport::parseCrashLog(sampleLog), "Description"), "CRASH: os:Debian 12 app:4.2 (420) libQVWP.so:QVStyle::apply(int) + 12");
}

TEST(CrashReportBody, LinesEndInCRLFAndValuesArePercentEncoded)
{
    // Each line ends in exactly one CRLF whether it came with LF, CR or CRLF, and a last line
    // without an ending gets one. An existing CRLF must not be doubled: "a\r\nb\n" gives two
    // lines, not three.
    for (const auto& [text, expected] : { std::pair { "", "" }, std::pair { "a", "a\r\n" }, std::pair { "a\nb", "a\r\nb\r\n" },
             std::pair { "a\r\nb\n", "a\r\nb\r\n" }, std::pair { "a\rb", "a\r\nb\r\n" } })
        EXPECT_EQ(CrashReport::substituteCRLF(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
    // Encoded by UTF-8 byte, so é becomes two escapes, and a space becomes %20 and not a plus
    // sign.
    EXPECT_EQ(CrashReport::percentEncode(QStringLiteral("a&b=c é~-._")), "a%26b%3Dc%20%C3%A9~-._");

    const QByteArray body = CrashReport::formBody(CrashReport::parseCrashLog("x"), QStringLiteral("a&b=c"), QStringLiteral("last line"));
    EXPECT_TRUE(body.startsWith("ScoutUserName=")) << body.toStdString();
    // The user's words, an empty line and the log share one field. The "&" and "=" in the words
    // have to be escaped, or the form would be cut into further fields at that point.
    EXPECT_TRUE(body.contains("&Extra=a%26b%3Dc%0D%0A%0D%0Alast%20line%0D%0A&ScoutDefaultMessage=")) << body.toStdString();
    EXPECT_TRUE(body.endsWith("&FriendlyResponse=1"));
    // The home folder is replaced both before a slash and at the very end of the text.
    EXPECT_EQ(CrashReport::withoutHomeFolder("/home/ann/src/a.cpp and /home/ann", "/home/ann"), "~/src/a.cpp and ~");
}

class CrashReporterWindow : public ShellTest {
protected:
    CrashReporterWindow()
    {
        const QString home = QDir::homePath();
        QFile file(logPath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Adds a line with the real home folder to the log, so that the tests can see it replaced
        // in the preview and in the post.
        file.write((sampleLog + "Binary: " + home + "/bin/quorvel\n").toUtf8());
    }
    QString logPath() const { return scratch.filePath("Quorvel_1.crash"); }
    qv::Ref<QXCrashReporter> makeReporter()
    {
        // The sending function answers at once, before it returns, so the reporter handles the
        // answer within its own send call. It captures the fixture, which therefore has to outlive
        // the reporter.
        return qv::make<QXCrashReporter>(logPath(), [this](const QUrl& url, const QByteArray& body, std::function<void(const QXCrashReporter::Answer&)> done) {
            posts << qMakePair(url, body);
            QXCrashReporter::Answer answer;
            if (!answers.isEmpty())
                answer = answers.takeFirst();
            done(answer);
        });
    }
    // Call this before the step that opens the alert: a modal box runs its own event loop and
    // holds that step until it closes, so only a timer already set can click it. If no message box
    // is up after 100 ms nothing is clicked. The string must still exist when the timer fires.
    static void answerNextAlert(const QString& button, QString* message = nullptr)
    {
        QTimer::singleShot(100, [button, message] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (message)
                *message = box->text();
            for (QAbstractButton* candidate : box->buttons()) {
                // Button texts may hold a "&" that marks the shortcut key; it is removed from a
                // copy before comparing.
                if (candidate->text().remove(u'&') == button)
                    candidate->click();
            }
        });
    }

    QList<QPair<QUrl, QByteArray>> posts;
    QList<QXCrashReporter::Answer> answers;
};

TEST_F(CrashReporterWindow, WithoutAnHttpsAddressNothingCanBeSent)
{
    // No address at all, then two whose scheme is not https.
    for (const qv::Value& address : { qv::Value(), qv::Value(QStringLiteral("http://reports.example.org/submit")), qv::Value(QStringLiteral("ftp://x")) }) {
        defaults().setObject(address, QXCrashReportURL);
        auto reporter = makeReporter();
        reporter->showWindow();
        EXPECT_FALSE(reporter->sendButton()->isEnabled()) << address.toString().toStdString();
        // Goes past the disabled button, since the sending method has to refuse by itself as well.
        reporter->postCrashReport();
        EXPECT_TRUE(posts.isEmpty());
        reporter->close();
    }
}

TEST_F(CrashReporterWindow, TheUserSeesWhatIsSentAndSendsItOnlyByClickingSend)
{
    defaults().setObject(QStringLiteral("https://reports.example.org/scoutSubmit.php"), QXCrashReportURL);
    auto reporter = makeReporter();
    reporter->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reporter->window()));
    EXPECT_TRUE(posts.isEmpty()) << "showing sends nothing";
    EXPECT_TRUE(reporter->sendButton()->isEnabled());
    QTest::keyClicks(reporter->descriptionField(), "Saving a long chapter");
    const QString preview = reporter->previewView()->toPlainText();
    EXPECT_TRUE(preview.contains("Saving a long chapter"));
    EXPECT_TRUE(preview.contains("Binary: ~/bin/quorvel")) << "the home folder is not sent";
    EXPECT_FALSE(preview.contains(QDir::homePath() + "/"));

    QString message;
    answers << QXCrashReporter::Answer { std::nullopt, "Thanks" };
    answerNextAlert("Close", &message);
    QTest::mouseClick(reporter->sendButton(), Qt::LeftButton);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].first, QUrl("https://reports.example.org/scoutSubmit.php"));
    // The words are followed by CRLF, an empty line and the beginning of the log, all still
    // encoded.
    EXPECT_TRUE(posts[0].second.contains("Extra=Saving%20a%20long%20chapter%0D%0A%0D%0AProcess"));
    // The body is percent-encoded, so the home folder has to be looked for in its encoded form; a
    // search for the plain path would pass in any case.
    EXPECT_FALSE(posts[0].second.contains(QUrl::toPercentEncoding(QDir::homePath())));
    EXPECT_EQ(message, "We have received your crash report.");
    EXPECT_FALSE(reporter->window()->isVisible());
}

TEST_F(CrashReporterWindow, AFailedSendCanBeTriedAgainWithTheSameReport)
{
    defaults().setObject(QStringLiteral("https://reports.example.org/scoutSubmit.php"), QXCrashReportURL);
    auto reporter = makeReporter();
    reporter->showWindow();
    // Taken in order: the first send fails, the second succeeds.
    answers << QXCrashReporter::Answer { QStringLiteral("Host not found"), {} } << QXCrashReporter::Answer { std::nullopt, "ok" };
    QString first;
    answerNextAlert("Try Again", &first);
    reporter->sendAndClose();
    EXPECT_EQ(first, "An error occurred while sending your report");
    // The second attempt brings an alert of its own, so its click is set up before the wait below
    // runs the event loop.
    QString second;
    answerNextAlert("Close", &second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts.size() == 2; }, 2000));
    // The typed words and the log are joined for the report; a retry must not join them on again.
    EXPECT_EQ(posts[0].second, posts[1].second) << "the same report, not a growing one";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reporter->window()->isVisible(); }, 2000));
}

TEST_F(CrashReporterWindow, AnUnreadableLogGivesNoReport)
{
    auto reporter = qv::make<QXCrashReporter>(scratch.filePath("missing.crash"), [this](const QUrl& url, const QByteArray& body, auto) { posts << qMakePair(url, body); });
    // The address is a good one, so the disabled button can only be due to the log.
    defaults().setObject(QStringLiteral("https://reports.example.org/scoutSubmit.php"), QXCrashReportURL);
    reporter->showWindow();
    EXPECT_FALSE(reporter->crashReport());
    EXPECT_FALSE(reporter->sendButton()->isEnabled());
    reporter->postCrashReport();
    EXPECT_TRUE(posts.isEmpty());
}

} // namespace
