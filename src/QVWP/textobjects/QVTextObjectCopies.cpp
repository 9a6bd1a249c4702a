/*
 * Copies a value recursively, choosing the way by its kind: containers are rebuilt from copied
 * elements, objects take the first copying method that applies, and the remaining kinds are
 * returned as they are.
 */
#include "QVWP/textobjects/QVTextObjectCopies.h"

#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/text/MutableAttributedString.h"

namespace QVTextObjectCopies {

qv::Value deepCopy(const qv::Value& value)
{
    switch (value.kind()) {
    case qv::Value::Kind::Array: {
        qv::ValueArray copy;
        for (const qv::Value& element : value.toArray())
            copy.append(deepCopy(element));
        return copy;
    }
    case qv::Value::Kind::Dictionary: {
        qv::ValueDictionary copy;
        const qv::ValueDictionary& source = value.toDictionary();
        for (auto it = source.begin(); it != source.end(); ++it)
            copy.insert(it.key(), deepCopy(it.value()));
        return copy;
    }
    case qv::Value::Kind::Object: {
        // Tested before the plain attributed string, so that a mutable source goes through
        // mutableCopy() and stays mutable.
        if (auto* mutableString = value.object<qv::MutableAttributedString>())
            return qv::Value(mutableString->mutableCopy());
        if (auto* string = value.object<qv::AttributedString>())
            return qv::Value(string->copy());
        if (value.object<qv::Coding>()) {
            // An archive copy that yields nothing falls through to sharing the original.
            if (auto copy = qv::copyByArchiving(value))
                return *copy;
        }
        return value;
    }
    default:
        return value;
    }
}

} // namespace QVTextObjectCopies
