/*
 * Turns working copies left by earlier runs into project files in the Trash. A session that ends
 * with unsaved changes leaves a marker holding the project's name; the next salvage first clears
 * interrupted openings, then zips each copy, trashes the file and deletes the folder. Marked
 * copies are also reported to the caller with their name and place in the Trash. A copy that can't
 * be zipped or trashed stays where it is.
 */
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/FileMarks.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Hidden, so that no listing of the copy shows it; taken out before the copy is zipped.
constexpr auto KeptMarkerName = ".kept-at-session-end";
// A project's name is short; anything longer is not our marker.
constexpr qint64 MaximumMarkerSize = 4096;

QString keptMarkerPath(const QString& workingCopy) { return QDir(workingCopy).filePath(QLatin1String(KeptMarkerName)); }

bool writeKeptMarker(const QString& workingCopy, const QString& name)
{
    return qv::AtomicFile::write(keptMarkerPath(workingCopy), name.toUtf8()).has_value();
}

// The project name the marker holds, or nothing when the copy carries none.
std::optional<QString> keptMarkerName(const QString& workingCopy)
{
    const QString path = keptMarkerPath(workingCopy);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const qv::Result<QByteArray> bytes = qv::RegularFile::read(path, MaximumMarkerSize);
    if (!bytes)
        return std::nullopt;
    const QString name = QString::fromUtf8(*bytes).trimmed();
    // A blank marker still counts as kept: the folder's name stands in, so a copy in "/w/A" is
    // reported as "A".
    return name.isEmpty() ? QFileInfo(workingCopy).fileName() : name;
}

} // namespace

namespace WorkingCopySalvage {

std::optional<QString> moveToTrash(const QString& path)
{
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return std::nullopt;
    // Success without a reported place answers the original path, so an empty optional means only
    // that the move failed.
    return inTrash.isEmpty() ? path : inTrash;
}

bool markKeptAtSessionEnd(const QString& workingCopy, const QString& name) { return !workingCopy.isEmpty() && writeKeptMarker(workingCopy, name); }

int removeInterruptedOpenings(const QString& folder)
{
    int removed = 0;
    if (folder.isEmpty())
        return removed;
    // Hidden entries are asked for because the unpacking folders matched below have names that
    // begin with a dot.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const QString path = entry.filePath();
        // An unpacking folder goes with all its contents, but needs both the dot and the mark. A
        // reserved folder goes only when empty, and rmdir refuses one that gained a file after the
        // test.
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

QStringList salvageWorkingCopies(const QString& folder, const MoveToTrash& trash, QList<KeptProject>* kept)
{
    QStringList salvaged;
    if (folder.isEmpty())
        return salvaged;
    removeInterruptedOpenings(folder);
    const QDir workingCopies(folder);
    // Without the Hidden filter, dot folders such as the ".running" lock folder are passed over.
    const QFileInfoList entries = workingCopies.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() || entry.isSymLink())
            continue;
        // Only a folder with this manifest is treated as a working copy; others are left
        // untouched.
        const QFileInfo manifest(QDir(entry.filePath()).filePath(QStringLiteral("contents.rdf")));
        if (!manifest.isFile())
            continue;
        const QString projectFile = entry.filePath() + QStringLiteral(".quorv");
        const std::optional<QString> keptName = keptMarkerName(entry.filePath());
        if (keptName)
            QFile::remove(keptMarkerPath(entry.filePath()));
        qv::Error ignored;
        std::optional<QString> inTrash;
        if (QVWPAdditions::zipItemAtPath(entry.filePath(), projectFile, &ignored))
            inTrash = trash(projectFile);
        // Covers both a failed zip and a failed move. The marker was removed before zipping, so it
        // has to be written again from the name read earlier.
        if (!inTrash) {
            // Stays for the next start, still known as kept.
            if (keptName)
                writeKeptMarker(entry.filePath(), *keptName);
            continue;
        }
        // Deleted only after the project file has reached the Trash; any earlier, and a failure
        // could lose the only copy.
        QDir(entry.filePath()).removeRecursively();
        // This is the path the file had beside its working copy, such as "/w/A.quorv" for "/w/A";
        // the path in the Trash goes only into the kept list, when the caller passes one.
        salvaged << projectFile;
        if (keptName && kept)
            kept->append({ *keptName, *inTrash });
    }
    return salvaged;
}

} // namespace WorkingCopySalvage
