/*
 * Keeps copies of key presses and input method commits in the order they came, together with the
 * text they spell, until they are dropped or replayed to a widget.
 */
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionTyping.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

QVStyleCompletionTyping::QVStyleCompletionTyping() = default;
QVStyleCompletionTyping::~QVStyleCompletionTyping() = default;

void QVStyleCompletionTyping::hold(const QKeyEvent& key)
{
    // Cloned because the event belongs to Qt's dispatch and does not outlast its handler.
    m_held.emplace_back(key.clone());
    m_prefix += key.text();
}

void QVStyleCompletionTyping::hold(const QInputMethodEvent& commit)
{
    m_held.emplace_back(commit.clone());
    m_prefix += commit.commitString();
}

bool QVStyleCompletionTyping::takeBackLast()
{
    if (m_held.empty())
        return false;
    m_held.pop_back();
    // One event can carry several characters, so the prefix is rebuilt from the remaining events,
    // not cut by one.
    recomputePrefix();
    return true;
}

void QVStyleCompletionTyping::clear()
{
    m_held.clear();
    m_prefix.clear();
}

void QVStyleCompletionTyping::recomputePrefix()
{
    m_prefix.clear();
    for (const std::unique_ptr<QEvent>& event : m_held) {
        if (event->type() == QEvent::KeyPress)
            m_prefix += static_cast<const QKeyEvent&>(*event).text();
        else
            m_prefix += static_cast<const QInputMethodEvent&>(*event).commitString();
    }
}

void QVStyleCompletionTyping::deliverTo(QWidget& view)
{
    // Taken first: what the view does with a key may open the pop-up again.
    std::vector<std::unique_ptr<QEvent>> held = std::move(m_held);
    // Drops the prefix along with the moved events, so typing into a reopened pop-up starts
    // afresh.
    clear();
    const QPointer<QWidget> alive(&view);
    for (const std::unique_ptr<QEvent>& event : held) {
        // A key may destroy the view; the remaining events are then freed unsent.
        if (!alive)
            return;
        QCoreApplication::sendEvent(alive, event.get());
    }
}
