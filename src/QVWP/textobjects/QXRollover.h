#pragma once

// Mouse tracking of a stretch of text: the rich text view tells an object that rides in its text when the
// mouse enters and leaves the object's characters, and asks where they lie.

#include "platform/foundation/Range.h"

#include <QRectF>

class QEvent;
class QVTextViewInterface;

class QXRollover {
public:
    virtual ~QXRollover() = default;
    virtual void mouseEntered(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) = 0;
    virtual void mouseExited(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) = 0;
    virtual void clearTrackingEffectsForCharacterRange(qv::Range characterRange, QVTextViewInterface& view) = 0;
    virtual QRectF boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const = 0;
};
