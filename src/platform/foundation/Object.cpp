#include "platform/foundation/Object.h"

#include <typeinfo>

namespace qv {

Object::~Object()
{
    if (m_weakLink) {
        m_weakLink->object = nullptr;
        m_weakLink->deref();
    }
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

bool objectsEqual(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->isEqual(*b);
}

} // namespace qv
