#pragma once

// A named range of a text: an identifier and the characters it covers. The native reader keeps its
// references as text markers; this plain record serves callers that only need name and range.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QString>

class QVTextReference : public qv::Object {
public:
    QVTextReference(QString identifier, qv::Range range)
        : m_identifier(std::move(identifier)), m_range(range) { }
    static qv::Ref<QVTextReference> referenceWithIdentifier(const QString& identifier, qv::Range range)
    {
        return qv::make<QVTextReference>(identifier, range);
    }

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }

    QString className() const override { return QStringLiteral("QVTextReference"); }

private:
    QString m_identifier;
    qv::Range m_range;
};
