/*
 * Finds a path in a folder that nothing occupies yet, asking the file system about the plain name
 * first and then about numbered variants; only the folder is ever created here, so the path is
 * free just at the moment of the check and the caller still has to make the file.
 */
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "QVWP/util/QVWPStringAdditions.h"

#include "platform/foundation/Exception.h"

#include <QDir>
#include <QFileInfo>

namespace QVWPAdditions {

qv::Result<QString> uniqueFileNameForFilename(const QString& name, const QString& directory)
{
    // Only the name's last component counts: a name taken from outside must not lead out of the folder.
    QString fileName = name;
    // Trailing slashes go first, so "a/b/" yields "b" while "///" ends up empty and is refused
    // below.
    while (fileName.endsWith(QLatin1Char('/')))
        fileName.chop(1);
    fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileNoSuchFile, QStringLiteral("“%1” is not a file name.").arg(name)));

    const QFileInfo folder(directory);
    if (!folder.exists()) {
        if (!QDir().mkdir(directory))
            return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteNoPermission, QStringLiteral("Could not create directory"),
                QStringLiteral("The folder “%1” could not be created.").arg(directory)));
    } else if (!folder.isDir()) {
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Plain file at directory path"));
    }

    const QDir dir(directory);
    const QString first = dir.filePath(fileName);
    // exists() follows links and reports a dangling one as absent, so the link test is needed to
    // count its name as taken.
    if (!QFileInfo::exists(first) && !QFileInfo(first).isSymLink())
        return first;
    const QString extension = pathExtension(fileName);
    const QString base = basename(fileName);
    // With "a.tar.gz" taken the next try is "a.tar-1.gz", as only the last extension is split off.
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = dir.filePath(extension.isEmpty() ? QStringLiteral("%1-%2").arg(base).arg(n)
                                                                   : QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    return QString();
}

} // namespace QVWPAdditions
