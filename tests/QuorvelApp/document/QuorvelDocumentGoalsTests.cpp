// Writing sessions of a project: "stats.json", the project and daily sessions following word-count
// changes, the day's roll-over, goal notices and the project recount.

#include "ProjectTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace projecttest;

namespace {

// One hour ahead of UTC and without daylight saving, so the moments in the tests do not depend on
// the machine's time zone.
const QTimeZone Zone(3600);

// Month and year are fixed, so a test names just the day and the time. Going from day 1 to day 2
// is one midnight.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Zone);
}

// How the statistics write a date: local time, with the local offset as "+hhmm".
QString stamp(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    // The offset is turned from seconds to minutes. An offset of 3600 seconds gives 60 and
    // "+0100"; one of -12600 gives -210 and "-0330". The sign is written apart and the digits come
    // from the absolute value, otherwise both parts would carry a minus.
    const int offset = local.offsetFromUtc() / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

// Runs a project's sessions on a clock the tests set by hand and records what the sessions
// announce: goal notices through the presenter, word-count changes through the notification
// centre.
class GoalsTest : public ::testing::Test {
protected:
    // One word-count notification: by how much the count changed, and whether the change began a
    // new daily session.
    struct Change {
        qint64 delta;
        bool dailySessionDidChange;
    };

    DataHome home;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    // The document reads this member through the lambda given to setClock, so assigning to it
    // moves the time for the next call.
    QDateTime clock = at(1, 10);
    std::shared_ptr<projecttest::RecordingPresenter> presenter = std::make_shared<projecttest::RecordingPresenter>();
    // Refers to the presenter's own list, so it has to be declared after the presenter. Clearing
    // it clears what the presenter recorded.
    QStringList& notices = presenter->notices;
    QList<Change> changes;

    void SetUp() override
    {
        // Has to come before setupGoals, since the sessions made there take their start date from
        // this clock.
        document->sessions().setClock([this] { return clock; });
        document->setPresenter(presenter);
        // Registered for this document as sender, so the notifications of another project are not
        // recorded.
        qv::NotificationCenter::defaultCenter().addObserver(this, QXDocumentDidChangeWordCountNotification, document.ptr(),
            [this](const qv::Notification& notification) {
                changes << Change { notification.userInfo.value("wordCountDelta").toInteger(), notification.userInfo.value("dailySessionDidChange").toBool() };
            });
        document->sessions().setupGoals();
    }
    // The callback holds a pointer to the fixture and the notification centre outlives it, so a
    // forgotten observer would write into a destroyed object.
    void TearDown() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

    QString statsPath() const { return document->temporaryDirectory() + "/stats.json"; }

    // Brings the project and the day to a count, then forgets what that announced.
    void writeWords(qint64 count)
    {
        // The argument is a change, not a total, so the project arrives at the wanted count just
        // when it stood at 0 before, as it does at the start of a test. Clearing afterwards lets
        // the tests count from an empty list.
        document->sessions().updateProjectWordCount(count);
        notices.clear();
        changes.clear();
    }

    // Creates an item without placing it in a folder. A missing count and a flag that is off are
    // left unset instead of stored as 0 or false, so the recount also meets items that lack these
    // properties.
    qv::Ref<RDFResource> item(const QString& name, std::optional<qint64> wordCount, bool counted, const QString& type = QVNoteClass)
    {
        qv::Ref<RDFResource> resource = document->model()->createResource("urn:test:" + name, type);
        if (wordCount)
            resource->setValueForKey(QString::number(*wordCount), QStringLiteral("wordCount"));
        if (counted)
            resource->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));
        return resource;
    }
};

TEST_F(GoalsTest, StatisticsAreDecimalStringsWithZerosLeftOutAndComeBackWithTheProject)
{
    document->sessions().projectSession()->setWordCountGoal(80000);
    // Has a start date and nothing else, so the file must contain just that one key for it.
    qv::Ref<QXSession> quietDay = qv::make<QXSession>();
    quietDay->setStartDate(at(1, 9));
    qv::Ref<QXSession> busyDay = qv::make<QXSession>();
    busyDay->setStartDate(at(2, 8, 30));
    busyDay->setElapsedTime(90.5);
    busyDay->setStartWordCount(1200);
    busyDay->setEndWordCount(1750);
    busyDay->setWordCountGoal(500);
    // Replaces the session made by setupGoals; the file is expected to hold exactly these two.
    document->sessions().setDailySessions({ quietDay, busyDay });

    document->sessions().updateGoalsInModel();
    const QJsonObject stats = QJsonDocument::fromJson(readFile(statsPath())).object();
    // The project session's start date was not set here: it comes from the clock at the time of
    // setupGoals.
    EXPECT_EQ(stats.value("projectStats").toObject(), QJsonObject({ { "startDate", stamp(at(1, 10)) }, { "wordCountGoal", "80000" } }));
    const QJsonArray sessions = stats.value("sessions").toArray();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toObject(), QJsonObject({ { "startDate", stamp(at(1, 9)) } }));
    // Numbers are written as strings, the elapsed time with its fraction, and the keys with a
    // value of 0 are missing.
    EXPECT_EQ(sessions[1].toObject(), QJsonObject({ { "startDate", stamp(at(2, 8, 30)) }, { "elapsedTime", "90.5" }, { "startWordCount", "1200" }, { "endWordCount", "1750" }, { "wordCountGoal", "500" } }));
    EXPECT_FALSE(readFile(statsPath()).contains('\n')) << "written compact";

    const QUrl projectURL = QUrl::fromLocalFile(home.path() + "/Novel.quorv");
    std::optional<qv::Error> error = saveDocument(*document, projectURL);
    ASSERT_FALSE(error) << error->message().toStdString();
    // The first document is closed before the saved project is opened again, so the values below
    // can come from the saved file alone.
    document->close();
    qv::RefPtr<QuorvelDocument> reopened = openProject<QuorvelDocument>(projectURL);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->sessions().projectSession()->wordCountGoal(), 80000);
    ASSERT_EQ(reopened->sessions().dailySessions().size(), 2);
    // The current daily session is the last one of the list, not a copy of it.
    EXPECT_EQ(reopened->sessions().dailySession(), reopened->sessions().dailySessions().last());
    EXPECT_EQ(reopened->sessions().dailySession()->startDate(), at(2, 8, 30));
    // A session's count is its end less its start: 1750 - 1200 = 550.
    EXPECT_EQ(reopened->sessions().dailySession()->wordCount(), 550);
    EXPECT_EQ(reopened->sessions().dailySession()->elapsedTime(), 90.5);
    reopened->close();
}

TEST_F(GoalsTest, ReadingKeepsDatedSessionsAndFallsBackToFreshOnes)
{
    // A file that is missing or cannot be parsed gives one new session starting at the clock's
    // time. A file that can be parsed is taken at its word: if it holds no session with a readable
    // date, there is no daily session at all. The last row shows the other key for the date and
    // numbers given either as strings or as numbers: 7 - 2 = 5.
    const struct {
        const char* name;
        std::optional<QByteArray> file;
        qsizetype dailySessions;
        // Unset means that no daily session is expected, and the remaining checks of the case are
        // skipped.
        std::optional<QDateTime> lastStart;
        qint64 lastWordCount;
        qint64 projectGoal;
    } cases[] = {
        { "missing file", std::nullopt, 1, at(1, 10), 0, 0 },
        { "not JSON", QByteArray("{\"sessions\": [oops"), 1, at(1, 10), 0, 0 },
        { "empty list", QByteArray(R"({"sessions": []})"), 0, std::nullopt, 0, 0 },
        { "undated sessions", QByteArray(R"({"sessions": [{"wordCountGoal": "5"}, {"startDate": "yesterday"}]})"), 0, std::nullopt, 0, 0 },
        { "older key and numbers", QByteArray(R"({"projectStats": {"wordCountGoal": 2000},
            "sessions": [{"stateDate": "2026-11-30 09:30:00 +0100", "startWordCount": "2", "endWordCount": 7}]})"),
            1, QDateTime(QDate(2026, 11, 30), QTime(9, 30), Zone), 5, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, which the missing-file case in particular must not
        // find.
        QFile::remove(statsPath());
        if (c.file)
            writeFile(statsPath(), *c.file);
        document->sessions().setupGoals();
        EXPECT_EQ(document->sessions().dailySessions().size(), c.dailySessions);
        EXPECT_EQ(document->sessions().projectSession()->wordCountGoal(), c.projectGoal);
        if (!c.lastStart) {
            EXPECT_FALSE(document->sessions().dailySession());
            continue;
        }
        ASSERT_TRUE(document->sessions().dailySession());
        EXPECT_EQ(document->sessions().dailySession(), document->sessions().dailySessions().last());
        EXPECT_EQ(document->sessions().dailySession()->startDate(), c.lastStart);
        EXPECT_EQ(document->sessions().dailySession()->wordCount(), c.lastWordCount);
    }

    // Without a daily session the next change starts one, with no goal.
    writeFile(statsPath(), R"({"sessions": [{"wordCountGoal": "5"}]})");
    document->sessions().setupGoals();
    // The undated session in the file had a goal of 5. It was dropped in reading, so the new
    // session cannot inherit that goal.
    document->sessions().updateProjectWordCount(4);
    ASSERT_EQ(document->sessions().dailySessions().size(), 1);
    EXPECT_EQ(document->sessions().dailySession()->wordCountGoal(), 0);
    EXPECT_EQ(document->sessions().dailySession()->wordCount(), 4);
}

TEST_F(GoalsTest, ChangesOfOneDayAddUpInTheDailySession)
{
    // One hour after the session began and still the same day, so no new session is due.
    clock = at(1, 11);
    document->sessions().updateProjectWordCount(10);
    document->sessions().updateProjectWordCount(-3);
    EXPECT_EQ(document->sessions().dailySessions().size(), 1);
    EXPECT_EQ(document->sessions().dailySession()->wordCount(), 7);
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), 7);
    ASSERT_EQ(changes.size(), 2);
    // The notification carries the change itself, sign included, not the new total.
    EXPECT_EQ(changes[0].delta, 10);
    EXPECT_EQ(changes[1].delta, -3);
    EXPECT_FALSE(changes[0].dailySessionDidChange || changes[1].dailySessionDidChange);
    EXPECT_TRUE(notices.isEmpty()) << "a goal of 0 is never reached";
}

TEST_F(GoalsTest, TheFirstChangeAfterMidnightStartsTheNewDay)
{
    // Set on the old day to show that the goal is handed on to the new one.
    document->sessions().dailySession()->setWordCountGoal(300);
    writeWords(40);
    qv::RefPtr<QXSession> yesterday = document->sessions().dailySession();

    // What counts is the calendar day, not the time passed. The clock alone changes nothing: the
    // new session is made when the next change arrives.
    clock = at(2, 0, 5);
    document->sessions().updateProjectWordCount(6);
    ASSERT_EQ(document->sessions().dailySessions().size(), 2);
    qv::RefPtr<QXSession> today = document->sessions().dailySession();
    EXPECT_EQ(today, document->sessions().dailySessions().last());
    EXPECT_EQ(today->startDate(), at(2, 0, 5));
    EXPECT_EQ(today->startWordCount(), 46) << "the day starts at the project's count including the change";
    EXPECT_EQ(today->wordCount(), 6) << "the change counts for the new day";
    EXPECT_EQ(today->wordCountGoal(), 300);
    // The old session keeps what it had; the six words after midnight are not added to it.
    EXPECT_EQ(yesterday->wordCount(), 40);

    // A later change on the day already begun goes into the existing session and reports no new
    // one.
    clock = at(2, 9);
    document->sessions().updateProjectWordCount(1);
    EXPECT_EQ(document->sessions().dailySessions().size(), 2);
    // Two, not three: writeWords cleared the list after the change that brought the count to 40.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[0].dailySessionDidChange);
    EXPECT_FALSE(changes[1].dailySessionDidChange);
}

TEST_F(GoalsTest, AGoalIsAnnouncedOnlyByTheChangeThatCrossesIt)
{
    document->sessions().dailySession()->setWordCountGoal(500);
    document->sessions().projectSession()->setWordCountGoal(1000);
    // Five words short of the daily goal of 500, and well below the project's goal of 1000.
    writeWords(495);

    // 495 + 10 = 505 passes 500. The next change goes from 505 to 506, where the goal already lies
    // behind, and is silent.
    document->sessions().updateProjectWordCount(10);
    EXPECT_EQ(notices, QStringList { "Daily Word Count Goal Reached | You've reached your daily word count goal!" });
    document->sessions().updateProjectWordCount(1);
    EXPECT_EQ(notices.size(), 1);

    // Falling below and crossing again announces again; so does the project's goal.
    document->sessions().updateProjectWordCount(-20);
    // The count went from 506 down to 486 without a notice and now rises to 1086, past both 500
    // and 1000. The project's notice comes before the daily one, and the comparison checks this
    // order.
    document->sessions().updateProjectWordCount(600);
    EXPECT_EQ(notices, QStringList({ "Daily Word Count Goal Reached | You've reached your daily word count goal!", "Project Word Count Goal Reached | You've reached your project word count goal!", "Daily Word Count Goal Reached | You've reached your daily word count goal!" }));
}

TEST_F(GoalsTest, TheProjectCountTakesCountedItemsAndSkipsTheirChildren)
{
    // The recount starts at this URI and walks down from it, so an item that is not reachable from
    // here has no effect.
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    // Counted itself, so its own 50 stand for the folder and the 30 of the item inside are not
    // added.
    qv::Ref<RDFResource> countedFolder = item("countedFolder", 50, true, RDFSeqClass);
    countedFolder->addItem(item("insideCounted", 30, true));
    // Not counted itself, so its 1000 are ignored, but its children are still visited, through
    // nested folders too.
    qv::Ref<RDFResource> plainFolder = item("plainFolder", 1000, false, RDFSeqClass);
    plainFolder->addItem(item("flagged", 20, true));
    plainFolder->addItem(item("unflagged", 999, false));
    plainFolder->addItem(item("noCount", std::nullopt, true));
    qv::Ref<RDFResource> nested = item("nested", std::nullopt, false, RDFSeqClass);
    nested->addItem(item("deep", 5, true));
    plainFolder->addItem(nested);
    root->addItem(item("chapter", 100, true));
    root->addItem(countedFolder);
    root->addItem(plainFolder);
    item("outsideTheProject", 7000, true);

    // A wrong total set on purpose: the recount has to replace it, not add to it.
    document->sessions().projectSession()->setEndWordCount(12345);
    document->sessions().recalculateProjectWordCount();
    // 100 from the chapter, 50 from the counted folder, 20 from the flagged item and 5 from the
    // deep one. The item that is flagged but has no count adds nothing.
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), 175);

    // A project made from a template keeps the template's count but none of its statistics.
    writeFile(statsPath(), R"({"projectStats": {"wordCountGoal": "9"}, "sessions": []})");
    // The statistics file with a goal of 9 and an empty list of sessions stands for the template's
    // own. Afterwards the goal is 0 again and there is one new daily session, so neither was taken
    // over.
    document->becomeProjectFromTemplate();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), 175);
    EXPECT_EQ(document->sessions().projectSession()->wordCountGoal(), 0);
    EXPECT_EQ(document->sessions().dailySessions().size(), 1);
}

// A story may place one item in several folders: its words count once, and the count visits each item
// once however many paths lead to it (a chain of 40 folders each placing the next twice has 2^40).
TEST_F(GoalsTest, TheProjectCountTakesAnItemOnceWhereverItIsPlaced)
{
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    qv::Ref<RDFResource> shared = item("shared", 100, true);
    qv::Ref<RDFResource> drafts = item("drafts", std::nullopt, false, RDFSeqClass);
    drafts->addItem(shared);
    // Placed twice in one folder and once more directly under the root. Counting by place would
    // give 300 instead of 100.
    drafts->addItem(shared);
    root->addItem(drafts);
    root->addItem(shared);
    document->sessions().recalculateProjectWordCount();
    ASSERT_EQ(document->sessions().projectSession()->endWordCount(), 100);

    qv::Ref<RDFResource> above = drafts;
    // Each level sits twice in the one above, so the number of paths doubles with each step while
    // there are just 40 folders. A walk that did not remember visited items would not finish in
    // reasonable time.
    for (int level = 0; level < 40; ++level) {
        qv::Ref<RDFResource> below = item(QStringLiteral("level%1").arg(level), std::nullopt, false, RDFSeqClass);
        above->addItem(below);
        above->addItem(below);
        above = below;
    }
    above->addItem(item("deepest", 7, true));
    document->sessions().recalculateProjectWordCount();
    // The 100 of the shared item and the 7 of the deepest one, which shows that the walk does get
    // to the end of the chain.
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), 107);
}

TEST_F(GoalsTest, EditsOfASharedTextReachTheProjectAndThoseOfAPrivateCopyDoNot)
{
    const QString path = document->temporaryDirectory() + "/notes/chapter.xml";
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes();
    qv::Ref<QVStyledTextStorage> source = QVStyledTextStorage::create();
    source->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("One two three.\n"), body);
    // The text is written as a real note file first, since both text objects below are opened from
    // its URL.
    writeFile(path, OpenDocAdditions::ODFFromRange(*source, qv::Range(0, source->length()), { { QVStylesheetDocumentAttribute, sheet } }).value_or(QByteArray()));
    qv::Ref<RDFResource> text = document->model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
    text->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));

    qv::RefPtr<QXStyledTextObject> shared = document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(shared);
    shared->syncOutline();
    // Taken after syncOutline, so whatever that call adds to the project count stays out of the
    // difference measured next.
    const qint64 before = document->sessions().projectSession()->endWordCount();
    shared->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("Four five "), body);
    // "Four five " adds two words. The edit goes straight to the text storage, and no recount is
    // asked for: the change has to reach the session by itself.
    EXPECT_EQ(document->sessions().projectSession()->endWordCount() - before, 2);

    // Makes a separate text object for the same file, where styledTextObjectForURL gave the one
    // that reports to the project.
    qv::RefPtr<QXStyledTextObject> copy = document->textObjects().makeStyledTextObjectForURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(copy);
    const qint64 afterShared = document->sessions().projectSession()->endWordCount();
    copy->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("six seven eight "), body);
    // Three words were added to the copy, and the project count must not move, although the file
    // and its counted item are the same.
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), afterShared);
}

} // namespace
