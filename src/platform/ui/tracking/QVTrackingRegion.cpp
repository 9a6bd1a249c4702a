/*
 * Stores the rectangle, weakly held owner and user information; tag stays 0 and assumeInside false
 * until set.
 */
#include "platform/ui/tracking/QVTrackingRegion.h"

QVTrackingRegion::QVTrackingRegion(const QRectF& rect, QObject* owner, qv::ValueDictionary userInfo)
    : m_owner(owner), m_userInfo(std::move(userInfo)), m_rect(rect)
{
}
