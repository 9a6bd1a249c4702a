#pragma once

// One value over one character range: style runs and outline runs on the pasteboard, and the snapshots
// of attribute dictionaries that undo records put back. Archived under "range" (the range's string form,
// "{location, length}") and "object" (the value with its own coding); the class name "QVAttributeRun" is
// part of the archive.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

class QVAttributeRun : public qv::Object, public qv::Coding {
public:
    QVAttributeRun() = default;
    QVAttributeRun(qv::Value object, qv::Range range)
        : m_object(std::move(object)), m_range(range) { }
    static qv::Ref<QVAttributeRun> create(qv::Value object, qv::Range range)
    {
        return qv::make<QVAttributeRun>(std::move(object), range);
    }

    const qv::Value& object() const { return m_object; }
    void setObject(const qv::Value& object) { m_object = object; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    // "<QVAttributeRun 0x...> {location, length}"
    QString description() const override;
    QString className() const override { return QStringLiteral("QVAttributeRun"); }

private:
    qv::Value m_object;
    qv::Range m_range;
};
