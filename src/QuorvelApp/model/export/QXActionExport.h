#pragma once

// Converting exportable objects (ProjectExport) to a file through the action the registry prefers for the
// file's type: the action gets "inputUTI" and "outputUTI" always, and the target's folder and name only
// when its bundle asks for them; a file it wrote elsewhere is moved to the target. Shared by the file and
// outline exports.
//
// Main thread only; the action runs synchronously.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QString>
#include <QStringList>

class QVActionRegistry;

namespace QXActionExport {

// Codes of the program's domain.
enum ErrorCode : qint64 {
    NoExporterError = 100,
    ExportFailedError = 10000,
};

// "Export failed." with the reason the user can act on (the action's own error is not passed on).
qv::Error exportFailedError(const QString& reason = {});
// "Export failed." naming the items that cannot be exported, said before anything is written.
qv::Error itemsNotExportedError(const QStringList& titles);
// "Export failed. An exporter for this format is not registered with Quorvel." (NoExporterError).
qv::Error noExporterError();

// Writes the objects to `path`. Fails with NoExporterError when nothing converts to the path's type,
// ExportFailedError when the action reports an error, the file-write error when its file cannot be moved
// to the target, and ExportErrors::NothingWritten when the action wrote nothing; no path is
// ExportErrors::NoDestination.
qv::Result<void> exportObjects(QVActionRegistry& registry, const qv::ValueArray& objects, const QString& path);

} // namespace QXActionExport
