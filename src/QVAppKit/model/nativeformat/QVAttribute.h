#pragma once

// One XML attribute as read from a native text file or as to be written to one: local name, prefix,
// namespace URI and value. Ordered lists of them carry ODF property sets between the style model and
// the reader and writer; a style keeps the lists it was read with in its property dictionary, so a
// record is an object value and archives like one (copies of styles keep their kept attributes).

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

class QVAttribute : public qv::Object, public qv::Coding {
public:
    QVAttribute() = default;
    QVAttribute(QString localName, QString prefix, QString namespaceURI, QString value);
    static qv::Ref<QVAttribute> create(QString localName, QString prefix, QString namespaceURI, QString value)
    {
        return qv::make<QVAttribute>(std::move(localName), std::move(prefix), std::move(namespaceURI), std::move(value));
    }

    const QString& localName() const { return m_localName; }
    const QString& prefix() const { return m_prefix; }
    const QString& namespaceURI() const { return m_namespaceURI; }
    const QString& value() const { return m_value; }
    // "prefix:localName", or the local name alone without a prefix.
    QString qualifiedName() const;
    bool isNamed(const QString& localName, const QString& namespaceURI) const
    {
        return m_localName == localName && m_namespaceURI == namespaceURI;
    }

    bool isEqual(const qv::Object& other) const override;
    size_t hash() const override;
    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;
    QString className() const override { return QStringLiteral("QVAttribute"); }
    QString description() const override;

private:
    QString m_localName;
    QString m_prefix;
    QString m_namespaceURI;
    QString m_value;
};

// An attribute in the XSL-FO namespace ("fo:<localName>"), as the style and page-layout writers make them.
qv::Ref<QVAttribute> ODFFOAttribute(const QString& localName, const QString& value);

using QVAttributeList = QList<qv::Ref<QVAttribute>>;

namespace QVAttributes {
// A list as the array value stored in property dictionaries, and back (anything that is not a record
// is left out).
qv::Value toValue(const QVAttributeList& list);
QVAttributeList fromValue(const qv::Value& value);
// The value of the first record with that local name and namespace; null when there is none.
QString valueFor(const QVAttributeList& list, const QString& localName, const QString& namespaceURI);
}
