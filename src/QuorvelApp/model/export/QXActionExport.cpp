/*
 * Runs an export action and puts its result where the user asked. exportObjects derives the type
 * from the target's suffix, asks the registry for an action, sets its parameters and runs it. The
 * action's output then tells where the file was written, and moveToTarget brings it to the target
 * if it is elsewhere. Each step that fails ends the export with an error of its own.
 */
#include "QuorvelApp/model/export/QXActionExport.h"

#include "QuorvelApp/model/export/ExportErrors.h"

#include "QVWP/actions/QVActionRegistry.h"

#include "platform/foundation/LocalizedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace QXActionExport {

namespace {

const QString FolderPathKey = QStringLiteral("newFileFolderPath");
const QString FileNameKey = QStringLiteral("newFileName");

// The file the action says it wrote: the first element of its output (the output itself when it is not
// an array), a path string or a file URL.
QString writtenPath(const qv::Value& output)
{
    const qv::Value first = output.kind() == qv::Value::Kind::Array ? output.toArray().value(0) : output;
    // A URL that is not a local file gives an empty path, which exportObjects reports as nothing
    // written.
    if (first.kind() == qv::Value::Kind::Url)
        return first.toUrl().isLocalFile() ? first.toUrl().toLocalFile() : QString();
    return first.toString();
}

qv::Result<void> moveToTarget(const QString& written, const QString& target)
{
    // When the action wrote straight to the target there is nothing to move. Going on would delete
    // the file it has just written as the old occupant.
    if (QFileInfo(written).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return {};
    // The target is the place the user chose; whatever stood there goes (a link itself, not its target).
    const QFileInfo existing(target);
    // Links are tested first because isDir follows them: a link to a folder would otherwise reach
    // the recursive removal, which would empty the folder it points to.
    if (existing.isSymLink() || existing.isFile())
        QFile::remove(target);
    else if (existing.isDir())
        QDir(target).removeRecursively();
    // QFile::rename does not overwrite, so the old file had to go first. A removal that failed
    // shows up here, as a failed rename.
    if (QFile::rename(written, target))
        return {};
    return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
        qv::localizedString(QStringLiteral("Export failed. The file could not be written to disk.")), target));
}

} // namespace

qv::Error noExporterError()
{
    return qv::Error(qv::ErrorDomain::Quorvel, NoExporterError, qv::localizedString(QStringLiteral("Export failed. An exporter for this format is not registered with Quorvel.")));
}

qv::Error exportFailedError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Quorvel, ExportFailedError, qv::localizedString(QStringLiteral("Export failed.")), reason);
}

qv::Error itemsNotExportedError(const QStringList& titles)
{
    QStringList quoted;
    // Each title is quoted by itself and then joined, so the titles A and B read “A”, “B” in the
    // reason.
    for (const QString& title : titles)
        quoted.append(qv::localizedString(QStringLiteral("“%1”")).arg(title));
    return exportFailedError(qv::localizedString(QStringLiteral("%1 cannot be exported in this format. Nothing was exported.")).arg(quoted.join(QStringLiteral(", "))));
}

qv::Result<void> exportObjects(QVActionRegistry& registry, const qv::ValueArray& objects, const QString& path)
{
    if (path.isEmpty())
        return qv::failure(ExportErrors::noDestination());
    const QFileInfo target(path);
    // The suffix is what follows the last dot, so "draft.v2.pdf" is exported as PDF. An unknown
    // suffix is treated like a type without an exporter, and the registry is not asked.
    const QString type = QVActionRegistry::UTIForExtension(target.suffix());
    qv::RefPtr<QVAction> action = type.isEmpty() ? nullptr : registry.preferredActionForConversionToUTI(type);
    if (!action)
        return qv::failure(noExporterError());
    const qv::ValueDictionary& defaults = action->bundle().defaultParameters;
    // Both keys must be among the action's defaults. For "/out/book.pdf" the folder is then "/out"
    // and the name "book.pdf"; other actions choose their own place, and the file is moved
    // afterwards.
    if (defaults.contains(FolderPathKey) && defaults.contains(FileNameKey)) {
        action->parameters().insert(FolderPathKey, target.absolutePath());
        action->parameters().insert(FileNameKey, target.fileName());
    }
    action->parameters().insert(QStringLiteral("inputUTI"), QVQuorvelContentUTI);
    action->parameters().insert(QStringLiteral("outputUTI"), type);

    qv::Error error;
    std::optional<qv::Value> output = action->runWithInput(qv::Value(objects), &error);
    // An action may fail with an error or just return no output; both end the export before any
    // existing target is touched.
    if (error.isSet() || !output)
        return qv::failure(exportFailedError());
    const QString written = writtenPath(*output);
    if (written.isEmpty())
        return qv::failure(ExportErrors::make(ExportErrors::NothingWritten, qv::localizedString(QStringLiteral("Export failed.")),
            qv::localizedString(QStringLiteral("The exporter finished without writing a file."))));
    return moveToTarget(written, path);
}

} // namespace QXActionExport
