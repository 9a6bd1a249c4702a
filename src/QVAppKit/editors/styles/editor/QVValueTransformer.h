#pragma once

// Conversions between what a control shows (a pop-up index, a display string) and a model value, kept
// under a name so that a control can be told which one to use. Every transformer here also converts back.
//
// Main thread only.

#include "platform/foundation/Value.h"

#include <QString>

#include <memory>

class QVValueTransformer {
public:
    virtual ~QVValueTransformer() = default;

    // Model value to control value.
    virtual qv::Value transformedValue(const qv::Value& value) const = 0;
    // Control value to model value.
    virtual qv::Value reverseTransformedValue(const qv::Value& value) const = 0;

    // Replaces the transformer registered under `name` (null removes it).
    static void setValueTransformer(std::shared_ptr<QVValueTransformer> transformer, const QString& name);
    // The transformer registered under `name`, or null.
    static QVValueTransformer* valueTransformerForName(const QString& name);
};
