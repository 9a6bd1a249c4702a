#pragma once

// What a text storage needs of the layout managers attached to it: to be told of every processed edit.
// The layout engine (platform/layout) derives its layout manager from this.
//
// A text storage owns its layout managers; a layout manager points back at its storage without owning
// it, and the storage clears that pointer when it lets the layout manager go or dies.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace qv {

class TextStorage;

class AbstractLayoutManager : public Object {
public:
    TextStorage* textStorage() const { return m_textStorage; }
    // Called by the storage when the layout manager is added to it or removed from it.
    virtual void setTextStorage(TextStorage* storage) { m_textStorage = storage; }

    // An edit was processed: `editedMask` (1 attributes, 2 characters), the edited range in the text as
    // it is now, the change in length, and the range whose layout is no longer valid (the edited range
    // widened to whole paragraphs).
    virtual void processEditingForTextStorage(TextStorage& storage, quint64 editedMask, Range newCharRange, qint64 changeInLength,
        Range invalidatedCharRange)
        = 0;

    QString className() const override { return QStringLiteral("AbstractLayoutManager"); }

private:
    TextStorage* m_textStorage { nullptr };
};

} // namespace qv
