#pragma once

// What a writer types while the style pop-up shows: the typed characters narrow its list to the styles
// whose names begin with them, and every key held here goes into the text once it chooses no style.

#include <QString>

#include <memory>
#include <vector>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

class QVStyleCompletionTyping {
public:
    QVStyleCompletionTyping();
    ~QVStyleCompletionTyping();
    QVStyleCompletionTyping(const QVStyleCompletionTyping&) = delete;
    QVStyleCompletionTyping& operator=(const QVStyleCompletionTyping&) = delete;

    // Keeps a key press (its text, if any, joins the typed prefix) or an input method's committed text.
    void hold(const QKeyEvent& key);
    void hold(const QInputMethodEvent& commit);
    // Takes back the last key held; false when none was.
    bool takeBackLast();
    void clear();
    bool isEmpty() const { return m_held.empty(); }
    // The characters typed so far.
    const QString& prefix() const { return m_prefix; }

    // Sends the held keys, in order, to `view` as the keyboard would have, and forgets them.
    void deliverTo(QWidget& view);

private:
    void recomputePrefix();

    std::vector<std::unique_ptr<QEvent>> m_held;
    QString m_prefix;
};
