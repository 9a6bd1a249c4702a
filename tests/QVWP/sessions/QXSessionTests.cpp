/*
 * Tests a writing session: its form as a dictionary of strings, its word counts and goal, and the
 * timer that adds to its elapsed time. Dates pass through text with whole seconds and a zone
 * offset, so comparisons are made on the instant, not on the wording. The timer reaches the
 * session through a weak target, which lets a session go away while its timer is still scheduled.
 * Timers are mostly fired by hand, which keeps the results independent of the clock; the closing
 * tests check the scheduled timer itself.
 */
#include "QVWP/sessions/QXSession.h"
#include "QVWP/sessions/QXWeakTimerTarget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using qv::Value;
using qv::ValueDictionary;

namespace {

const QDateTime March5 = QDateTime(QDate(2024, 3, 5), QTime(13, 30, 0), QTimeZone::utc());

// The stored form of a date, worked out with Qt from the zone the process runs in.
QString storedForm(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0')).arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

TEST(QXSession, NewSessionStoresOnlyItsStartDate)
{
    // The stored text drops fractions of a second, so the date read back can be up to a second
    // earlier than the real start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const auto session = qv::make<QXSession>();
    const ValueDictionary dictionary = session->dictionaryRepresentation();
    ASSERT_EQ(dictionary.keys(), QStringList { "startDate" });
    const QString stored = dictionary.value("startDate").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")).match(stored).hasMatch()) << qPrintable(stored);
    const auto readBack = QXSession::sessionWithDictionary(dictionary)->startDate();
    ASSERT_TRUE(readBack);
    EXPECT_GE(*readBack, before);
    EXPECT_LE(*readBack, QDateTime::currentDateTime());
}

TEST(QXSession, StartDateIsWrittenInTheCurrentZoneWithItsOffset)
{
    const auto session = qv::make<QXSession>();
    session->setStartDate(March5);
    EXPECT_EQ(session->dictionaryRepresentation().value("startDate").toString(), storedForm(March5));
}

// 14:30 at +0100 is 13:30 UTC, the same instant as the constant.
TEST(QXSession, ReadsTheZoneWrittenInTheDate)
{
    const auto session = QXSession::sessionWithDictionary({ { "startDate", "2024-03-05 14:30:00 +0100" } });
    ASSERT_TRUE(session->startDate());
    EXPECT_EQ(*session->startDate(), March5);
}

// The old key is consulted when startDate is missing and is not written again, so saving moves the
// data to the new key. With both present startDate wins, as the 1999 date shows.
TEST(QXSession, LegacyStateDateIsReadAndWrittenBackAsStartDate)
{
    const auto legacy = QXSession::sessionWithDictionary({ { "stateDate", "2024-03-05 13:30:00 +0000" } });
    ASSERT_TRUE(legacy->startDate());
    EXPECT_EQ(*legacy->startDate(), March5);
    const ValueDictionary written = legacy->dictionaryRepresentation();
    EXPECT_FALSE(written.contains("stateDate"));
    EXPECT_EQ(written.value("startDate").toString(), storedForm(March5));

    const auto both = QXSession::sessionWithDictionary({ { "startDate", "2024-03-05 13:30:00 +0000" }, { "stateDate", "1999-01-01 00:00:00 +0000" } });
    EXPECT_EQ(*both->startDate(), March5);
}

// A date that is present but unreadable leaves the start empty instead of falling back to the
// current time. The whole text has to match: a missing time, trailing words or another field order
// is refused.
TEST(QXSession, DateThatDoesNotParseLeavesNoStartDate)
{
    for (const char* text : { "yesterday", "2024-03-05", "2024-03-05 14:30:00 +0100 and more", "05/03/2024 14:30:00 +0100" }) {
        const auto session = QXSession::sessionWithDictionary({ { "startDate", text } });
        EXPECT_FALSE(session->startDate()) << text;
        EXPECT_FALSE(session->dictionaryRepresentation().contains("startDate")) << text;
    }
    EXPECT_FALSE(QXSession::sessionWithDictionary({ { "stateDate", "soon" } })->startDate());
}

TEST(QXSession, DictionaryWithoutDatesStartsNow)
{
    // No second is taken off here, because the start date is the current time itself and has not
    // been through text.
    const QDateTime before = QDateTime::currentDateTime();
    const auto session = QXSession::sessionWithDictionary({ { "startWordCount", "3" } });
    ASSERT_TRUE(session->startDate());
    EXPECT_GE(*session->startDate(), before);
}

// Numbers are accepted on reading, but writing gives strings, so a dictionary that is read and
// saved may change the types of its values. A whole number held as a double, 500.0, comes out as
// "500".
TEST(QXSession, ReadsStringsAndNumbersAndWritesStrings)
{
    const auto fromStrings = QXSession::sessionWithDictionary(
        { { "elapsedTime", "12.5" }, { "startWordCount", "1000" }, { "endWordCount", "1500" }, { "wordCountGoal", "500" } });
    const auto fromNumbers = QXSession::sessionWithDictionary(
        { { "elapsedTime", 12.5 }, { "startWordCount", 1000 }, { "endWordCount", qint64(1500) }, { "wordCountGoal", 500.0 } });
    for (const auto& session : { fromStrings, fromNumbers }) {
        EXPECT_EQ(session->elapsedTime(), 12.5);
        EXPECT_EQ(session->startWordCount(), 1000);
        EXPECT_EQ(session->endWordCount(), 1500);
        EXPECT_EQ(session->wordCountGoal(), 500);
        const ValueDictionary written = session->dictionaryRepresentation();
        EXPECT_EQ(written.value("elapsedTime"), Value("12.5"));
        EXPECT_EQ(written.value("startWordCount"), Value("1000"));
        EXPECT_EQ(written.value("endWordCount"), Value("1500"));
        EXPECT_EQ(written.value("wordCountGoal"), Value("500"));
    }
}

TEST(QXSession, ZeroValuesAreNotWrittenAndReadBackAsZero)
{
    const auto session = qv::make<QXSession>();
    // A new session already has a start date, so it must be cleared before the dictionary can be
    // empty.
    session->setStartDate(std::nullopt);
    EXPECT_TRUE(session->dictionaryRepresentation().isEmpty());

    const auto read = QXSession::sessionWithDictionary({ { "startDate", "2024-03-05 13:30:00 +0000" } });
    EXPECT_EQ(read->elapsedTime(), 0);
    EXPECT_EQ(read->startWordCount(), 0);
    EXPECT_EQ(read->endWordCount(), 0);
    EXPECT_EQ(read->wordCountGoal(), 0);
}

// The goal is written as an unsigned 64-bit number, so -5 becomes 2^64 - 5 = 18446744073709551611.
// Reading has to accept that range and wrap it back to a signed value.
TEST(QXSession, NegativeGoalIsWrittenUnsignedAndReadBack)
{
    const auto session = qv::make<QXSession>();
    session->setWordCountGoal(-5);
    const ValueDictionary written = session->dictionaryRepresentation();
    EXPECT_EQ(written.value("wordCountGoal"), Value("18446744073709551611"));
    EXPECT_EQ(QXSession::sessionWithDictionary(written)->wordCountGoal(), -5);
}

struct GoalCase {
    qint64 goal;
    qint64 start;
    qint64 end;
    bool reached;
};

// The goal is compared with the words added, end minus start: 1500 - 1000 meets 500, while 1499
// falls one short. A goal of 0 means none and is not reached even after 500 words. Deleting text
// makes the word count negative, here -500.
TEST(QXSession, GoalIsReachedAtTheGoalAndNotBefore)
{
    const GoalCase cases[] = {
        { 500, 1000, 1500, true },
        { 500, 1000, 1499, false },
        { 500, 1000, 2000, true },
        { 0, 1000, 1500, false },
        { 0, 0, 0, false },
        { 1, 10, 11, true },
        { 500, 1500, 1000, false },
    };
    for (const GoalCase& c : cases) {
        const auto session = qv::make<QXSession>();
        session->setWordCountGoal(c.goal);
        session->setStartWordCount(c.start);
        session->setEndWordCount(c.end);
        EXPECT_EQ(session->goalReached(), c.reached) << c.goal << " " << c.start << "→" << c.end;
        EXPECT_EQ(session->wordCount(), c.end - c.start);
    }
}

TEST(QXSession, WordCountFollowsBothCounts)
{
    qv::Ref<QXSession> session = qv::make<QXSession>();
    // Observers of wordCount depend on this list to hear about a change to either count. The goal
    // check declares no such keys.
    EXPECT_EQ(session->keyPathsForValuesAffectingValueForKey("wordCount"), (QStringList { "startWordCount", "endWordCount" }));
    EXPECT_TRUE(session->keyPathsForValuesAffectingValueForKey("goalReached").isEmpty());
}

TEST(QXSession, RunningTwiceKeepsOneTimer)
{
    const auto session = qv::make<QXSession>();
    session->setSessionIsRunning(true);
    const auto timer = session->timer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->timeInterval(), 1.0);
    EXPECT_EQ(timer->tolerance(), 0.1);

    // A second timer would count every second twice, so starting a running session has to keep the
    // first.
    session->setSessionIsRunning(true);
    EXPECT_EQ(session->timer(), timer);
    EXPECT_TRUE(timer->isValid());
    // Firing by hand adds the one-second interval at once, without waiting for the event loop.
    timer->fire();
    EXPECT_EQ(session->elapsedTime(), 1.0);

    session->setSessionIsRunning(false);
    EXPECT_FALSE(session->sessionIsRunning());
    EXPECT_FALSE(session->timer());
    EXPECT_FALSE(timer->isValid());
    // The local reference keeps the timer object alive after the session has let go of it. Firing
    // an invalidated timer must add nothing.
    timer->fire();
    EXPECT_EQ(session->elapsedTime(), 1.0);

    session->setSessionIsRunning(false);
    EXPECT_FALSE(session->timer());
}

// The session ends here without being stopped. Its timer stays valid until the next firing, when
// the weak target finds no session and invalidates it. A strong reference from the timer would
// keep the session alive, and the count of 1 rules that out.
TEST(QXSession, TimerOfASessionThatIsGoneIsInvalidatedThroughTheWeakTarget)
{
    qv::RefPtr<qv::ScheduledTimer> timer;
    {
        const auto session = qv::make<QXSession>();
        session->setSessionIsRunning(true);
        timer = session->timer();
        EXPECT_EQ(session->refCount(), 1) << "the timer must not keep the session alive";
    }
    ASSERT_TRUE(timer->isValid());
    timer->fire();
    EXPECT_FALSE(timer->isValid());
}

TEST(QXSession, WeakTargetTicksItsLiveSession)
{
    const auto session = qv::make<QXSession>();
    const auto target = qv::make<QXWeakTimerTarget>(session.ptr());
    // The long interval and the empty handler keep the schedule out of the test; the target is
    // called directly, and the timer is passed in only so that it can be invalidated.
    auto timer = qv::ScheduledTimer::schedule(60, true, [](qv::ScheduledTimer&) {});
    target->timerDidFire(timer);
    target->timerDidFire(timer);
    EXPECT_EQ(session->elapsedTime(), 2.0);
    EXPECT_TRUE(timer->isValid());
    target->setTarget(nullptr);
    target->timerDidFire(timer);
    EXPECT_FALSE(timer->isValid());
}

// A copy of a running session runs too, but on a timer of its own, so a tick moves the copy from
// 42 to 43 and leaves the original at 42. The goal is not carried over and reads 0.
TEST(QXSession, CopyRunsOnItsOwnAndDropsTheGoal)
{
    const auto session = qv::make<QXSession>();
    session->setStartDate(March5);
    session->setElapsedTime(42);
    session->setStartWordCount(10);
    session->setEndWordCount(20);
    session->setWordCountGoal(500);
    session->setSessionIsRunning(true);

    const auto copy = session->copy();
    EXPECT_EQ(copy->startDate(), session->startDate());
    EXPECT_EQ(copy->elapsedTime(), 42);
    EXPECT_EQ(copy->startWordCount(), 10);
    EXPECT_EQ(copy->endWordCount(), 20);
    EXPECT_EQ(copy->wordCountGoal(), 0);
    EXPECT_TRUE(copy->sessionIsRunning());
    ASSERT_TRUE(copy->timer());
    EXPECT_NE(copy->timer(), session->timer());
    copy->timer()->fire();
    EXPECT_EQ(copy->elapsedTime(), 43);
    EXPECT_EQ(session->elapsedTime(), 42);

    session->setSessionIsRunning(false);
    EXPECT_FALSE(session->copy()->timer());
    // A valid repeating timer is kept alive by the schedule, so the copy is stopped before the
    // test ends.
    copy->setSessionIsRunning(false);
}

// The date is printed in UTC whatever zone it was read in, the elapsed time has six decimals, and
// the running state is a number. The address at the start differs between runs, so a pattern is
// matched.
TEST(QXSession, DescriptionNamesItsFields)
{
    const auto session = QXSession::sessionWithDictionary(
        { { "startDate", "2024-03-05 14:30:00 +0100" }, { "elapsedTime", "12.5" }, { "startWordCount", "1000" }, { "endWordCount", "1500" } });
    const QString description = session->description();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0x[0-9a-f]+: startDate:2024-03-05 13:30:00 \\+0000 elapsedTime:12\\.500000 startCount:1000 endCount:1500 running:0$"))
                    .match(description)
                    .hasMatch())
        << qPrintable(description);
}

TEST(ScheduledTimer, FiresFromTheEventLoopAndAOneShotEnds)
{
    int firings = 0;
    auto timer = qv::ScheduledTimer::schedule(0.001, false, [&firings](qv::ScheduledTimer&) { ++firings; });
    // The deadline ends the loop if the timer does not fire, so the test fails after about ten
    // seconds instead of hanging.
    const QDeadlineTimer deadline(10000);
    while (firings == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(firings, 1);
    EXPECT_FALSE(timer->isValid());
}

// Once the inner block ends no strong reference is left in the test, so a live weak pointer shows
// that the schedule holds one. Invalidating drops it and the timer is destroyed.
TEST(ScheduledTimer, TheScheduleKeepsAValidTimerAlive)
{
    int firings = 0;
    qv::WeakPtr<qv::ScheduledTimer> weak;
    {
        auto timer = qv::ScheduledTimer::schedule(60, true, [&firings](qv::ScheduledTimer&) { ++firings; });
        weak = timer;
    }
    ASSERT_TRUE(weak);
    weak->fire();
    EXPECT_EQ(firings, 1);
    weak->invalidate();
    EXPECT_FALSE(weak);
}

} // namespace
