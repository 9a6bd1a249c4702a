#pragma once

// Identifiers the readers give the comments, bookmarks and scenes they make.

#include "platform/foundation/Value.h"

#include <QString>

namespace QVConverterIdentifiers {

// The prefix followed by the first number from `counter` on that `references` does not hold yet; the
// counter is left at that number.
inline QString unusedIdentifier(const QString& prefix, int& counter, const qv::ValueDictionary& references)
{
    QString identifier = prefix + QString::number(counter);
    while (references.contains(identifier))
        identifier = prefix + QString::number(++counter);
    return identifier;
}

} // namespace QVConverterIdentifiers
