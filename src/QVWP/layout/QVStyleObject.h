#pragma once

// The small named record that page layouts, header and footer boxes and master pages share: an internal
// (ODF) name, a display name and a dictionary of extra properties. Absent names are null strings.
//
// Archived under "_name", "_displayName" and "_properties".
//
// Key-value coding and observing: "name", "displayName" (which follows "name" while no display name of its
// own is set) and "properties"; each setter notifies its key.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <optional>

class QVStyleObject : public qv::Object, public qv::Coding {
public:
    // The keys of its key table; setters notify and callers observe them by these names.
    struct Key {
        static inline const QString name = QStringLiteral("name");
        static inline const QString displayName = QStringLiteral("displayName");
        static inline const QString properties = QStringLiteral("properties");
    };

    const QString& name() const { return m_name; }
    void setName(const QString& name)
    {
        changeValueForKey(Key::name, [&] { m_name = name; });
    }
    // The display name when one is set, else the internal name.
    QString displayName() const { return m_displayName.isNull() ? m_name : m_displayName; }
    void setDisplayName(const QString& displayName)
    {
        changeValueForKey(Key::displayName, [&] { m_displayName = displayName; });
    }

    // The extra properties; absent until someone sets a dictionary (nothing here makes one).
    const std::optional<qv::ValueDictionary>& properties() const { return m_properties; }
    void setProperties(std::optional<qv::ValueDictionary> properties)
    {
        changeValueForKey(Key::properties, [&] { m_properties = std::move(properties); });
    }
    // Both do nothing while there is no properties dictionary.
    void setProperty(const qv::Value& value, const QString& key);
    void removePropertyForKey(const QString& key);

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    const qv::KeyTable& keyTable() const override;

    QString className() const override { return QStringLiteral("QVStyleObject"); }

private:
    QString m_name;
    QString m_displayName;
    std::optional<qv::ValueDictionary> m_properties;
};
