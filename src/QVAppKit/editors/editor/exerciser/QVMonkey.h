#pragma once

// The random editing exerciser: once started on a text view it performs a random editing action on it
// every quarter of a second, chosen by weight from its action table, until it is stopped, and logs what
// it does. Nothing in the program starts it; developers and the randomized tests do.
//
// - The default table: Insert Newline 1, Insert Character 3, Delete 1, Select Text 1, Undo 1, Redo 1,
//   Promote Selection 1, Demote Selection 1 (the last two do nothing). "insertTab" and "editToken" are
//   further actions a table may name.
// - Random numbers are 31-bit values of a seeded generator; the same seed gives the same run.
// - `monkeyDo` performs one step and, while the exerciser runs, schedules the next; a step without a view
//   (or after the view is gone) does nothing.
//
// Main thread only.

#include "platform/foundation/Object.h"
#include "platform/ui/timers/Timer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <random>

namespace qv {
class TextView;
}

class QVMonkey {
public:
    struct Action {
        QString name;
        QString selector;
        float weight { 0 };
    };
    using Logger = std::function<void(const QString&)>;

    // The exerciser of the process, made on first use (seeded from the system's random source).
    static QVMonkey& sharedInstance();

    explicit QVMonkey(quint32 seed);
    ~QVMonkey();
    QVMonkey(const QVMonkey&) = delete;
    QVMonkey& operator=(const QVMonkey&) = delete;

    // Starts on the view when stopped (count back to 0, the first step at once), stops when running (the
    // step already scheduled still runs). A styled editor's style picker is turned off.
    void monkeyWithTextView(qv::TextView* view);
    // The view the steps edit, without starting or stopping anything.
    void setTextView(qv::TextView* view);
    qv::TextView* textView() const;
    bool isRunning() const { return m_running; }
    quint32 count() const { return m_count; }

    // One step: an action chosen by weight, performed; the next scheduled while running. Answers the
    // name of the action performed (empty when the table is empty).
    QString monkeyDo();
    // Performs the action of that selector; false for a selector the exerciser does not know.
    bool performSelector(const QString& selector);

    void insertNewline();
    void insertCharacter();
    void performDelete();
    void selectText();
    void performUndo();
    void performRedo();
    void promoteSelection() { }
    void demoteSelection() { }
    void insertTab();
    // Selects a random attachment (a token, an icon) and types over it or deletes it.
    void editToken();

    const QList<Action>& actions() const { return m_actions; }
    void setActions(const QList<Action>& actions);
    float totalWeight() const { return m_totalWeight; }
    static QList<Action> defaultActions();

    // The characters typed: the alphanumeric characters of Latin-1, ascending.
    static const QString& alphabet();
    QChar randomChar();
    QString randomString() { return QString(randomChar()); }
    // The next value of the generator, 0 ... 2^31 - 1.
    quint32 random();
    void seed(quint32 seed) { m_random.seed(seed); }

    // Where the log lines go (the debug log unless set).
    void setLogger(Logger logger) { m_log = std::move(logger); }

private:
    void log(const QString& line) const;
    void scheduleNextStep();

    QPointer<qv::TextView> m_textView;
    QList<Action> m_actions;
    float m_totalWeight { 0 };
    quint32 m_count { 0 };
    bool m_running { false };
    std::mt19937 m_random;
    Logger m_log;
    qv::WeakPtr<qv::Timer> m_step;
};
