/*
 * Builds the export's errors: `make` puts a code and its texts into the program's domain, and the
 * ready-made cases call it with localized texts.
 */
#include "QuorvelApp/model/export/ExportErrors.h"

#include "platform/foundation/LocalizedString.h"

namespace ExportErrors {

// The texts are stored as given, so callers localize them first.
qv::Error make(Code code, const QString& description, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Quorvel, code, description, reason);
}

qv::Error noDestination()
{
    return make(NoDestination, qv::localizedString(QStringLiteral("Export failed.")),
        qv::localizedString(QStringLiteral("No file or folder was chosen to export to.")));
}

qv::Error projectClosed()
{
    return make(ProjectClosed, qv::localizedString(QStringLiteral("Export failed.")),
        qv::localizedString(QStringLiteral("The project was closed before its items could be exported.")));
}

} // namespace ExportErrors
