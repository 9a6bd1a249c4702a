/*
 * Moves a folder by renaming it, or by copying and then deleting it when the rename fails, as it
 * does between file systems. The source is deleted only after `copyTree` reports success, and a
 * failed copy is cleared away, so a failure to copy leaves the source as it was.
 */
#include "platform/foundation/FolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

Error moveError(const QString& from, const QString& to, const QString& reason)
{
    return Error(ErrorDomain::Cocoa, CocoaError::FileWriteUnknown,
        QStringLiteral("“%1” could not be moved to “%2”.").arg(QFileInfo(from).fileName(), to), reason);
}

// Folders and regular files only: links and devices in a folder we made ourselves are not expected, and
// following them could copy something from elsewhere.
Result<void> copyTree(const QString& from, const QString& to)
{
    // `mkdir` also fails when the folder exists, so a copy never merges into one.
    if (!QDir().mkdir(to))
        return failure(moveError(from, to, QStringLiteral("The folder “%1” could not be made.").arg(to)));
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        // Must come before `isDir` and `isFile`, which answer for what a link points to.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            // The first failure ends the whole copy; its error names the subfolder being copied,
            // not the folder the move began with.
            if (Result<void> copied = copyTree(entry.filePath(), target); !copied)
                return copied;
        } else if (entry.isFile()) {
            QFile source(entry.filePath());
            if (!source.copy(target))
                return failure(moveError(from, to, source.errorString()));
        }
    }
    return {};
}

}

Result<void> moveFolder(const QString& from, const QString& to)
{
    // `isDir` is true for a link to a folder too, hence the second test.
    if (!QFileInfo(from).isDir() || QFileInfo(from).isSymLink())
        return failure(moveError(from, to, QStringLiteral("It is not a folder.")));
    if (QFileInfo::exists(to))
        return failure(moveError(from, to, QStringLiteral("Something of that name is already there.")));
    if (QDir().rename(from, to))
        return {};
    if (Result<void> copied = copyTree(from, to); !copied) {
        // The copy may have stopped half-way; what it made would otherwise block a second attempt
        // with "already there".
        QDir(to).removeRecursively();
        return copied;
    }
    QDir(from).removeRecursively();
    return {};
}

}
