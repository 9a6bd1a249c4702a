#pragma once

// What the objects that ride in text (spans, sheet objects, markers) ask of the text view that shows
// them. The rich text view of the interface implements it; tests use a small view over a storage.
//
// The change protocol: before the view changes its text on the user's behalf it asks
// `shouldChangeTextInRange` (the affected range and the replacement, none for a change of attributes
// only); after changing it, it calls `didChangeText`. Objects that rewrite their own run follow the same
// protocol, so that undo, spans and the delegate see their changes like the user's.

#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Value.h"
#include "platform/text/TextStorage.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QVTextViewInterface {
public:
    virtual ~QVTextViewInterface() = default;

    // The text shown; null when the view has none.
    virtual qv::TextStorage* textStorage() const = 0;

    virtual bool shouldChangeTextInRange(qv::Range range, const std::optional<QString>& replacement) = 0;
    virtual void didChangeText() = 0;

    // The range the user may change for the current selection; (NotFound, 0) when none may be changed.
    virtual qv::Range rangeForUserTextChange() const = 0;

    virtual QList<qv::Range> selectedRanges() const = 0;
    virtual void setSelectedRange(qv::Range range) = 0;

    virtual qv::ValueDictionary typingAttributes() const = 0;
    virtual void setTypingAttributes(const qv::ValueDictionary& attributes) = 0;

    // The undo manager the view registers its changes with; none when the view keeps no undo.
    virtual qv::UndoManager* undoManager() const = 0;
    // True while that undo manager undoes (redoes) a group.
    bool isUndoing() const
    {
        qv::UndoManager* manager = undoManager();
        return manager && manager->isUndoing();
    }
    bool isRedoing() const
    {
        qv::UndoManager* manager = undoManager();
        return manager && manager->isRedoing();
    }

    // Display-only attributes in the view's layout manager; nothing happens without one.
    virtual void addTemporaryAttribute(const QString& name, const qv::Value& value, qv::Range range) = 0;
    virtual void removeTemporaryAttribute(const QString& name, qv::Range range) = 0;

    // The bounding rectangle of the glyphs of `range` in the text container's coordinates; nothing when
    // the view has no layout manager.
    virtual std::optional<QRectF> boundingRectForCharacterRange(qv::Range range) const = 0;
    // Where the text container's origin lies in the view.
    virtual QPointF textContainerOrigin() const = 0;

    // The glyph rectangle of `range` in the view's coordinates (a zero rectangle at the container origin
    // without a layout manager).
    QRectF viewRectForCharacterRange(qv::Range range) const
    {
        return boundingRectForCharacterRange(range).value_or(QRectF()).translated(textContainerOrigin());
    }
};
