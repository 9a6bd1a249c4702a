/*
 * Turns a list of writing sessions into the figures, colours and date ranges of the goals display.
 * filterRange gives a period, sessionsFromDate picks its sessions, and graphSeries and summary
 * take such a selection as their input. Days are compared through dayOf and dayOfSession, which
 * reduce moments to local calendar days. The month and range scans stop early, so they need the
 * sessions in ascending order.
 */
#include "QuorvelApp/model/goals/QXGoalStatistics.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/foundation/LocalizedString.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The Sunday that starts the week (Sunday to Saturday) holding the day.
QDate sundayOfWeek(const QDate& day)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder is the number of days since Sunday: a
    // Wednesday goes back 3, a Sunday 0.
    return day.addDays(-(day.dayOfWeek() % 7));
}

QDate lastDayOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

// Qt knows no medium date: the locale's long date without its weekday, the month's name abbreviated.
QString mediumDateFormat(const QLocale& locale)
{
    // The alternatives cover a weekday at the start, at the end and in the middle, with its commas
    // and spaces: "dddd, d MMMM yyyy" leaves "d MMMM yyyy".
    static const QRegularExpression weekday(QStringLiteral("^dddd[,\\s]*|[,\\s]*dddd$|dddd[,\\s]*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format;
}

} // namespace

QXGoalStatistics::QXGoalStatistics(QXSessionList sessions)
    : m_sessions(std::move(sessions))
{
}

QDate QXGoalStatistics::dayOfSession(const QXSession& session)
{
    // A session without a start date gives an invalid QDate, which the scans below have to allow
    // for; it compares lower than any valid date.
    return session.startDate() ? dayOf(*session.startDate()) : QDate();
}

QDateTime QXGoalStatistics::endOfDayForDate(const QDateTime& date)
{
    return QDateTime(dayOf(date), QTime(23, 59, 59));
}

double QXGoalStatistics::progressForWordCount(double words, double goal)
{
    // Written as a negation so that a goal that is not a number also gives 0.
    if (!(goal > 0))
        return 0;
    // Word counts can be negative after cutting text: -200 of 500 gives 0, and 750 of 500 gives 1.
    return std::min(std::max(words / goal, 0.0), 1.0);
}

unsigned QXGoalStatistics::progressRankForProgress(double progress)
{
    if (progress >= 1.0)
        return 3;
    if (progress >= 0.5)
        return 2;
    if (progress > 0)
        return 1;
    return 0;
}

QColor QXGoalStatistics::colorForProgressRank(unsigned rank)
{
    switch (rank) {
    case 1:
        return QXGoalColors::belowHalfColor();
    case 2:
        return QXGoalColors::fromHalfColor();
    case 3:
        return QXGoalColors::reachedColor();
    default:
        return {};
    }
}

QColor QXGoalStatistics::colorForProgressValue(double progress)
{
    return colorForProgressRank(progressRankForProgress(progress));
}

QString QXGoalStatistics::filterName(qint64 tag)
{
    switch (tag) {
    case QXGoalFilterLast7Days:
        return qv::localizedString(QStringLiteral("Last 7 Days"));
    case QXGoalFilterLast30Days:
        return qv::localizedString(QStringLiteral("Last 30 Days"));
    case QXGoalFilterThisWeek:
        return qv::localizedString(QStringLiteral("This Week"));
    case QXGoalFilterThisMonth:
        return qv::localizedString(QStringLiteral("This Month"));
    case QXGoalFilterLastWeek:
        return qv::localizedString(QStringLiteral("Last Week"));
    case QXGoalFilterLastMonth:
        return qv::localizedString(QStringLiteral("Last Month"));
    case QXGoalFilterCustom:
        return qv::localizedString(QStringLiteral("Custom"));
    default:
        return qv::localizedString(QStringLiteral("Project"));
    }
}

QXGoalStatistics::FilterRange QXGoalStatistics::filterRange(qint64 tag, const QDateTime& now, const QDateTime& customStart, const QDateTime& customEnd) const
{
    const QDateTime endOfToday = endOfDayForDate(now);
    const QDate today = endOfToday.date();
    // The end of today is the default end; the cases below replace it where the period ends on
    // another day.
    FilterRange range { {}, endOfToday, filterName(tag) };
    switch (tag) {
    case QXGoalFilterLast7Days:
        // Today counts as one of the seven days, hence 6: on 10 March the range starts on 4 March.
        // The 30-day filter subtracts 29 for the same reason.
        range.start = startOfDay(today.addDays(-6));
        break;
    case QXGoalFilterLast30Days:
        range.start = startOfDay(today.addDays(-29));
        break;
    case QXGoalFilterThisWeek:
        range.start = startOfDay(sundayOfWeek(today));
        // Reaches to Saturday even when that lies ahead. The time is the start of that day, which
        // makes no difference to scans that compare whole days.
        range.end = startOfDay(sundayOfWeek(today).addDays(6));
        break;
    case QXGoalFilterThisMonth:
        range.start = startOfDay(QDate(today.year(), today.month(), 1));
        range.end = startOfDay(lastDayOfMonth(today));
        break;
    case QXGoalFilterLastWeek:
        range.start = startOfDay(sundayOfWeek(today).addDays(-7));
        range.end = endOfDayForDate(startOfDay(sundayOfWeek(today).addDays(-1)));
        break;
    case QXGoalFilterLastMonth: {
        // Going back from the first of the month avoids a clamped day number and crosses the year:
        // any day in January 2025 gives 1 December 2024.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        range.start = startOfDay(first);
        range.end = endOfDayForDate(startOfDay(lastDayOfMonth(first)));
        break;
    }
    case QXGoalFilterCustom:
        range.start = customStart;
        range.end = customEnd;
        break;
    default:
        // Stands when no session qualifies, so the range then covers just today. Tags that are not
        // known come here too, matching the name filterName gives them.
        range.start = endOfToday;
        for (const qv::Ref<QXSession>& session : m_sessions) {
            // An undated session fails this test as well, so the start date is dereferenced only
            // where there is one.
            if (dayOfSession(session) >= earliestSessionDay()) {
                range.start = *session->startDate();
                break;
            }
        }
        break;
    }
    // Both end days count, so a distance of 3653 would mean 3654 bars. The new start lies 3652
    // days before the end, which makes exactly 3653. A custom range with an invalid end or start
    // is left alone.
    if (range.start.isValid() && range.end.isValid() && dayOf(range.start).daysTo(dayOf(range.end)) >= MaximumRangeDays)
        range.start = startOfDay(dayOf(range.end).addDays(1 - MaximumRangeDays));
    return range;
}

QXSessionList QXGoalStatistics::sessionsForDate(const QDate& day) const
{
    QXSessionList found;
    for (const qv::Ref<QXSession>& session : m_sessions) {
        // No early stop here: the whole list is scanned. An invalid `day` would match the undated
        // sessions.
        if (dayOfSession(session) == day)
            found.append(session);
    }
    return found;
}

QList<QXSessionList> QXGoalStatistics::sessionsForMonth(const QDate& day) const
{
    QList<QXSessionList> days(day.daysInMonth());
    // Numbers the months in sequence, so one comparison covers the year as well: December 2024 is
    // 24300 and January 2025 is 24301.
    const int month = day.year() * 12 + day.month();
    for (const qv::Ref<QXSession>& session : m_sessions) {
        const QDate start = dayOfSession(session);
        if (!start.isValid())
            continue;
        const int sessionMonth = start.year() * 12 + start.month();
        // The ascending order means that no later session can belong to the month. Undated ones
        // were skipped above, as they say nothing about the order.
        if (month < sessionMonth)
            break;
        if (month == sessionMonth)
            days[start.day() - 1].append(session);
    }
    return days;
}

QXSessionList QXGoalStatistics::sessionsFromDate(const QDate& start, const QDate& end) const
{
    QXSessionList found;
    for (const qv::Ref<QXSession>& session : m_sessions) {
        const QDate day = dayOfSession(session);
        if (!day.isValid() || day < start)
            continue;
        // `end` itself is still included; the first session after it ends the scan.
        if (day > end)
            break;
        found.append(session);
    }
    return found;
}

QList<QColor> QXGoalStatistics::calendarColors(const QDate& day) const
{
    QList<QColor> colors;
    for (const QXSessionList& sessions : sessionsForMonth(day)) {
        qint64 words = 0;
        qint64 goal = 0;
        for (const qv::Ref<QXSession>& session : sessions) {
            words += session->wordCount();
            goal += session->wordCountGoal();
        }
        // The day's sums are ranked, not its single sessions: 300 of 500 and 300 of 100 make 600
        // of 600, the reached colour. A day without sessions has a goal of 0 and so gets no
        // colour.
        colors.append(colorForProgressValue(progressForWordCount(double(words), double(goal))));
    }
    return colors;
}

QXGoalStatistics::GraphSeries QXGoalStatistics::graphSeries(const QXSessionList& filtered, const QDate& start, const QDate& end) const
{
    GraphSeries series;
    qint64 running = 0;
    if (!filtered.isEmpty()) {
        // The first bar continues the project's count where the session before the range left it.
        const qsizetype first = m_sessions.indexOf(filtered.first());
        // An index of 0 has no session before it and -1 means not found; the count starts from 0
        // in both cases.
        if (first > 0)
            running = m_sessions[first - 1]->endWordCount();
    }
    qsizetype cursor = 0;
    for (QDate day = start; day.isValid() && day <= end; day = day.addDays(1)) {
        qint64 dayWords = 0;
        qint64 dayGoal = 0;
        // Walks `filtered` once alongside the days. Its first session must not lie before `start`,
        // since the cursor would never get past it and the bars would stay flat.
        while (cursor < filtered.size() && dayOfSession(filtered[cursor]) == day) {
            const QXSession& session = filtered[cursor];
            dayWords += session.wordCount();
            dayGoal += session.wordCountGoal();
            running += session.wordCount();
            ++cursor;
        }
        series.wordCount += dayWords;
        series.wordCountGoal += dayGoal;
        // Days without sessions repeat the last count: starting from 1000, with 200 words, none
        // and then 50, the bars are 1200, 1200 and 1250.
        series.bars.append(double(running));
        QColor color;
        if (dayWords != 0 && dayGoal != 0)
            color = colorForProgressValue(double(dayWords) / double(dayGoal));
        // Grey stands in wherever there is no rank colour: no words, no goal, or a negative day
        // such as -100 of 500. The list thus keeps one valid colour for each bar.
        series.colors.append(color.isValid() ? color : QXGoalColors::lightGrayColor());
    }
    return series;
}

QXGoalStatistics::Summary QXGoalStatistics::summary(const QXSessionList& filtered)
{
    Summary summary;
    QDate previous;
    qint64 dayTotal = 0;
    for (const qv::Ref<QXSession>& session : filtered) {
        const QDate day = dayOfSession(session);
        // Sessions of the same day must be neighbours for this to count the day once. Two on one
        // day with 300 and 400 words give one writing day and a bestDay of 700.
        if (!previous.isValid() || day != previous) {
            ++summary.writingDays;
            dayTotal = 0;
        }
        summary.wordCount += session->wordCount();
        summary.wordCountGoal += session->wordCountGoal();
        dayTotal += session->wordCount();
        summary.bestDay = std::max(summary.bestDay, dayTotal);
        if (session->wordCount() > session->wordCountGoal())
            ++summary.goalsMet;
        previous = day;
    }
    // Divides by days with sessions, not calendar days: 1500 words on 3 days of a month give 500.
    // An empty selection gives 0.
    summary.averageDay = summary.writingDays > 0 ? double(summary.wordCount) / double(summary.writingDays) : 0;
    return summary;
}

QString QXGoalStatistics::dayLabel(const QDate& day, const QDate& today, const QLocale& locale)
{
    if (day == today)
        return qv::localizedString(QStringLiteral("Today"));
    if (day == today.addDays(-1))
        return qv::localizedString(QStringLiteral("Yesterday"));
    // `locale` shapes just this date; the two words above come from the application's own
    // localisation.
    return locale.toString(day, mediumDateFormat(locale));
}
