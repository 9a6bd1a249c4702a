#include "QVWP/styles/QVStyleStrings.h"

#include <QCoreApplication>

namespace QVStyleStrings {

QString localized(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

}
