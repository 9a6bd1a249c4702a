#pragma once

// A bag of ODF attributes for a list level. The ODF list-level mapping reads and writes the dictionary
// directly (keeping what it does not map under "unrecognized", so it is written back unchanged).

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class QVStyleProperties : public qv::Object {
public:
    qv::ValueDictionary& properties() { return m_properties; }
    const qv::ValueDictionary& properties() const { return m_properties; }

    QString className() const override { return QStringLiteral("QVStyleProperties"); }

private:
    qv::ValueDictionary m_properties;
};

class QVListLevelProperties : public QVStyleProperties {
public:
    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }

    QString className() const override { return QStringLiteral("QVListLevelProperties"); }

private:
    QString m_displayName;
};
