#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/FileMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WorkingCopySalvage {

bool moveToTrash(const QString& path) { return QFile::moveToTrash(path); }

int removeInterruptedOpenings(const QString& folder)
{
    int removed = 0;
    if (folder.isEmpty())
        return removed;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const QString path = entry.filePath();
        if (entry.fileName().startsWith(u'.') && qv::FileMarks::isMarked(path, qv::FileMarks::Kind::UnpackingFolder)) {
            // A part of a project file that is still where it was: nothing in it is the only copy.
            if (QDir(path).removeRecursively())
                ++removed;
        } else if (qv::FileMarks::isMarked(path, qv::FileMarks::Kind::ReservedFolder)
            && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) && QDir().rmdir(path)) {
            ++removed;
        }
    }
    return removed;
}

QStringList salvageWorkingCopies(const QString& folder, const MoveToTrash& trash)
{
    QStringList salvaged;
    if (folder.isEmpty())
        return salvaged;
    removeInterruptedOpenings(folder);
    const QDir workingCopies(folder);
    const QFileInfoList entries = workingCopies.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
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
