/*
 * Implements the four-string attribute record (comparison, hashing, archiving, a printable form)
 * and the list helpers that carry records into and out of property values. Equality, hash and
 * archive cover the same four strings, so a field added to one belongs in the others too. Look-up
 * by name is looser: it compares local name and namespace and ignores the prefix.
 */
#include "QVAppKit/model/nativeformat/QVAttribute.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QHash>

static const qv::ClassRegistration<QVAttribute> QVAttributeRegistration(QStringLiteral("QVAttribute"));

QVAttribute::QVAttribute(QString localName, QString prefix, QString namespaceURI, QString value)
    : m_localName(std::move(localName))
    , m_prefix(std::move(prefix))
    , m_namespaceURI(std::move(namespaceURI))
    , m_value(std::move(value))
{
}

QString QVAttribute::qualifiedName() const
{
    return m_prefix.isEmpty() ? m_localName : m_prefix + u':' + m_localName;
}

bool QVAttribute::isEqual(const qv::Object& other) const
{
    // An object of another class casts to null and is unequal. The prefix counts here, so two
    // records that isNamed matches alike can still differ.
    auto* attribute = dynamic_cast<const QVAttribute*>(&other);
    return attribute && attribute->m_localName == m_localName && attribute->m_prefix == m_prefix
        && attribute->m_namespaceURI == m_namespaceURI && attribute->m_value == m_value;
}

size_t QVAttribute::hash() const
{
    return qHashMulti(0, m_localName, m_prefix, m_namespaceURI, m_value);
}

void QVAttribute::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    // The keys must stay the same as those in initWithCoder, or a field is not found again on
    // reading.
    coder.encodeString(m_localName, QStringLiteral("localName"));
    coder.encodeString(m_prefix, QStringLiteral("prefix"));
    coder.encodeString(m_namespaceURI, QStringLiteral("namespaceURI"));
    coder.encodeString(m_value, QStringLiteral("value"));
}

void QVAttribute::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_localName = coder.decodeStringForKey(QStringLiteral("localName"));
    m_prefix = coder.decodeStringForKey(QStringLiteral("prefix"));
    m_namespaceURI = coder.decodeStringForKey(QStringLiteral("namespaceURI"));
    m_value = coder.decodeStringForKey(QStringLiteral("value"));
}

QString QVAttribute::description() const
{
    // Both arguments go into one arg() call, so a "%1" or "%2" inside the name or value is not
    // taken for a placeholder.
    return QStringLiteral("%1=\"%2\"").arg(qualifiedName(), m_value);
}

namespace QVAttributes {

qv::Value toValue(const QVAttributeList& list)
{
    qv::ValueArray array;
    array.reserve(list.size());
    for (const qv::Ref<QVAttribute>& attribute : list)
        array.append(attribute);
    return array;
}

QVAttributeList fromValue(const qv::Value& value)
{
    QVAttributeList list;
    for (const qv::Value& element : value.toArray()) {
        if (auto* attribute = element.object<QVAttribute>())
            list.append(*attribute);
    }
    return list;
}

QString valueFor(const QVAttributeList& list, const QString& localName, const QString& namespaceURI)
{
    for (const qv::Ref<QVAttribute>& attribute : list) {
        if (attribute->isNamed(localName, namespaceURI))
            return attribute->value();
    }
    return {};
}

} // namespace QVAttributes

qv::Ref<QVAttribute> ODFFOAttribute(const QString& localName, const QString& value)
{
    return QVAttribute::create(localName, ODFOPrefix, ODFONamespace, value);
}
