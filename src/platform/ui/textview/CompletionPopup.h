#pragma once

// The completion list of a text view: a small list under the insertion point with the words that
// complete the partial word before it. It never takes the keyboard: the view keeps typing into the
// text (the list follows the partial word as it grows) and hands it the keys that choose (Up, Down,
// Return, Tab, Escape). A click on a word chooses it.

#include "platform/foundation/Range.h"

#include <QFrame>
#include <QStringList>

class QListWidget;

namespace qv {

class TextView;

// The movement that ended a completion, as told to `TextView::insertCompletion`.
namespace TextMovement {
inline constexpr int Other = 0;
inline constexpr int Return = 16;
inline constexpr int Tab = 17;
inline constexpr int Backtab = 18;
inline constexpr int Right = 20;
inline constexpr int Cancel = 23;
}

class CompletionPopup : public QFrame {
public:
    explicit CompletionPopup(TextView& view);

    // Shows the completions of the view's partial word; false (and hidden) when there are none.
    bool showCompletions();
    QStringList words() const { return m_words; }
    Range partialWordRange() const { return m_range; }
    QString currentWord() const;
    // A key the list takes while shown: true when it was used.
    bool handleKey(int key);
    // Ends the completion with the chosen word (or none, on Cancel).
    void finish(int movement);

private:
    TextView& m_view;
    QListWidget* m_list;
    QStringList m_words;
    Range m_range { 0, 0 };
};

} // namespace qv
