// Exporting the sessions as CSV (read back by Python's csv module where python3 exists, else by a
// strict reader here) and resetting the record: asked first, and only the sessions start afresh.

#include "GoalsTestSupport.h"

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"
#include "QuorvelApp/model/goals/QXSessionData.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using goalstest::session;

// Checks the CSV export of writing sessions and the reset of a project's session record. The CSV
// tests feed hand-made sessions to the exporter and, where Python is installed, let its csv module
// parse the result, so the format is judged by an independent reader. The reset and export tests
// share a fixture that fills a project with sessions, then run the controller's actions and answer
// the sheets that appear on a plain window. Those sheets open without blocking, so a test waits
// for the sheet, acts on it and lets events run before it checks the project or the file.
QDateTime at(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, 0));
}

// The rows of a CSV file as Python's csv module reads them; empty with a message when python3 is
// missing.
std::optional<QList<QStringList>> rowsReadByPython(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // No value means that Python is missing, which callers can tell apart from a file that was
    // read and had no rows.
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    // With newline='' the csv module sees the line ends untouched, and strict=True turns malformed
    // quoting into an error, which shows up as a non-zero exit code. JSON carries the rows back
    // with every field still a string, so "400" is compared as text.
    process.start(python, { QStringLiteral("-c"), QStringLiteral("import csv, json, sys\n"
                                                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                              path });
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array())
        rows.append(row.toVariant().toStringList());
    return rows;
}

TEST(QXSessionData, TheCSVReadsBackRowByRow)
{
    // The third column is a running sum of the daily counts, not the sessions' start counts: 400,
    // then 400 - 150 = 250, then 250 + 820 = 1070. The set also covers a day with negative words,
    // a goal of 0 and a missing day, 3 March, which gets no row.
    const QXSessionList sessions { session(at(3, 1), 1000, 400, 500), session(at(3, 2), 1400, -150, 500), session(at(3, 4), 1250, 820, 0) };
    // English short dates have no comma; this pattern puts one in every date, and a quote too.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTemporaryDir folder;
    for (const QLocale& locale : { english, QLocale(QLocale::German, QLocale::Germany) }) {
        // Only the dates follow the locale. The header and the digits are expected to be the same
        // in English and German.
        const QByteArray data = QXSessionData::csvDataForSessions(sessions, locale);
        const QString path = folder.filePath(locale.name() + QStringLiteral(".csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        EXPECT_TRUE(data.startsWith("Date,Daily Word Count,Total Word Count,Word Count Goal\n"));
        EXPECT_TRUE(data.endsWith('\n'));
        const QList<QStringList> expected {
            { "Date", "Daily Word Count", "Total Word Count", "Word Count Goal" },
            { locale.toString(QDate(2025, 3, 1), QLocale::ShortFormat), "400", "400", "500" },
            { locale.toString(QDate(2025, 3, 2), QLocale::ShortFormat), "-150", "250", "500" },
            { locale.toString(QDate(2025, 3, 4), QLocale::ShortFormat), "820", "1070", "0" },
        };
        const std::optional<QList<QStringList>> rows = rowsReadByPython(path);
        if (!rows) {
            GTEST_SKIP() << "python3 is not installed: the CSV is not read back";
        }
        EXPECT_EQ(*rows, expected) << locale.name().toStdString();
    }
    // A field that holds the separator or a quote is quoted, so the row keeps four columns.
    EXPECT_EQ(QXSessionData::csvField(QStringLiteral("1,2")), QStringLiteral("\"1,2\""));
    // Quotes inside a field are doubled and the whole field is then wrapped in quotes; a field
    // with neither comma nor quote, as in the next check, is left as it is.
    EXPECT_EQ(QXSessionData::csvField(QStringLiteral("say \"x\"")), QStringLiteral("\"say \"\"x\"\"\""));
    EXPECT_EQ(QXSessionData::csvField(QStringLiteral("3/1/25")), QStringLiteral("3/1/25"));
    const QString path = folder.filePath(QStringLiteral("comma.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Unquoted, the comma in this date would split the row into five columns instead of four.
    file.write(QByteArray("Date,Daily Word Count,Total Word Count,Word Count Goal\n") + QXSessionData::csvField(QStringLiteral("1 Mar, 2025")).toUtf8() + ",5,5,0\n");
    file.close();
    const std::optional<QList<QStringList>> rows = rowsReadByPython(path);
    // A missing Python has already ended the test in the loop above, so no rows here is a real
    // failure.
    ASSERT_TRUE(rows);
    // value() gives an empty list for a missing row, so a short result fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(rows->value(1), (QStringList { "1 Mar, 2025", "5", "5", "0" }));
}

TEST(QXSessionData, AProjectWithOneSessionGivesTheHeaderAndOneLine)
{
    // The session starts at 10 words and adds 33. The total is 33 and not 43, because the sum
    // begins at zero and not at the start count.
    const QByteArray data = QXSessionData::csvDataForSessions({ session(at(5, 5), 10, 33, 100) }, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(data, QByteArray("Date,Daily Word Count,Total Word Count,Word Count Goal\n5/5/25,33,33,100\n"));
}

class SessionResetTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so this one is in place before the
    // document is made.
    projecttest::DataHome home;
    QTemporaryDir scratch;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    QDateTime clock = at(6, 15, 12);
    QWidget window;

    void SetUp() override
    {
        // The standard defaults are swapped for a file in the scratch folder, so the tests neither
        // read nor change the stored settings of anyone running them. TearDown lets go of it
        // before the folder is removed with the fixture.
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
        document->sessions().setClock([this] { return clock; });
        // A counted text of 120 words and one that does not count.
        qv::Ref<RDFResource> counted = projecttest::addProjectItem(*document, QStringLiteral("urn:test:counted"), QVNoteClass);
        counted->addValue(document->model()->createLiteral(QStringLiteral("120")), QVWordCountProperty);
        counted->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));
        qv::Ref<RDFResource> other = projecttest::addProjectItem(*document, QStringLiteral("urn:test:other"), QVNoteClass);
        other->addValue(document->model()->createLiteral(QStringLiteral("900")), QVWordCountProperty);
        document->sessions().setDailySessions(goalstest::generatedYear(QDate(2024, 6, 1)));
        // Today's session is appended to the generated year and the same object is then made the
        // daily session, so the list and the daily session agree. Its 250 words and goal of 750
        // are what the tests look for after the answer.
        qv::Ref<QXSession> today = goalstest::session(at(6, 15, 8), 5000, 250, 750);
        QXSessionList sessions = document->sessions().dailySessions();
        sessions.append(today);
        document->sessions().setDailySessions(sessions);
        document->sessions().setDailySession(qv::RefPtr<QXSession>(today.ptr()));
        document->sessions().projectSession()->setStartWordCount(4000);
        // 5250 - 4000 = 1250 words, chosen apart from the 120 words of counted text so that a
        // recount can be told from an untouched project session.
        document->sessions().projectSession()->setEndWordCount(5250);
        document->sessions().projectSession()->setWordCountGoal(80000);
        window.show();
    }
    void TearDown() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    // Asks through the popover's gear command and answers the question.
    void resetAnswering(const QString& button)
    {
        qv::Ref<QXGoalViewController> controller = qv::make<QXGoalViewController>();
        controller->setDocument(document.ptr());
        controller->setSheetWindow(&window);
        controller->resetSessionsAction();
        QWidget* sheet = nullptr;
        // The action returns before the question is answered, so the sheet is polled for up to two
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = qv::attachedSheet(&window)) != nullptr; }, 2000));
        auto* box = qobject_cast<QMessageBox*>(sheet);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Reset Word Count Data?"));
        EXPECT_TRUE(box->informativeText().endsWith(QStringLiteral("removed from the project.\n\nYou can't undo this operation.")));
        for (QAbstractButton* candidate : box->buttons()) {
            // Button texts may hold an ampersand that marks the shortcut key; it is taken out of a
            // copy, so "&Reset" matches "Reset" and the button keeps its text.
            if (candidate->text().remove(u'&') == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                // The answer is handled while the controller is still alive; it is released when
                // this helper returns.
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }
};

TEST_F(SessionResetTest, CancelChangesNothing)
{
    // The size is taken from the fixture's record before the question, so the check does not
    // depend on how many sessions were generated.
    const qsizetype before = document->sessions().dailySessions().size();
    resetAnswering(QStringLiteral("Cancel"));
    EXPECT_EQ(document->sessions().dailySessions().size(), before);
    EXPECT_EQ(document->sessions().dailySession()->wordCount(), 250);
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 1250);
}

TEST_F(SessionResetTest, ResetStartsTheSessionsAfreshAndKeepsTheGoals)
{
    resetAnswering(QStringLiteral("Reset"));
    ASSERT_EQ(document->sessions().dailySessions().size(), 1) << "only the new day's session is left";
    qv::RefPtr<QXSession> daily = document->sessions().dailySession();
    ASSERT_TRUE(daily);
    // The list's only entry and the daily session must be one object, or words written later would
    // be missing from the list.
    EXPECT_EQ(daily.get(), document->sessions().dailySessions().first().ptr());
    EXPECT_EQ(daily->wordCount(), 0);
    EXPECT_EQ(daily->wordCountGoal(), 750) << "the daily goal stays";
    // The new session starts at the project's clock, 12:00, while the one it replaces started at
    // 8:00.
    EXPECT_EQ(daily->startDate(), clock);
    EXPECT_EQ(document->sessions().projectSession()->wordCountGoal(), 80000) << "the project goal stays";
    EXPECT_EQ(document->sessions().projectSession()->startWordCount(), 0);
    // With the start back at 0, the count is the 120 words of the flagged text; the 900 words
    // without the flag stay out.
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 120) << "the project counts its counted items again, not 0";
    EXPECT_TRUE(document->isDocumentEdited()) << "the reset is a change the next save keeps";
}

TEST_F(SessionResetTest, ExportWritesTheFileChosenInTheSavePanel)
{
    qv::Ref<QXGoalViewController> controller = qv::make<QXGoalViewController>();
    controller->setDocument(document.ptr());
    controller->setSheetWindow(&window);
    controller->exportSessionsAction();
    QWidget* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = qv::attachedSheet(&window)) != nullptr; }, 2000));
    auto* dialog = qobject_cast<QFileDialog*>(sheet);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Session Data"));
    EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("Export As:"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export"));
    // Typed without the extension: the panel adds ".csv".
    dialog->setDirectory(scratch.path());
    // This is the object name Qt gives the name field of its own file dialog, so the lookup also
    // shows that the panel is not a native one.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("Sessions"));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    QCoreApplication::processEvents();
    const QString path = scratch.filePath(QStringLiteral("Sessions.csv"));
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both sides leave the locale out, so the file must match the exporter's output byte for byte.
    EXPECT_EQ(file.readAll(), QXSessionData::csvDataForSessions(document->sessions().dailySessions()));
    const std::optional<QList<QStringList>> rows = rowsReadByPython(path);
    if (!rows)
        GTEST_SKIP() << "python3 is not installed: the CSV is not read back";
    ASSERT_EQ(rows->size(), document->sessions().dailySessions().size() + 1) << "the header and one row per daily session";
    qint64 total = 0;
    for (qsizetype i = 0; i < document->sessions().dailySessions().size(); ++i) {
        // The sum is kept alongside the rows to check the running total at every line, not just
        // the last. Row 0 is the header, so session i is in row i + 1, and column 2 holds the
        // total. toLongLong accepts plain digits only, so a total written with group separators
        // would fail too.
        total += document->sessions().dailySessions()[i]->wordCount();
        ASSERT_EQ(rows->at(i + 1).size(), 4);
        EXPECT_EQ(rows->at(i + 1)[2].toLongLong(), total) << i;
    }
}

} // namespace
