#pragma once

// The abstract formatter: turns an object value into text for display and reads typed text back.
//
// A formatter answers no text (an empty optional) for a value it cannot show. Reading is off in this
// base: subclasses that can read text override `getObjectValue`.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>

#include <optional>

namespace qv {

class Formatter : public Object {
public:
    virtual std::optional<QString> stringForObjectValue(const Value& value) const = 0;

    // Reads `string` into `value`; on failure answers false and, when asked, a reason the user can read.
    virtual bool getObjectValue(Value* value, const QString& string, QString* errorDescription) const;

    QString className() const override { return QStringLiteral("Formatter"); }
};

} // namespace qv
