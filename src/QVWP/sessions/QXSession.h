#pragma once

// One stretch of writing: when it started, how long it ran, the project's word count at its start and at
// its last update, and the goal set for it. Sessions are stored in the project's statistics as their
// dictionary form:
//
//   "startDate"       "yyyy-MM-dd HH:mm:ss ZZZ" (en_US_POSIX, the current time zone), when present
//   "elapsedTime"     seconds as a decimal number, when above 0
//   "startWordCount"  unsigned decimal, when above 0
//   "endWordCount"    unsigned decimal, when above 0
//   "wordCountGoal"   unsigned decimal, when not 0
//
// Every value is written as a string; strings and numbers are both read. Older files carry the start
// date under "stateDate", which is read when "startDate" is absent. The running state and the timer are
// never stored.
//
// A running session times itself with a repeating one-second timer (tolerance 0.1 s). The timer does not
// keep the session alive: it fires into a QXWeakTimerTarget, and the first firing after the session is
// gone invalidates it.

#include "QVWP/sessions/ScheduledTimer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QXSession : public qv::Object {
public:
    // Key paths whose change changes `key` ("wordCount" follows both counts).
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    // A session read from the dictionary form.
    static qv::Ref<QXSession> sessionWithDictionary(const qv::ValueDictionary& dictionary);

    // A session that starts now; everything else 0, not running.
    QXSession();
    ~QXSession() override;

    // A new session with this one's start date, elapsed time and counts, running (with a timer of its
    // own) when this one runs. The goal is not copied.
    qv::Ref<QXSession> copy() const;

    qint64 wordCountGoal() const { return m_wordCountGoal; }
    void setWordCountGoal(qint64 goal) { m_wordCountGoal = goal; }

    // The dictionary form, built afresh at each call.
    qv::ValueDictionary dictionaryRepresentation() const;
    // Stores a dictionary; it is kept as given and not read back by dictionaryRepresentation().
    void setDictionaryRepresentation(qv::ValueDictionary dictionary) { m_storedDictionary = std::move(dictionary); }

    // Words written in the session; negative when text was deleted.
    qint64 wordCount() const { return m_endWordCount - m_startWordCount; }
    bool goalReached() const { return m_wordCountGoal >= 1 && wordCount() >= m_wordCountGoal; }

    bool sessionIsRunning() const { return m_sessionIsRunning; }
    // Running makes the timer (once); stopping invalidates and drops it.
    void setSessionIsRunning(bool running);
    // One firing of the timer: one more second of elapsed time.
    void tick(qv::ScheduledTimer& timer);

    const std::optional<QDateTime>& startDate() const { return m_startDate; }
    void setStartDate(std::optional<QDateTime> date) { m_startDate = std::move(date); }
    double elapsedTime() const { return m_elapsedTime; }
    void setElapsedTime(double seconds) { m_elapsedTime = seconds; }
    qint64 startWordCount() const { return m_startWordCount; }
    void setStartWordCount(qint64 count) { m_startWordCount = count; }
    qint64 endWordCount() const { return m_endWordCount; }
    void setEndWordCount(qint64 count) { m_endWordCount = count; }

    qv::RefPtr<qv::ScheduledTimer> timer() const { return m_timer; }
    void setTimer(qv::RefPtr<qv::ScheduledTimer> timer) { m_timer = std::move(timer); }

    // "<address>: startDate:<date> elapsedTime:<seconds> startCount:<n> endCount:<n> running:<0|1>"
    QString description() const override;
    QString className() const override { return QStringLiteral("QXSession"); }

private:
    bool m_sessionIsRunning { false };
    std::optional<QDateTime> m_startDate;
    double m_elapsedTime { 0 };
    qint64 m_startWordCount { 0 };
    qint64 m_endWordCount { 0 };
    qint64 m_wordCountGoal { 0 };
    qv::ValueDictionary m_storedDictionary;
    qv::RefPtr<qv::ScheduledTimer> m_timer;
};
