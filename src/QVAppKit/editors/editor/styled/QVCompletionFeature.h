#pragma once

// Completion while typing a screenplay: which paragraphs complete, which list applies at the insertion
// point, the short pause before the text view's completion list opens, and the lists learning finished
// scene headings and character cues.
//
// A keystroke that a candidate can continue starts a 0.25-second timer; when it fires, the text view's
// completion list opens with the candidates of the paragraph's style that begin with the word being typed.
// Any other edit, and any selection change away from the keystroke's insertion point, stops it.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorEvents.h"

#include "platform/foundation/Object.h"

#include <QPointer>

#include <memory>

class QTimer;
class QVCompletionController;

class QVCompletionFeature final : public QVEditChecking, public QVSelectionFollowing, public QVStyledEditorEvents {
public:
    static constexpr int CompletionDelayMilliseconds = 250;

    explicit QVCompletionFeature(QVEditorContext& editor);
    ~QVCompletionFeature() override;

    // The lists (the text's "QVTextCompletions" document attribute).
    QVCompletionController& completionController() const { return *m_lists; }
    void setCompletionController(qv::Ref<QVCompletionController> lists);

    // Scene headings: "Scene_20_Heading" or pagination Scene Heading; character cues: "Character" or
    // pagination Character.
    static bool isSceneHeadingStyle(const QVStyle& style);
    static bool isCharacterStyle(const QVStyle& style);
    // The candidates at `range` in a paragraph of `style`: in a scene heading the times after "- ", the
    // locations after ". ", else the scene intros and locations; in a character cue the characters and
    // extensions; none (nullopt) where a switched-off list applies; empty for other styles.
    std::optional<QStringList> completionCandidatesForStyle(const QVStyle& style, qv::Range range) const;
    // The word being typed at `index`: from after the last whitespace before it (or the text's start).
    qv::Range rangeOfWordBeingTypedAtIndex(qint64 index) const;
    // True for a one-character insertion into the controller's text, outside a completion, whose word
    // (with the character) begins a candidate of the typing attributes' style, ignoring case.
    bool shouldStartTimer(qv::TextView& view, qv::Range range, const QString& string) const;

    // Starts (restarts) the timer for `view`'s completion list; nothing while a completion is inserted.
    void startCompletionTimer(qv::TextView* view = nullptr);
    void stopCompletionTimer();
    bool isCompletionTimerPending() const;
    // The timer fired: opens the completion list of the view that started it (else the first text view).
    void doCompletion();
    bool isCompleting() const { return m_isCompleting; }
    void setIsCompleting(bool completing) { m_isCompleting = completing; }
    // Where the keystroke that started the timer leaves the insertion point; NotFound without one.
    qint64 nextInsertionIndex() const { return m_nextInsertionIndex; }
    // Shows the lists' editing sheet on the editor's window.
    void editCompletions();

    // The text view's completion list.
    QStringList completions(qv::TextView& view, const QStringList& words, qv::Range range) const;
    std::optional<qv::Range> rangeForUserCompletion(QXRolloverTextView& view) const;

    void textChangeDecided(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements, bool allowed) override;
    QList<qv::Range> willChangeSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed) override;
    void paragraphDidEnd(QVStyle& style, qv::Range range) override;

private:
    struct TimerDeleter {
        void operator()(QTimer* timer) const;
    };
    QVEditorContext& m_editor;
    qv::Ref<QVCompletionController> m_lists;
    std::unique_ptr<QTimer, TimerDeleter> m_timer;
    QPointer<qv::TextView> m_view;
    bool m_isCompleting { false };
    qint64 m_nextInsertionIndex { qv::NotFound };
};
