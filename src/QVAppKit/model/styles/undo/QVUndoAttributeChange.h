#pragma once

// The base of the undo records that change a style sheet and the paragraphs using a style in one step: a
// snapshot, taken when the record is made, of the attribute runs of a range of a text view's text and of
// the view's typing attributes, which `restoreAttributeRuns` puts back.
//
// The record keeps the text storage alive (its snapshot is of that text) and follows the view weakly:
// the view is a widget its window owns, so a record outliving it still restores the text and the style
// sheet, only the typing attributes and change notice go nowhere. The undo manager is held weakly too;
// without it the records register nothing and change the text once.
//
// Subclasses are self-re-registering undo commands: made, then sent `redo` once by their creator inside
// the undo group of the user's action; the undo manager then alternates `undo` and `redo` on the same
// record. The characters are assumed unchanged between snapshot and restore (undo steps come back in
// order); runs reaching past a shorter text are cut to it.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/Forward.h"

#include <QList>
#include <QPointer>

#include <functional>

class QVAttributeRun;
class QVStyle;

class QVUndoAttributeChange : public qv::Object {
public:
    QVUndoAttributeChange(qv::Range range, qv::TextView& textView, qv::UndoManager& undoManager);
    ~QVUndoAttributeChange() override;

    qv::TextView* textView() const { return m_textView.data(); }
    qv::TextStorage& textStorage() const { return *m_textStorage; }
    const qv::ValueDictionary& typingAttributes() const { return m_typingAttributes; }
    qv::UndoManager* undoManager() const { return m_undoManager.get(); }
    qv::Range range() const { return m_range; }
    const QList<qv::Ref<QVAttributeRun>>& attributeRuns() const { return m_attributeRuns; }

    // The attribute runs of the record's range in the text as it is now.
    [[nodiscard]] QList<qv::Ref<QVAttributeRun>> collectAttributeRuns() const;
    // Puts the snapshot back (every attribute of each run), then tells the view the text changed.
    void restoreAttributeRuns();

    QString className() const override { return QStringLiteral("QVUndoAttributeChange"); }

protected:
    // After a forward change: when the view types in `goneStyle`, it types in `replacement` from now on
    // (the snapshot's typing attributes with the replacement applied).
    void keepTypingStyle(const QVStyle& goneStyle, const QVStyle& replacement);
    // The view types with the snapshot's attributes again.
    void restoreTypingAttributes();
    void textDidChange();
    // Names the undo group; after a registration, which opens the event's group when none is open.
    void nameAction(const QString& name);
    void registerUndo(std::function<void()> action);

private:
    qv::Range m_range;
    QList<qv::Ref<QVAttributeRun>> m_attributeRuns;
    qv::Ref<qv::TextStorage> m_textStorage;
    QPointer<qv::TextView> m_textView;
    qv::WeakPtr<qv::UndoManager> m_undoManager;
    qv::ValueDictionary m_typingAttributes;
};
