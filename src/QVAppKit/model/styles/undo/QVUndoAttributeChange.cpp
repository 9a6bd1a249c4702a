/*
 * Takes the snapshot on which a style undo rests and offers the steps from which subclasses build
 * their `undo` and `redo`. The constructor copies the runs and typing attributes before the
 * subclass changes anything; the forward change then adjusts the typing style, and the way back
 * restores both copies. Steps that need the view or the undo manager check first whether it still
 * exists.
 */
#include "QVAppKit/model/styles/undo/QVUndoAttributeChange.h"

#include "QVAppKit/model/textruns/QVAttributeRun.h"
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

QVUndoAttributeChange::QVUndoAttributeChange(qv::Range range, qv::TextView& textView, qv::UndoManager& undoManager)
    : m_range(range)
    , m_textStorage(*textView.textStorage())
    , m_textView(&textView)
    , m_undoManager(&undoManager)
    , m_typingAttributes(textView.typingAttributes())
{
    // Done in the body, not the initializer list: `m_attributeRuns` is declared before
    // `m_textStorage`, so the storage would not be set yet.
    m_attributeRuns = collectAttributeRuns();
}

QVUndoAttributeChange::~QVUndoAttributeChange() = default;

QList<qv::Ref<QVAttributeRun>> QVUndoAttributeChange::collectAttributeRuns() const
{
    // Cuts the range to the text: {4, 10} in a text of 8 becomes {4, 4}, while a start of 9 gives
    // a negative length and so no runs.
    const qv::Range range { m_range.location, std::min(m_range.end(), m_textStorage->length()) - m_range.location };
    if (range.location < 0 || range.length <= 0)
        return {};
    return QVAppKitExtensions::attributeRunsInRange(*m_textStorage, range);
}

// Sets whole dictionaries, so attributes added since the snapshot disappear as well.
void QVUndoAttributeChange::restoreAttributeRuns()
{
    qv::TextStorage& storage = *m_textStorage;
    storage.beginEditing();
    for (const qv::Ref<QVAttributeRun>& run : m_attributeRuns) {
        const qv::Range range = run->range().clippedToLength(storage.length());
        if (range.length > 0)
            storage.setAttributes(run->object().toDictionary(), range);
    }
    storage.endEditing();
    textDidChange();
}

// Compares by identity: an equal copy of the gone style does not count. The new attributes start
// from the snapshot, not from what the view holds now.
void QVUndoAttributeChange::keepTypingStyle(const QVStyle& goneStyle, const QVStyle& replacement)
{
    qv::TextView* view = m_textView.data();
    if (!view || view->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>() != &goneStyle)
        return;
    qv::ValueDictionary attributes = m_typingAttributes;
    replacement.applyToAttributes(attributes);
    view->setTypingAttributes(attributes);
}

void QVUndoAttributeChange::restoreTypingAttributes()
{
    if (qv::TextView* view = m_textView.data())
        view->setTypingAttributes(m_typingAttributes);
}

void QVUndoAttributeChange::textDidChange()
{
    if (qv::TextView* view = m_textView.data())
        view->didChangeText();
}

void QVUndoAttributeChange::nameAction(const QString& name)
{
    if (qv::UndoManager* undo = m_undoManager.get())
        undo->setActionName(qv::localizedString(name));
}

void QVUndoAttributeChange::registerUndo(std::function<void()> action)
{
    if (qv::UndoManager* undo = m_undoManager.get())
        undo->registerUndo(this, std::move(action));
}
