/*
 * Refuses to read any text, leaving the value untouched and giving the reason only when asked.
 */
#include "QVWP/formatters/Formatter.h"

#include "platform/foundation/LocalizedString.h"

namespace qv {

bool Formatter::getObjectValue(Value*, const QString&, QString* errorDescription) const
{
    if (errorDescription)
        *errorDescription = localizedString(QStringLiteral("This value cannot be entered as text."));
    return false;
}

} // namespace qv
