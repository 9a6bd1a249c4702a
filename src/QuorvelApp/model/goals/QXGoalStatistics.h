#pragma once

// The numbers of the goals popover, computed from the project's daily writing sessions (oldest first,
// normally one per calendar day): which range each filter means, which sessions fall into a day, a month
// or a range, how progress against a goal is measured, ranked and coloured, the calendar's day colours,
// the bar graph's series and the summary's figures.
//
// Days are calendar days in the local time zone. The scans rely on the ascending order of the sessions
// and stop at the first session past the wanted period. Nothing here keeps state beyond the session list.

#include "QVWP/sessions/QXSession.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

using QXSessionList = QList<qv::Ref<QXSession>>;

enum QXGoalFilterTag : qint64 {
    QXGoalFilterProject = 0,
    QXGoalFilterLast7Days = 1,
    QXGoalFilterLast30Days = 2,
    QXGoalFilterThisWeek = 3,
    QXGoalFilterThisMonth = 4,
    QXGoalFilterLastWeek = 5,
    QXGoalFilterLastMonth = 6,
    QXGoalFilterCustom = 7,
};

class QXGoalStatistics {
public:
    struct FilterRange {
        QDateTime start;
        QDateTime end;
        QString name;
    };
    struct GraphSeries {
        QList<double> bars; // the project's running word count at the end of each day
        QList<QColor> colors; // one per bar
        qint64 wordCount { 0 };
        qint64 wordCountGoal { 0 };
    };
    struct Summary {
        qint64 wordCount { 0 };
        qint64 wordCountGoal { 0 };
        qint64 goalsMet { 0 };
        qint64 writingDays { 0 };
        qint64 bestDay { 0 };
        double averageDay { 0 };
    };

    explicit QXGoalStatistics(QXSessionList sessions = {});
    const QXSessionList& sessions() const { return m_sessions; }

    static QDate dayOf(const QDateTime& moment) { return moment.toLocalTime().date(); }
    static QDate dayOfSession(const QXSession& session);
    static QDateTime startOfDay(const QDate& day) { return day.startOfDay(); }
    // 23:59:59 local time of the day (also on a day with a daylight-saving change).
    static QDateTime endOfDayForDate(const QDateTime& date);

    // words / goal kept within 0 ... 1; 0 when the goal is not positive.
    static double progressForWordCount(double words, double goal);
    // 3 from 1.0, 2 from 0.5, 1 above 0, else 0 (also for not-a-number).
    static unsigned progressRankForProgress(double progress);
    // The rank's colour; invalid (none) at rank 0.
    static QColor colorForProgressValue(double progress);
    static QColor colorForProgressRank(unsigned rank);

    // The filter's localised name ("Project" for any tag outside 1 ... 7).
    static QString filterName(qint64 tag);
    // The ring's name of a day: "Today", "Yesterday", else the locale's medium date without the weekday
    // ("3 Mar 2025" in en_GB, "Mar 3, 2025" in en_US).
    static QString dayLabel(const QDate& day, const QDate& today, const QLocale& locale = QLocale());
    // The graph draws one bar a day, so no range is longer than this many days (ten years): an older start
    // moves up to the first day within it.
    static constexpr qint64 MaximumRangeDays = 3653;
    // Sessions dated before this day come from a damaged sessions file; the Project filter passes over them.
    static QDate earliestSessionDay() { return QDate(1970, 1, 1); }

    // The range a filter means at `now`. Custom keeps `customStart` and `customEnd`. Project starts at the
    // first session that is not older than `earliestSessionDay`. Every range is at most `MaximumRangeDays`
    // long.
    FilterRange filterRange(qint64 tag, const QDateTime& now, const QDateTime& customStart = {}, const QDateTime& customEnd = {}) const;

    QXSessionList sessionsForDate(const QDate& day) const;
    // One list per day of the month that holds `day`, day 1 first.
    QList<QXSessionList> sessionsForMonth(const QDate& day) const;
    // The sessions whose day lies from `start` to `end`, both included.
    QXSessionList sessionsFromDate(const QDate& start, const QDate& end) const;

    // The dot colour of each day of the month that holds `day` (invalid: none).
    QList<QColor> calendarColors(const QDate& day) const;
    // One bar per day from `start` to `end` over `filtered` (a run of this list's sessions).
    GraphSeries graphSeries(const QXSessionList& filtered, const QDate& start, const QDate& end) const;
    static Summary summary(const QXSessionList& filtered);

private:
    QXSessionList m_sessions;
};
