/*
 * Looks up a UTF-8 English phrase through the platform's localized-string function.
 */
#include "QVWP/styles/QVStyleStrings.h"

#include "platform/foundation/LocalizedString.h"

namespace QVStyleStrings {

QString localized(const char* english)
{
    return qv::localizedString(QString::fromUtf8(english));
}

}
