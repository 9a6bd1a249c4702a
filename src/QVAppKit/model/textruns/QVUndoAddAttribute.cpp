/*
 * Applies one attribute to a range of text and lets that change be reversed and repeated. The old
 * attribute runs are gathered once, at construction; redo and undo then each register the other
 * with the undo manager before touching the text, and tell the text view at the end. The layout
 * manager must not be null, since both the text and the view are reached through it.
 */
#include "QVAppKit/model/textruns/QVUndoAddAttribute.h"

#include "QVAppKit/model/textruns/QVAttributeRun.h"
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

QVUndoAddAttribute::QVUndoAddAttribute(const QString& attributeName, const qv::Value& attributeValue, qv::Range range,
    const qv::Ref<qv::LayoutManager>& layoutManager, qv::UndoManager& undoManager)
    : m_range(range)
    , m_attributeName(attributeName)
    , m_attributeValue(attributeValue)
    , m_layoutManager(layoutManager)
    , m_undoManager(&undoManager)
{
    // Done in the body because m_styleRuns is declared before m_layoutManager: in the initialiser
    // list it would read a member not yet constructed. The runs must be taken before the first
    // redo, or undo would put back the new value.
    m_styleRuns = collectStyleRuns();
}

QVUndoAddAttribute::~QVUndoAddAttribute() = default;

qv::TextStorage* QVUndoAddAttribute::textStorage() const { return m_layoutManager->textStorage(); }

QList<qv::Ref<QVAttributeRun>> QVUndoAddAttribute::collectStyleRuns() const
{
    qv::TextStorage* storage = textStorage();
    if (!storage)
        return {};
    return QVAppKitExtensions::attributeRunsInRange(*storage, m_range);
}

void QVUndoAddAttribute::tellTextView()
{
    const auto& containers = m_layoutManager->textContainers();
    if (containers.isEmpty())
        return;
    // Only the first container's view is told; the cast gives null for a missing view or one of
    // another class.
    if (auto* view = dynamic_cast<qv::TextView*>(containers.first()->textView()))
        view->didChangeText();
}

void QVUndoAddAttribute::redo()
{
    // The closure holds this counted reference, so the registered action cannot outlive the record
    // it calls.
    qv::Ref<QVUndoAddAttribute> self(*this);
    if (qv::UndoManager* undo = m_undoManager.get())
        undo->registerUndo(this, [self] { self->undo(); });
    qv::TextStorage* storage = textStorage();
    // The text may have shrunk since the record was made (changes outside undo): only what is left of the
    // range is touched.
    const qv::Range range = storage ? m_range.clippedToLength(storage->length()) : qv::Range();
    if (storage && range.length > 0)
        storage->addAttribute(m_attributeName, m_attributeValue, range);
    tellTextView();
}

void QVUndoAddAttribute::undo()
{
    qv::Ref<QVUndoAddAttribute> self(*this);
    if (qv::UndoManager* undo = m_undoManager.get())
        undo->registerUndo(this, [self] { self->redo(); });
    if (qv::TextStorage* storage = textStorage()) {
        storage->beginEditing();
        for (const qv::Ref<QVAttributeRun>& run : m_styleRuns) {
            const qv::Range range = run->range().clippedToLength(storage->length());
            // The recorded dictionary replaces the present one as a whole, so an attribute that
            // was absent before disappears again.
            if (range.length > 0)
                storage->setAttributes(run->object().toDictionary(), range);
        }
        storage->endEditing();
    }
    tellTextView();
}
