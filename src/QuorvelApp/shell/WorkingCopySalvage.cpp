/*
 * Packs each leftover working copy into a project file, moves that file to the trash and then
 * deletes the folder. A folder goes only after both earlier steps succeeded; otherwise it stays
 * for another run.
 */
#include "QuorvelApp/shell/WorkingCopySalvage.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WorkingCopySalvage {

bool moveToTrash(const QString& path) { return QFile::moveToTrash(path); }

QStringList salvageWorkingCopies(const QString& folder, const MoveToTrash& trash)
{
    QStringList salvaged;
    // An empty path would make QDir mean the current directory.
    if (folder.isEmpty())
        return salvaged;
    const QDir workingCopies(folder);
    const QFileInfoList entries = workingCopies.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // isDir follows links, so links to folders are excluded separately.
        if (!entry.isDir() || entry.isSymLink())
            continue;
        const QFileInfo manifest(QDir(entry.filePath()).filePath(QStringLiteral("contents.rdf")));
        if (!manifest.isFile())
            continue;
        const QString projectFile = entry.filePath() + QStringLiteral(".quorv");
        qv::Error ignored;
        if (!QVWPAdditions::zipItemAtPath(entry.filePath(), projectFile, &ignored))
            continue;
        if (!trash(projectFile))
            continue;
        QDir(entry.filePath()).removeRecursively();
        salvaged << projectFile;
    }
    return salvaged;
}

} // namespace WorkingCopySalvage
