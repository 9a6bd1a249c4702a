#include "QVWP/formatters/Formatter.h"

#include <QCoreApplication>

namespace qv {

bool Formatter::getObjectValue(Value*, const QString&, QString* errorDescription) const
{
    if (errorDescription)
        *errorDescription = QCoreApplication::translate("Quorvel", "This value cannot be entered as text.");
    return false;
}

} // namespace qv
