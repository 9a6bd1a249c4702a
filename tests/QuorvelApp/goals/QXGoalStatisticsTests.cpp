// The goal filters and session statistics over a generated year of sessions: the filters' ranges, the
// sessions of a day, a month and a range, ranks and colours, the calendar colours, the bar series and
// the summary.

#include "GoalsTestSupport.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include <gtest/gtest.h>

namespace {

using goalstest::generatedYear;
using goalstest::session;

// Pins the arithmetic behind writing goals: which dates a filter covers, which sessions fall in
// them, and what progress, colours, bars and summary follow. The main path is that filterRange
// turns a tag and a moment into two dates, sessionsFromDate picks the sessions between them, and
// graphSeries and summary condense those. The current time is passed in, so results do not depend
// on the clock. Short lists made by hand give totals that can be checked by eye, while the
// generated year serves to compare the routes with each other.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(QXGoalStatistics, FiltersMeanTheirRanges)
{
    // The year runs on past June, yet the project range stops at the end of the given day. Its
    // start is the first session's own time, 09:00, not midnight.
    const QXGoalStatistics stats(generatedYear(QDate(2025, 1, 1)));
    const QDateTime custom[2] = { at(2025, 3, 3), at(2025, 3, 9) };
    struct Case {
        QDateTime now;
        qint64 tag;
        QDateTime start;
        QDateTime end;
        const char* name;
    };
    // Both end days are included: 9 to 15 June is 7 days, and 17 May to 15 June is 15 + 15 = 30.
    // Weeks begin on Sunday, so on Sunday the 15th this week runs to the 21st and last week ends
    // the day before. The This ranges end at midnight at the start of their last day, while the
    // Last ranges and the project end at 23:59:59, so an end is best compared by its date.
    const Case cases[] = {
        // Sunday 15 June 2025.
        { at(2025, 6, 15, 12), 1, at(2025, 6, 9), at(2025, 6, 15, 23, 59, 59), "Last 7 Days" },
        { at(2025, 6, 15, 12), 2, at(2025, 5, 17), at(2025, 6, 15, 23, 59, 59), "Last 30 Days" },
        { at(2025, 6, 15, 12), 3, at(2025, 6, 15), at(2025, 6, 21), "This Week" },
        { at(2025, 6, 15, 12), 4, at(2025, 6, 1), at(2025, 6, 30), "This Month" },
        { at(2025, 6, 15, 12), 5, at(2025, 6, 8), at(2025, 6, 14, 23, 59, 59), "Last Week" },
        { at(2025, 6, 15, 12), 6, at(2025, 5, 1), at(2025, 5, 31, 23, 59, 59), "Last Month" },
        { at(2025, 6, 15, 12), 7, custom[0], custom[1], "Custom" },
        { at(2025, 6, 15, 12), 0, at(2025, 1, 1, 9), at(2025, 6, 15, 23, 59, 59), "Project" },
        { at(2025, 6, 15, 12), 42, at(2025, 1, 1, 9), at(2025, 6, 15, 23, 59, 59), "Project" },
        // Thursday 2 January 2025: the weeks and the month before reach into the previous year.
        { at(2025, 1, 2, 8), 3, at(2024, 12, 29), at(2025, 1, 4), "This Week" },
        { at(2025, 1, 2, 8), 5, at(2024, 12, 22), at(2024, 12, 28, 23, 59, 59), "Last Week" },
        { at(2025, 1, 2, 8), 6, at(2024, 12, 1), at(2024, 12, 31, 23, 59, 59), "Last Month" },
        { at(2025, 1, 2, 8), 1, at(2024, 12, 27), at(2025, 1, 2, 23, 59, 59), "Last 7 Days" },
        // On the 1st "This Month" is the whole month; in a leap February the last day is the 29th.
        { at(2024, 2, 1, 8), 4, at(2024, 2, 1), at(2024, 2, 29), "This Month" },
    };
    for (const Case& c : cases) {
        // The custom bounds go in with every tag, which shows that only the custom filter takes
        // them. A tag that is not known, such as 42, gives the project range.
        const QXGoalStatistics::FilterRange range = stats.filterRange(c.tag, c.now, custom[0], custom[1]);
        EXPECT_EQ(range.start, c.start) << c.name << " at " << c.now.toString().toStdString();
        EXPECT_EQ(range.end, c.end) << c.name << " at " << c.now.toString().toStdString();
        EXPECT_EQ(range.name, QString::fromUtf8(c.name));
    }
    const QXGoalStatistics empty;
    const QXGoalStatistics::FilterRange project = empty.filterRange(QXGoalFilterProject, at(2025, 6, 15, 12));
    EXPECT_EQ(project.start, at(2025, 6, 15, 23, 59, 59)) << "no sessions: the project starts and ends at the end of today";
    EXPECT_EQ(project.end, project.start);
    EXPECT_EQ(empty.graphSeries({}, project.start.date(), project.end.date()).bars, QList<double> { 0 }) << "and shows one bar";
}

// A damaged sessions file (a session dated in the year 1) or a custom range over centuries must not make
// the graph draw one bar for each of hundreds of thousands of days.
TEST(QXGoalStatistics, RangesStayWithinTenYearsAndPassOverSessionsFromBefore1970)
{
    const QDateTime now = at(2025, 6, 15, 12);
    const QDateTime endOfToday = at(2025, 6, 15, 23, 59, 59);
    // The limit counts both end days, so the earliest start is MaximumRangeDays - 1 days before
    // today; going back the full number would give one bar too many.
    const QDateTime tenYearsBack = QDate(2025, 6, 15).addDays(1 - QXGoalStatistics::MaximumRangeDays).startOfDay();
    struct Case {
        const char* what;
        QXSessionList sessions;
        qint64 tag;
        QDateTime customStart;
        QDateTime customEnd;
        QDateTime start;
        QDateTime end;
    };
    // Sessions before 1970 are skipped when the project's start is looked for, while a start in
    // 1990 is accepted but cut to the limit. The long custom range also ends on 15 June, so the
    // same limit day applies to it.
    const Case cases[] = {
        { "a session of the year 1 before one of June", { session(at(1, 1, 1, 9), 0, 10, 0), session(at(2025, 6, 10, 9), 10, 300, 500) }, QXGoalFilterProject,
            {}, {}, at(2025, 6, 10, 9), endOfToday },
        { "a session of 1969 before one of June", { session(at(1969, 12, 31, 9), 0, 10, 0), session(at(2025, 6, 10, 9), 10, 300, 500) },
            QXGoalFilterProject, {}, {}, at(2025, 6, 10, 9), endOfToday },
        { "only sessions from before 1970", { session(at(1, 1, 1, 9), 0, 10, 0) }, QXGoalFilterProject, {}, {}, endOfToday, endOfToday },
        { "a project begun in 1990", { session(at(1990, 3, 1, 9), 0, 10, 0), session(at(2025, 6, 10, 9), 10, 300, 500) }, QXGoalFilterProject, {},
            {}, tenYearsBack, endOfToday },
        { "a project begun in 2020 keeps its start", { session(at(2020, 3, 1, 9), 0, 10, 0) }, QXGoalFilterProject, {}, {}, at(2020, 3, 1, 9),
            endOfToday },
        { "a custom range from the year 1", {}, QXGoalFilterCustom, at(1, 1, 1), at(2025, 6, 15), tenYearsBack, at(2025, 6, 15) },
        { "a custom range of a week", {}, QXGoalFilterCustom, at(2025, 3, 3), at(2025, 3, 9), at(2025, 3, 3), at(2025, 3, 9) },
    };
    for (const Case& c : cases) {
        const QXGoalStatistics stats(c.sessions);
        const QXGoalStatistics::FilterRange range = stats.filterRange(c.tag, now, c.customStart, c.customEnd);
        EXPECT_EQ(range.start, c.start) << c.what;
        EXPECT_EQ(range.end, c.end) << c.what;
        const QDate first = QXGoalStatistics::dayOf(range.start);
        const QDate last = QXGoalStatistics::dayOf(range.end);
        const QXGoalStatistics::GraphSeries series = stats.graphSeries(stats.sessionsFromDate(first, last), first, last);
        EXPECT_EQ(series.bars.size(), first.daysTo(last) + 1) << c.what;
        EXPECT_LE(series.bars.size(), QXGoalStatistics::MaximumRangeDays) << c.what;
    }
}

TEST(QXGoalStatistics, SessionsOfADayAMonthAndARange)
{
    const QXGoalStatistics stats(generatedYear(QDate(2025, 1, 1)));
    // 10 March is index 31 + 28 + 9 = 68 of the year, and 68 % 7 = 5, so it is not a day off and
    // keeps both its sessions. 7 January is index 6, the first day off.
    EXPECT_EQ(stats.sessionsForDate(QDate(2025, 3, 10)).size(), 2) << "the 10th has two sessions";
    EXPECT_EQ(stats.sessionsForDate(QDate(2025, 1, 7)).size(), 0) << "every seventh day has none";
    EXPECT_EQ(stats.sessionsForDate(QDate(2025, 1, 8)).size(), 1);

    // The 17th stands for its whole month here. The lists come back one per calendar day, empty
    // ones included, with day 1 at index 0.
    const QList<QXSessionList> february = stats.sessionsForMonth(QDate(2025, 2, 17));
    ASSERT_EQ(february.size(), 28);
    qsizetype inFebruary = 0;
    for (int day = 0; day < 28; ++day) {
        EXPECT_EQ(february[day].size(), stats.sessionsForDate(QDate(2025, 2, day + 1)).size()) << day + 1;
        inFebruary += february[day].size();
    }
    EXPECT_EQ(inFebruary, 24 + 1) << "28 days less four days off, plus the second session of the 10th";

    // Both bounds belong to the range. The day off in it is 11 March, index 69, and the second
    // session is that of the 10th.
    const QXSessionList range = stats.sessionsFromDate(QDate(2025, 3, 8), QDate(2025, 3, 14));
    for (const qv::Ref<QXSession>& found : range) {
        EXPECT_GE(QXGoalStatistics::dayOfSession(found), QDate(2025, 3, 8));
        EXPECT_LE(QXGoalStatistics::dayOfSession(found), QDate(2025, 3, 14));
    }
    EXPECT_EQ(range.size(), 6 + 1) << "seven days, one off, one with two sessions";
    EXPECT_TRUE(stats.sessionsFromDate(QDate(2026, 1, 1), QDate(2026, 1, 31)).isEmpty());
}

TEST(QXGoalStatistics, ProgressRanksAndColours)
{
    // NaN compares false with every number, so a rank found by comparisons alone would depend on
    // how they are arranged; it has to come out as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double words, goal, progress;
        unsigned rank;
    };
    // Progress is words over goal, held between 0 and 1, and 0 when the goal is not positive.
    // Ranks step just above 0, at 0.5 and at 1: 249 of 500 is 0.498 and rank 1, while 250 is
    // exactly 0.5 and rank 2.
    const Case cases[] = {
        { 0, 500, 0, 0 },
        { -20, 500, 0, 0 },
        { 1, 500, 0.002, 1 },
        { 249, 500, 0.498, 1 },
        { 250, 500, 0.5, 2 },
        { 499, 500, 0.998, 2 },
        { 500, 500, 1, 3 },
        { 900, 500, 1, 3 },
        { 300, 0, 0, 0 },
        { 300, -5, 0, 0 },
    };
    for (const Case& c : cases) {
        const double progress = QXGoalStatistics::progressForWordCount(c.words, c.goal);
        EXPECT_DOUBLE_EQ(progress, c.progress) << c.words << " of " << c.goal;
        EXPECT_EQ(QXGoalStatistics::progressRankForProgress(progress), c.rank) << c.words << " of " << c.goal;
    }
    EXPECT_EQ(QXGoalStatistics::progressRankForProgress(nan), 0u);
    EXPECT_EQ(QXGoalStatistics::progressRankForProgress(1.7), 3u);
    EXPECT_FALSE(QXGoalStatistics::colorForProgressValue(0).isValid());
    EXPECT_EQ(QXGoalStatistics::colorForProgressValue(0.2), QColor::fromRgbF(0.867, 0.604, 0.588));
    EXPECT_EQ(QXGoalStatistics::colorForProgressValue(0.5), QColor::fromRgbF(0.935, 0.841, 0.45));
    EXPECT_EQ(QXGoalStatistics::colorForProgressValue(1.0), QColor::fromRgbF(0.503, 0.71, 0.355));
}

TEST(QXGoalStatistics, CalendarColoursFollowEachDaysGoal)
{
    // Day 1: goal met exactly; day 2: half; day 3: goal 0 with words; day 4: deleted more than written;
    // day 5: nothing; day 6: two sessions that together pass the goal.
    const QXSessionList sessions { session(at(2025, 4, 1, 9), 0, 500, 500), session(at(2025, 4, 2, 9), 500, 250, 500), session(at(2025, 4, 3, 9), 750, 90, 0),
        session(at(2025, 4, 4, 9), 840, -40, 500), session(at(2025, 4, 6, 9), 800, 300, 250), session(at(2025, 4, 6, 21), 1100, 300, 250) };
    // The date only picks the month. A day's goals are added up like its words, so the 6th is 300
    // + 300 = 600 of 250 + 250 = 500.
    const QList<QColor> colors = QXGoalStatistics(sessions).calendarColors(QDate(2025, 4, 20));
    ASSERT_EQ(colors.size(), 30);
    EXPECT_EQ(colors[0], QXGoalColors::reachedColor()) << "a day on its goal is coloured as reached";
    EXPECT_EQ(colors[1], QXGoalColors::fromHalfColor());
    EXPECT_FALSE(colors[2].isValid()) << "no goal, no colour";
    EXPECT_FALSE(colors[3].isValid()) << "words deleted: no colour";
    EXPECT_FALSE(colors[4].isValid());
    EXPECT_EQ(colors[5], QXGoalColors::reachedColor()) << "a day's sessions count together: 600 of 500";
}

TEST(QXGoalStatistics, TheBarSeriesFollowsTheProjectsGrowingCount)
{
    const QXSessionList sessions { session(at(2025, 4, 1, 9), 1000, 400, 500), session(at(2025, 4, 2, 9), 1400, 300, 0), session(at(2025, 4, 4, 9), 1700, -200, 500),
        session(at(2025, 4, 5, 9), 1500, 600, 500) };
    const QXGoalStatistics stats(sessions);
    // From the 2nd: the first bar continues from the end of the 1st's session (1400), not from 0.
    const QXSessionList filtered = stats.sessionsFromDate(QDate(2025, 4, 2), QDate(2025, 4, 6));
    // Each bar is the running total at the end of its day: 1400 + 300 = 1700 on the 2nd, the same
    // on the 3rd without a session, 1700 - 200 = 1500 on the 4th, 1500 + 600 = 2100 on the 5th,
    // and unchanged on the 6th.
    const QXGoalStatistics::GraphSeries series = stats.graphSeries(filtered, QDate(2025, 4, 2), QDate(2025, 4, 6));
    EXPECT_EQ(series.bars, (QList<double> { 1700, 1700, 1500, 2100, 2100 }));
    const QColor grey = QXGoalColors::lightGrayColor();
    EXPECT_EQ(series.colors, (QList<QColor> { grey, grey, grey, QXGoalColors::reachedColor(), grey }))
        << "goal 0, no session, words deleted and no session are grey; 600 of 500 is reached";
    // The totals cover the filtered sessions only, so the 400 words of the 1st are left out: 300 -
    // 200 + 600 = 700, against goals of 0 + 500 + 500.
    EXPECT_EQ(series.wordCount, 700);
    EXPECT_EQ(series.wordCountGoal, 1000);
}

TEST(QXGoalStatistics, TheSummaryCountsWritingDaysBestDayAndGoalsMet)
{
    const QXSessionList sessions { session(at(2025, 4, 1, 9), 0, 300, 500), session(at(2025, 4, 1, 20), 300, 400, 500), session(at(2025, 4, 2, 9), 700, 500, 500),
        session(at(2025, 4, 3, 9), 1200, 10, 0), session(at(2025, 4, 4, 9), 1210, -50, 500) };
    // Days are summed before they are judged: the 1st has 300 + 400 = 700 words against 500 + 500
    // = 1000, so it is the best day without meeting its goal. The 4th lost words but still counts
    // as a writing day. A goal met exactly is not counted here, though the calendar colours such a
    // day as reached.
    const QXGoalStatistics::Summary summary = QXGoalStatistics::summary(sessions);
    EXPECT_EQ(summary.writingDays, 4) << "two sessions on one day are one writing day";
    EXPECT_EQ(summary.bestDay, 700) << "the best day is the sum of its sessions";
    EXPECT_EQ(summary.goalsMet, 1) << "only the goal-0 day with words counts: 500 of 500 is not more than its goal";
    EXPECT_EQ(summary.wordCount, 1160);
    EXPECT_EQ(summary.wordCountGoal, 2000);
    EXPECT_DOUBLE_EQ(summary.averageDay, 290);
    // With no sessions there are no writing days to divide by, and the average is 0 rather than
    // NaN.
    const QXGoalStatistics::Summary none = QXGoalStatistics::summary({});
    EXPECT_EQ(none.writingDays, 0);
    EXPECT_EQ(none.averageDay, 0);
}

TEST(QXGoalStatistics, AYearOfSessionsAddsUpTheSameWayEveryRoad)
{
    const QXGoalStatistics stats(generatedYear(QDate(2025, 1, 1)));
    const QDateTime now = at(2025, 12, 31, 18);
    // Per month, the calendar, the bar series and the summary agree on the days and the words.
    for (int month = 1; month <= 12; ++month) {
        const QDate first(2025, month, 1);
        const QDate last(2025, month, first.daysInMonth());
        const QXSessionList filtered = stats.sessionsFromDate(first, last);
        const QXGoalStatistics::Summary summary = QXGoalStatistics::summary(filtered);
        const QXGoalStatistics::GraphSeries series = stats.graphSeries(filtered, first, last);
        qint64 daysWithSessions = 0;
        qint64 words = 0;
        for (const QXSessionList& day : stats.sessionsForMonth(first)) {
            // Days with sessions are counted from the month's lists, apart from the summary, so
            // the comparison below sets two separate routes against each other.
            daysWithSessions += day.isEmpty() ? 0 : 1;
            for (const qv::Ref<QXSession>& s : day)
                words += s->wordCount();
        }
        EXPECT_EQ(summary.writingDays, daysWithSessions) << month;
        EXPECT_EQ(summary.wordCount, words) << month;
        EXPECT_EQ(series.wordCount, words) << month;
        ASSERT_EQ(series.bars.size(), first.daysInMonth()) << "one bar per day, days without sessions included";
        // The bars continue from the count the month started with (from 0 for the very first session).
        const qint64 base = month == 1 ? 0 : filtered.first()->startWordCount();
        // The generated count starts at 1000, but January's bars start from 0 because there is no
        // earlier session to continue from. Later months start where the one before ended.
        EXPECT_EQ(qint64(series.bars.last()), base + words) << month;
    }
    const QXGoalStatistics::FilterRange thirty = stats.filterRange(QXGoalFilterLast30Days, now);
    // The range is 2 to 31 December with both days included, which makes 30 bars.
    EXPECT_EQ(stats.graphSeries(stats.sessionsFromDate(thirty.start.date(), thirty.end.date()), thirty.start.date(), thirty.end.date()).bars.size(), 30);
}

// The ring names a day by the locale's medium date, without the weekday; today and yesterday by name.
TEST(QXGoalStatistics, TheRingNamesADayByTheLocalesMediumDate)
{
    // Today is fixed so that the names can be checked on any date. Only today and the day before
    // have names, so the day after comes out as a plain date, Mar 6, 2025.
    const QDate today(2025, 3, 5);
    struct Case {
        const char* locale;
        QDate day;
        const char* label;
    };
    for (const Case& c : { Case { "en_GB", QDate(2025, 3, 3), "3 Mar 2025" }, Case { "en_US", QDate(2025, 3, 3), "Mar 3, 2025" },
             Case { "en_GB", QDate(2024, 12, 25), "25 Dec 2024" }, Case { "de_DE", QDate(2025, 3, 3), "3. M\u00E4rz 2025" },
             Case { "ja_JP", QDate(2025, 3, 3), "2025\u5E743\u67083\u65E5" }, Case { "en_GB", today, "Today" },
             Case { "en_US", today.addDays(-1), "Yesterday" }, Case { "en_US", today.addDays(1), "Mar 6, 2025" } })
        EXPECT_EQ(QXGoalStatistics::dayLabel(c.day, today, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.label))
            << c.locale << " " << c.day.toString(Qt::ISODate).toStdString();
}

} // namespace
