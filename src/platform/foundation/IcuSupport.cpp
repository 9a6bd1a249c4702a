#include "platform/foundation/IcuSupport.h"

#include <unicode/utypes.h>

namespace qv::icu {

QByteArray localeId(const QString& locale)
{
    // ICU takes "de_DE"; BCP 47 spellings ("de-DE") are common in settings, so accept both.
    QString id = locale;
    id.replace(QLatin1Char('-'), QLatin1Char('_'));
    return id.toUtf8();
}

Error error(UErrorCode code, const QString& description)
{
    return Error(IcuErrorDomain, code, description, QString::fromLatin1(u_errorName(code)));
}

} // namespace qv::icu
