/*
 * Writes a template's description as a property list beside it, and packs a book template into an
 * archive. writeBookTemplate builds the contents in a temporary folder, zips that folder to the
 * target path and then calls writeSidecar. The first step that fails ends the work and its error
 * goes back to the caller.
 */
#include "QuorvelApp/model/templates/TemplateFiles.h"

#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace TemplateFiles {

QString sidecarPath(const QString& templatePath)
{
    const QFileInfo info(templatePath);
    // Only the last extension is replaced: "A.b.qbt" gives "A.b.plist".
    // TemplateLibrary::recordForUserFile builds the same name to read the sidecar, so the two must
    // change together.
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".plist");
}

qv::Result<void> writeSidecar(const QString& templatePath, const qv::ValueDictionary& metadata)
{
    const qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(metadata, qv::PropertyListFormat::Xml);
    if (!data)
        return std::unexpected(data.error());
    return qv::AtomicFile::write(sidecarPath(templatePath), *data);
}

qv::Result<void> writeBookTemplate(const QString& path, const QString& title, const qv::ValueDictionary& metadata)
{
    // The folder is deleted when this object goes out of scope, so the archive has to be made
    // before the function returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        return std::unexpected(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The book template could not be prepared."), path));
    qv::ValueDictionary contents { { QStringLiteral("format"), QStringLiteral("PDF") }, { QStringLiteral("title"), title } };
    if (metadata.contains(QStringLiteral("description")))
        contents.insert(QStringLiteral("description"), metadata.value(QStringLiteral("description")));
    const qv::Result<QByteArray> json = qv::JSONSerialization::dataWithJSONObject(contents, qv::JSONSerialization::PrettyPrinted);
    if (!json)
        return std::unexpected(json.error());
    if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(QStringLiteral("contents.json")), *json); !written)
        return written;
    // Projects take only archives that say they are books.
    if (qv::Result<void> written = qv::AtomicFile::write(folder.filePath(QStringLiteral("mimetype")), BookTemplateArchive::MIMEType.toUtf8()); !written)
        return written;
    qv::Error error;
    if (!QVWPAdditions::zipItemAtPath(folder.path(), path, &error))
        return std::unexpected(error);
    // Comes last, so a failed archive leaves no new sidecar. It gets the whole metadata, while the
    // archive takes only the description from it.
    return writeSidecar(path, metadata);
}

} // namespace TemplateFiles
