#pragma once

// One mouse-tracking region of a view: a rectangle whose owner hears when the mouse enters and leaves
// it, with the user information handed back each time (the trackable table view keeps them).

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QPointer>
#include <QRectF>

class QObject;

class QVTrackingRegion : public qv::Object {
public:
    QVTrackingRegion() = default;
    QVTrackingRegion(const QRectF& rect, QObject* owner, qv::ValueDictionary userInfo);

    // Whether the mouse was inside when the region was made.
    bool assumeInside() const { return m_assumeInside; }
    void setAssumeInside(bool inside) { m_assumeInside = inside; }
    // Told of entries and exits; not kept alive.
    QObject* owner() const { return m_owner; }
    void setOwner(QObject* owner) { m_owner = owner; }
    const qv::ValueDictionary& userInfo() const { return m_userInfo; }
    void setUserInfo(const qv::ValueDictionary& userInfo) { m_userInfo = userInfo; }
    // The number the view gave the installed region.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF& rect) { m_rect = rect; }

    QString className() const override { return QStringLiteral("QVTrackingRegion"); }

private:
    bool m_assumeInside { false };
    QPointer<QObject> m_owner;
    qv::ValueDictionary m_userInfo;
    qint64 m_tag { 0 };
    QRectF m_rect;
};
