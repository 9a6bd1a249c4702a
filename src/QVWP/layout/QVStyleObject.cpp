/*
 * Archives the names and extra properties of a style object, restores them, and publishes them to
 * key-value coding. Encoding and decoding use the same three keys, so a change to one side must be
 * matched in the other. The key table routes access by key through the ordinary getters and
 * setters, while the two property helpers edit the stored dictionary in place.
 */
#include "QVWP/layout/QVStyleObject.h"

#include "QVWP/layout/QVCodingSupport.h"

#include "platform/foundation/KeyValueCoding.h"

static const qv::ClassRegistration<QVStyleObject> QVStyleObjectRegistration(QStringLiteral("QVStyleObject"));

void QVStyleObject::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_name, QStringLiteral("_name"));
    // Writes the field, not `displayName()`: archiving its fallback would turn the internal name
    // into a display name of its own, and later renames would no longer show through.
    QVCoding::encodeOptionalString(coder, m_displayName, QStringLiteral("_displayName"));
    QVCoding::encodeOptionalDictionary(coder, m_properties, QStringLiteral("_properties"));
}

void QVStyleObject::initWithCoder(qv::KeyedUnarchiver& coder)
{
    // Assigns the fields directly, so restoring runs no setter of this class.
    m_name = QVCoding::decodeOptionalString(coder, QStringLiteral("_name"));
    m_displayName = QVCoding::decodeOptionalString(coder, QStringLiteral("_displayName"));
    m_properties = QVCoding::decodeOptionalDictionary(coder, QStringLiteral("_properties"));
}

const qv::KeyTable& QVStyleObject::keyTable() const
{
    // Built on the first call and then shared by all instances; it starts from the base table to
    // keep the inherited keys.
    static const qv::KeyTable table = qv::KeyTableBuilder<QVStyleObject>(Object::keyTable())
                                          .property(Key::name, &QVStyleObject::name, &QVStyleObject::setName)
                                          .property(Key::displayName, &QVStyleObject::displayName, &QVStyleObject::setDisplayName)
                                          .affectedBy(Key::displayName, { Key::name })
                                          .property(
                                              Key::properties,
                                              [](const QVStyleObject& object) { return object.properties() ? qv::Value(*object.properties()) : qv::Value(); },
                                              [](QVStyleObject& object, const qv::Value& value) {
                                                  // A null value makes the dictionary absent, not
                                                  // empty, after which `setProperty` has nothing to
                                                  // insert into.
                                                  object.setProperties(value.isNull() ? std::nullopt : std::optional(value.toDictionary()));
                                              })
                                          .build();
    return table;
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
