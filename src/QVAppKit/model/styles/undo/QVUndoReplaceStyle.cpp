/*
 * Swaps one style for another in sheet and text, and back. `redo` converts the paragraphs and
 * exchanges the style in the sheet; `undo` exchanges it back but takes the text from the snapshot.
 * Each registers the other before it changes anything.
 */
#include "QVAppKit/model/styles/undo/QVUndoReplaceStyle.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

namespace {

const QString StyleChangeActionName = QStringLiteral("Style Change");

qv::Range wholeText(qv::TextView& view) { return { 0, view.textStorage()->length() }; }

} // namespace

QVUndoReplaceStyle::QVUndoReplaceStyle(const qv::Ref<QVStyle>& originalStyle, const qv::Ref<QVStyle>& newStyle, qv::TextView& textView,
    const qv::Ref<QVStylesheet>& stylesheet, qv::UndoManager& undoManager)
    : QVUndoAttributeChange(wholeText(textView), textView, undoManager)
    , m_originalStyle(originalStyle)
    , m_replacementStyle(newStyle)
    , m_stylesheet(stylesheet)
{
}

QVUndoReplaceStyle::~QVUndoReplaceStyle() = default;

void QVUndoReplaceStyle::redo()
{
    qv::Ref<QVUndoReplaceStyle> self(*this);
    registerUndo([self] { self->undo(); });
    nameAction(StyleChangeActionName);
    QVWPAdditions::convertTextWithStyle(textStorage(), *m_originalStyle, *m_replacementStyle);
    m_stylesheet->replaceStyle(m_originalStyle, m_replacementStyle);
    keepTypingStyle(*m_originalStyle, *m_replacementStyle);
    textDidChange();
}

void QVUndoReplaceStyle::undo()
{
    qv::Ref<QVUndoReplaceStyle> self(*this);
    registerUndo([self] { self->redo(); });
    nameAction(StyleChangeActionName);
    // The text is not converted backwards: paragraphs that already used the replacement before the
    // change could not be told from converted ones.
    m_stylesheet->replaceStyle(m_replacementStyle, m_originalStyle);
    restoreAttributeRuns();
    restoreTypingAttributes();
    textDidChange();
}
