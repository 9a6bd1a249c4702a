#pragma once

// Titles of project items offered while the user types inside a token span (a list of linked items shown
// as comma-separated titles): the styled editor's completion timer and list, routed to the span's
// candidates, with the chosen title handed back to the span. Outside token spans the styled editor's own
// completions apply.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

#include "QVWP/textobjects/QVKVOTokenSpan.h"

class QXTextEditorContext;

class QXTokenCompletionFeature final : public QVWordCompletion {
public:
    explicit QXTokenCompletionFeature(QXTextEditorContext& editor);

    // A character typed in the editor's own text inside a token span that has titles starting with the
    // word so far: the span is being completed from then on.
    bool startsCompletion(qv::TextView& view, qv::Range range, const QString& string) override;
    // The span's titles for the word; none while no span is being completed.
    std::optional<QStringList> completions(qv::TextView& view, const QStringList& words, qv::Range range) override;
    // Right arrow keeps what was typed: the highlighted title is not taken.
    bool shouldInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) override;
    // The span shows the highlighted title, and takes the chosen one when the list closes.
    void didInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) override;

    QVKVOTokenSpan* textSpanBeingCompleted() const { return m_textSpanBeingCompleted.get(); }

private:
    QXTextEditorContext& m_text;
    qv::RefPtr<QVKVOTokenSpan> m_textSpanBeingCompleted;
};
