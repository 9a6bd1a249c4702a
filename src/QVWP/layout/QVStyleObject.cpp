#include "QVWP/layout/QVStyleObject.h"

#include "QVWP/layout/QVCodingSupport.h"

static qv::ClassRegistration<QVStyleObject> registration(QStringLiteral("QVStyleObject"));

void QVStyleObject::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_name, QStringLiteral("_name"));
    QVCoding::encodeOptionalString(coder, m_displayName, QStringLiteral("_displayName"));
    QVCoding::encodeOptionalDictionary(coder, m_properties, QStringLiteral("_properties"));
}

void QVStyleObject::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_name = QVCoding::decodeOptionalString(coder, QStringLiteral("_name"));
    m_displayName = QVCoding::decodeOptionalString(coder, QStringLiteral("_displayName"));
    m_properties = QVCoding::decodeOptionalDictionary(coder, QStringLiteral("_properties"));
}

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
