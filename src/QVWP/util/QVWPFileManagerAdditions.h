#pragma once

// File services of the word-processing library: a free file name in a folder, and a folder zipped into
// an archive and back, entry by entry.
//
// Unzipping is safe with archives from other people: entries whose names are absolute, hold "..", or
// would land outside the destination (also through a symbolic link already in it) make the whole archive
// refused, and nothing of it is written. Symbolic-link entries are skipped when unzipping, symbolic links
// in the folder are skipped when zipping. Files are written atomically, except into a new folder (below).

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace QVWPAdditions {

// A path in `directory` for a file named like `name` (its last path component only) that does not
// exist yet: the name itself, else "base-N.ext" (or "base-N") with the smallest N from 1 to 9999.
// A null string when all are taken. Creates the directory (not its parents) when missing; failing to is
// an error. A plain file at the directory's path is a programming error ("Plain file at directory path").
qv::Result<QString> uniqueFileNameForFilename(const QString& name, const QString& directory);

// What one archive may unpack to: the one definition that opening and saving a project share, so that
// whatever a save makes within these limits opens again, and a save refuses up front what an open would
// refuse. The total may grow to `maximumRatio` times the archive's size, or to `ratioFloor` for small
// archives, and never past `maximumTotalSize`. Deflate packs at most 1032 to 1 (258 bytes in two bits):
// entries that come to more than that against the archive's size overlap or lie about their sizes, which
// no zip writer does, so the ratio refuses bombs and never an archive a save wrote.
struct UnpackLimits {
    qint64 maximumEntries { 100000 };
    qint64 maximumTotalSize { qint64(16) << 30 };
    double maximumRatio { 1032 };
    qint64 ratioFloor { qint64(64) << 20 };

    // The most an archive of `archiveSize` bytes may unpack to.
    quint64 budget(qint64 archiveSize) const;
    // Why an archive of `entryCount` entries (folders count) that unpack to `totalSize` bytes would be
    // refused, judged against the ratio only when its size is known (`archiveSize` of 0 or more); an
    // empty string when it fits.
    QString refusalReason(qint64 entryCount, quint64 totalSize, qint64 archiveSize = -1) const;
};

// Unpacks the archive into `destination` (created when missing). False with `error` set when the archive
// cannot be read or is refused (not a regular file, a refused name, beyond the limits: declared sizes are
// checked before anything is written and the bytes actually unpacked while writing), or a file cannot be
// written; false without error when the destination exists and is not a directory. Entries without Unix
// file-type bits are regular files (or folders by their DOS attribute).
[[nodiscard]] bool unzipItemAtPath(const QString& archive, const QString& destination, qv::Error* error);
[[nodiscard]] bool unzipItemAtPath(const QString& archive, const QString& destination, const UnpackLimits& limits, qv::Error* error);

// Unpacks the archive as `unzipItemAtPath` does, into a folder that is new at `destination` in an existing
// folder: the destination must not exist or be an empty folder (a name reserved for it). The files are written plainly, without being
// synced one by one, into a hidden private folder beside the destination, which takes the destination's
// place once the whole archive is in it; on any failure it is removed and the destination is left as it
// was. For working copies of files that stay where they are: a crash loses nothing but the copy. The
// hidden folder carries the mark of an unpacking folder (qv::FileMarks) until it has taken its place, so
// the one a killed run left can be told apart and removed.
[[nodiscard]] bool unzipItemIntoNewFolder(const QString& archive, const QString& destination, qv::Error* error);
[[nodiscard]] bool unzipItemIntoNewFolder(const QString& archive, const QString& destination, const UnpackLimits& limits, qv::Error* error);

// Reading an archive in place, without unpacking it: the names of its entries in order (folders end in
// "/"), and the bytes of one file entry named exactly as listed. The archive is checked as for unpacking
// (a regular file, not damaged, no entry whose name could not be unpacked safely, no more entries than
// the limits allow); an entry is read only up to `maximumSize` bytes, declared and actually unpacked. A
// name that is not a plain relative path is refused; a missing entry is a FileNoSuchFile error (a missing
// archive is FileReadNoSuchFile).
[[nodiscard]] qv::Result<QStringList> zipEntryNames(const QString& archive, const UnpackLimits& limits = UnpackLimits());
[[nodiscard]] qv::Result<QByteArray> dataOfZipEntry(const QString& archive, const QString& name, qint64 maximumSize);
// What the archive's file entries unpack to by their declared sizes, which bound what is unpacked (an
// entry holding more stops at its size and is damaged), refused as unpacking with `limits` would refuse
// it; nothing is unpacked. Symbolic links count nothing, as unpacking skips them.
[[nodiscard]] qv::Result<quint64> unpackedSizeOfZip(const QString& archive, const UnpackLimits& limits);

// Packs everything inside `directory` (not the directory itself) into a new archive at `archive`,
// written atomically. False with `error` set on failure.
[[nodiscard]] bool zipItemAtPath(const QString& directory, const QString& archive, qv::Error* error);

// Starts the next entry of an archive being written with minizip (`archive` is its zipFile handle): a file
// (deflated) or a folder (stored, no data), with its modification date, Unix permissions and a UTF-8 name.
// False when minizip refuses it. Our zippers write their entries through it. A file entry asked
// `stored` is kept uncompressed and without extra fields (formats that need a readable first entry, such as ePub's "mimetype").
bool openZipEntry(void* archive, const QString& name, const QDateTime& modified, bool isFile, bool stored = false);

} // namespace QVWPAdditions
