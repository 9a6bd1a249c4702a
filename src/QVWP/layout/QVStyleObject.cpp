#include "QVWP/layout/QVStyleObject.h"

void QVStyleObject::setProperty(const qv::Value& value, const QString& key)
{
    if (m_properties)
        m_properties->insert(key, value);
}

void QVStyleObject::removePropertyForKey(const QString& key)
{
    if (m_properties)
        m_properties->remove(key);
}
