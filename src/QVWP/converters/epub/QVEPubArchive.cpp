/*
 * Builds the publication zip with minizip in a temporary file and hands back its bytes.
 * zipPublication adds the mimetype entry itself, then addFolder walks the working folder
 * recursively and passes the remaining regular files to addFile. The helpers answer only true or
 * false; zipPublication turns a false into the error its caller sees.
 */
#include "QVWP/converters/epub/QVEPubArchive.h"

#include "QVWP/converters/epub/QVEPubWriter.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <minizip/zip.h>

namespace QVEPubArchive {

namespace {

qv::Error archiveError()
{
    return qv::Error(QVEPubErrorDomain, QVEPubError::ArchiveNotSaved, QStringLiteral("The file could not be saved."), QStringLiteral("The file could not be saved."));
}

bool addFile(zipFile zip, const QFileInfo& item, const QString& name, bool stored)
{
    QFile file(item.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.readAll();
    if (!QVWPAdditions::openZipEntry(zip, name, item.lastModified(), true, stored))
        return false;
    // An empty file skips the write but still gets its entry. The result is kept for later because
    // the entry is closed whether or not the write worked.
    const bool written = contents.isEmpty() || zipWriteInFileInZip(zip, contents.constData(), unsigned(contents.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool addFolder(zipFile zip, const QString& folder, const QString& prefix)
{
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : items) {
        // Leaving out links to folders also keeps the recursion from running in a circle.
        if (item.isSymLink())
            continue;
        // The full name is the path from the working folder: "main.css" under the prefix "css/"
        // becomes "css/main.css". So the test below leaves out only the top-level "mimetype",
        // which is already packed.
        const QString name = prefix + item.fileName();
        if (item.isDir()) {
            if (!addFolder(zip, item.filePath(), name + QLatin1Char('/')))
                return false;
        } else if (item.isFile() && name != QLatin1String("mimetype") && !addFile(zip, item, name, false)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> zipPublication(const QString& workingDirectory, qv::Error* error)
{
    QTemporaryFile archive(QDir(QDir::tempPath()).filePath(QStringLiteral("ePubArchiveXXXXXX.epub")));
    if (!archive.open()) {
        qv::setError(error, archiveError());
        return std::nullopt;
    }
    // Only the unique name is needed from here on; the file stays on disk until `archive` goes out
    // of scope.
    archive.close();
    zipFile zip = zipOpen64(QFile::encodeName(archive.fileName()).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        qv::setError(error, archiveError());
        return std::nullopt;
    }
    const QFileInfo mimetype(QDir(workingDirectory).filePath(QStringLiteral("mimetype")));
    const bool added = addFile(zip, mimetype, QStringLiteral("mimetype"), true) && addFolder(zip, workingDirectory, QString());
    // Closed even after a failed add, so that the handle is released.
    const bool closed = zipClose(zip, nullptr) == ZIP_OK;
    if (!added || !closed) {
        qv::setError(error, archiveError());
        return std::nullopt;
    }
    QFile written(archive.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnknown, QStringLiteral("The file could not be read."), written.errorString()));
        return std::nullopt;
    }
    return written.readAll();
}

} // namespace QVEPubArchive
