#include "platform/foundation/Object.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/ObservationInfo.h"

#include <typeinfo>

namespace qv {

Object::~Object()
{
    // Observation state goes after weak pointers to this object read null, so that tearing it down
    // never reaches back into this object.
    detail::ObservationInfo* observationInfo = std::exchange(m_observationInfo, nullptr);
    if (m_weakLink) {
        m_weakLink->object = nullptr;
        std::exchange(m_weakLink, nullptr)->deref();
    }
    delete observationInfo;
}

WeakLink* Object::weakLink() const
{
    if (!m_weakLink) {
        m_weakLink = new WeakLink(const_cast<Object*>(this));
        m_weakLink->ref();
    }
    return m_weakLink;
}

QString Object::description() const
{
    return QStringLiteral("<%1: %2>").arg(className(), QString::number(reinterpret_cast<quintptr>(this), 16));
}

void failNullReference()
{
    raise(QString::fromLatin1(ExceptionName::InternalInconsistency), QStringLiteral("A null reference was taken as a non-null one"));
}

bool objectsEqual(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->isEqual(*b);
}

} // namespace qv
