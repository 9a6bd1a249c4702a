#pragma once

// One mouse-tracking rectangle of the rollover text view: the rectangle (in the view's coordinates), the
// object that reacts to the mouse, the characters it stands for and the tag the view gave it.

#include "QVWP/textobjects/QXRollover.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QRectF>

class QVRolloverRect : public qv::Object {
public:
    // `object` must adopt QXRollover; the tag stays 0 until the view sets it.
    QVRolloverRect(QRectF rect, const qv::Ref<qv::Object>& object, qv::Range range)
        : m_rect(rect), m_range(range), m_object(object)
    {
    }
    static qv::Ref<QVRolloverRect> create(QRectF rect, const qv::Ref<qv::Object>& object, qv::Range range)
    {
        return qv::make<QVRolloverRect>(rect, object, range);
    }

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    QRectF rect() const { return m_rect; }
    void setRect(QRectF rect) { m_rect = rect; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    const qv::Ref<qv::Object>& object() const { return m_object; }
    void setObject(const qv::Ref<qv::Object>& object) { m_object = object; }
    // The object as a rollover (null when it adopts none).
    QXRollover* rollover() const { return dynamic_cast<QXRollover*>(m_object.ptr()); }

    // Whether the view last saw the pointer inside (a new rectangle assumes it is).
    bool isPointerInside() const { return m_pointerInside; }
    void setPointerInside(bool inside) { m_pointerInside = inside; }

    QString className() const override { return QStringLiteral("QVRolloverRect"); }

private:
    qint64 m_tag { 0 };
    QRectF m_rect;
    qv::Range m_range;
    qv::Ref<qv::Object> m_object;
    bool m_pointerInside { true };
};
