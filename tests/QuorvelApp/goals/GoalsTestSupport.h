#pragma once

// Writing sessions for the goal tests: a generated year of daily sessions, made the way the document
// keeps them (oldest first, each day's end count the next day's start count).

#include "QuorvelApp/model/goals/QXGoalStatistics.h"

#include <QDate>
#include <QDateTime>

namespace goalstest {

inline qv::Ref<QXSession> session(const QDateTime& start, qint64 startCount, qint64 words, qint64 goal)
{
    qv::Ref<QXSession> made = qv::make<QXSession>();
    made->setStartDate(start);
    made->setStartWordCount(startCount);
    made->setEndWordCount(startCount + words);
    made->setWordCountGoal(goal);
    return made;
}

// The words of a day of the generated year: a spread from -50 to 849, so some days fall short, some
// pass the goal and a few delete more than they write.
inline qint64 wordsOfDay(int index)
{
    return qint64((index * 37) % 900) - 50;
}

// Every day of the year from `first` on, at 09:00, except every seventh day (no writing); a second
// session at 20:00 on the 10th of each month; goal 500, except 0 on the 1st of each month.
inline QXSessionList generatedYear(const QDate& first, int days = 365)
{
    QXSessionList sessions;
    qint64 count = 1000;
    for (int i = 0; i < days; ++i) {
        if (i % 7 == 6)
            continue;
        const QDate day = first.addDays(i);
        const qint64 goal = day.day() == 1 ? 0 : 500;
        sessions.append(session(QDateTime(day, QTime(9, 0)), count, wordsOfDay(i), goal));
        count += wordsOfDay(i);
        if (day.day() == 10) {
            sessions.append(session(QDateTime(day, QTime(20, 0)), count, 100, goal));
            count += 100;
        }
    }
    return sessions;
}

} // namespace goalstest
