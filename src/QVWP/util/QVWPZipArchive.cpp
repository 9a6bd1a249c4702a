// Zipping a folder and unzipping an archive, entry by entry, with minizip.

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileMarks.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace QVWPAdditions {

namespace {

// Entry data moves in pieces of this size in both directions, so memory use does not grow with the
// size of a file being packed or unpacked.
constexpr int chunkSize = 64 * 1024;
// The host number of Unix in the high byte of an entry's "version made by" field. It says that the
// upper 16 bits of the external attributes hold a Unix mode; openZipEntry writes it and kindOf
// looks for it.
constexpr int unixHost = 3;

// Other stands for Unix types such as devices, FIFOs and sockets. Unpacking passes over it just as
// it does over symbolic links.
enum class EntryKind { Directory,
    File,
    SymbolicLink,
    Other };

// What the listing pass keeps of an entry. The position lets the entry be reopened later without
// walking the archive again, and is meaningful only with the handle it was read from.
struct Entry {
    QString name;
    unz64_file_pos position {};
    EntryKind kind { EntryKind::Other };
    quint64 size { 0 }; // uncompressed, as the archive declares it
};

qv::Error fileError(qint64 code, const QString& description, const QString& reason = {})
{
    return qv::Error(qv::ErrorDomain::Cocoa, code, description, reason);
}

// Every refusal carries the corrupt-file code, whatever its cause; the reason text is what tells
// them apart. The message shows only the archive's last path component.
qv::Error refusal(const QString& archive, const QString& reason)
{
    return fileError(qv::CocoaError::FileReadCorruptFile, QStringLiteral("The archive “%1” could not be unpacked.").arg(QFileInfo(archive).fileName()), reason);
}

// The tests run from the strongest sign to the weakest: a trailing slash makes a folder whatever
// the attributes say, then the Unix mode counts if a Unix host wrote the entry, then the DOS
// folder bit. Attributes of 0x81A40000 from a Unix host give the mode 0100644, a regular file.
EntryKind kindOf(const QString& name, const unz_file_info64& info)
{
    if (name.endsWith(QLatin1Char('/')))
        return EntryKind::Directory;
    const bool dosDirectory = (info.external_fa & 0x10) != 0;
    if ((info.version >> 8) == unixHost) {
        const mode_t mode = mode_t(info.external_fa >> 16);
        // Many zip libraries store permissions without the file-type bits: such an entry is a plain
        // file (or a folder by its DOS attribute), as other unzip tools take it.
        if ((mode & S_IFMT) == 0)
            return dosDirectory ? EntryKind::Directory : EntryKind::File;
        if (S_ISLNK(mode))
            return EntryKind::SymbolicLink;
        if (S_ISDIR(mode))
            return EntryKind::Directory;
        if (S_ISREG(mode))
            return EntryKind::File;
        return EntryKind::Other;
    }
    return dosDirectory ? EntryKind::Directory : EntryKind::File;
}

// Why an entry name may not be unpacked, or an empty string when it may.
QString unsafeNameReason(const QString& name, const QString& cleanDestination)
{
    // A colon in second place is taken for a drive letter, so "C:x" is refused, and so is a
    // harmless-looking "a:b".
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return QStringLiteral("The entry “%1” has an absolute name.").arg(name);
    // Backslashes count as separators for this test, so "a\..\b" is refused even where the system
    // would take it for one file name. Whole components are compared: "a..b" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("The entry “%1” leads to a parent folder.").arg(name);
    // The destination must be absolute and cleaned for this comparison of text to hold. A name
    // such as "./" resolves to the destination itself and is allowed; the added slash keeps
    // "/out2/x" from counting as inside "/out".
    const QString resolved = QDir::cleanPath(cleanDestination + QLatin1Char('/') + name);
    if (resolved != cleanDestination && !resolved.startsWith(cleanDestination + QLatin1Char('/')))
        return QStringLiteral("The entry “%1” lies outside the destination.").arg(name);
    return {};
}

// Both paths must be canonical, with links resolved, since only their text is compared. This is
// the check against the real folders on disk, where unsafeNameReason judges the name alone.
bool isInside(const QString& canonicalPath, const QString& canonicalRoot)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Everything one unpacking created, so that a failed archive leaves nothing of itself behind.
class CreatedPaths {
public:
    // Runs on every early return of unpack. Files go first, then folders newest first, so that
    // children are gone before their parents. rmdir removes only empty folders, so one that has
    // meanwhile received something else stays.
    ~CreatedPaths()
    {
        if (m_keep)
            return;
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            QFile::remove(*it);
        for (auto it = m_directories.rbegin(); it != m_directories.rend(); ++it)
            QDir().rmdir(*it);
    }
    // To be called last, once every entry is written: until then the destructor takes everything
    // back.
    void keep() { m_keep = true; }

    // Creates `path` and its missing parents below an existing folder; records each one made.
    bool makeDirectories(const QString& path)
    {
        // Collects the missing folders from the bottom up, parents in front: with only "/a"
        // present, "/a/b/c" gives "/a/b" and then "/a/b/c". A dangling symbolic link ends the
        // climb as something that exists, and the test for an unchanged parent ends it at the top
        // of the path.
        QStringList missing;
        QString current = path;
        while (!QFileInfo(current).exists() && !QFileInfo(current).isSymLink()) {
            missing.prepend(current);
            const QString parent = QFileInfo(current).path();
            if (parent == current)
                break;
            current = parent;
        }
        for (const QString& directory : missing) {
            if (!QDir().mkdir(directory))
                return false;
            // Recorded right after it is made, so that when a deeper folder fails the ones already
            // made are still removed.
            m_directories.append(directory);
        }
        // With a plain file at the path nothing is missing and no folder is made; this test is
        // what turns that case into a failure.
        return QFileInfo(path).isDir();
    }
    void addFile(const QString& path) { m_files.append(path); }

private:
    QStringList m_directories;
    QStringList m_files;
    bool m_keep { false };
};

// Lists the archive's entries in order; an error for a damaged archive or a refused name.
qv::Result<std::vector<Entry>> listEntries(unzFile zip, const QString& archive, const QString& cleanDestination, const UnpackLimits& limits)
{
    std::vector<Entry> entries;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info {};
        // The first call asks only for the length of the name, the second fills a buffer of
        // exactly that length. minizip then adds no terminator, so a zero byte found below belongs
        // to the name itself.
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return qv::failure(refusal(archive, QStringLiteral("The archive is damaged.")));
        QByteArray rawName(int(info.size_filename), '\0');
        if (unzGetCurrentFileInfo64(zip, &info, rawName.data(), uLong(rawName.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            return qv::failure(refusal(archive, QStringLiteral("The archive is damaged.")));
        // A zero byte would end the name early in calls that take C strings, and the file made
        // would not be the one whose name was checked.
        if (rawName.contains('\0'))
            return qv::failure(refusal(archive, QStringLiteral("An entry has a name that cannot be a file name.")));
        Entry entry;
        entry.name = QString::fromUtf8(rawName);
        entry.kind = kindOf(entry.name, info);
        // Names are checked for every kind of entry, also for links that unpacking would skip, so
        // a single bad name refuses the whole archive.
        if (const QString reason = unsafeNameReason(entry.name, cleanDestination); !reason.isEmpty())
            return qv::failure(refusal(archive, reason));
        // Only file entries carry a size, so folders, links and special entries add nothing to the
        // totals made from this list.
        entry.size = entry.kind == EntryKind::File ? quint64(info.uncompressed_size) : 0;
        unzGetFilePos64(zip, &entry.position);
        entries.push_back(entry);
        // A total of 0 leaves only the entry count to be judged. Testing inside the loop stops the
        // list from growing: with a limit of 100000, the entry that makes it 100001 ends the
        // listing.
        if (const QString reason = limits.refusalReason(qint64(entries.size()), 0); !reason.isEmpty())
            return qv::failure(refusal(archive, reason));
    }
    // The loop stops on any status but success; only the regular end of the list means that all
    // entries were seen.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return qv::failure(refusal(archive, QStringLiteral("The archive is damaged.")));
    return entries;
}

// Refuses an archive whose declared sizes pass the limits, before anything is written; else their total.
qv::Result<quint64> checkDeclaredSizes(const std::vector<Entry>& entries, const QString& archive, qint64 archiveSize, const UnpackLimits& limits)
{
    quint64 total = 0;
    // The sum sticks at the largest value instead of wrapping round. With 10 left below the
    // maximum, an entry of 20 gives the maximum, which the limit can refuse, where a wrapped sum
    // of 9 would pass.
    for (const Entry& entry : entries)
        total = entry.size > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max() : total + entry.size;
    if (const QString reason = limits.refusalReason(qint64(entries.size()), total, archiveSize); !reason.isEmpty())
        return qv::failure(refusal(archive, reason));
    return total;
}

// How entries reach their files.
enum class WriteMode {
    // Each file whole or not at all, synced before it takes its name: for folders that may hold files
    // already, which an entry then replaces.
    Atomic,
    // Plain writes, unsynced: only into a new private folder that nothing takes for anything until the
    // whole archive is in it, and that is removed when the archive fails.
    Plain,
};

// Gives plain writing the same shape as an atomic write, so extractFile can hand the same copy
// function to either. After a failure the partly written file stays, for the caller to remove.
qv::Result<void> writePlainFile(const QString& path, const qv::AtomicFile::Writer& writer)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return qv::failure(fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The file “%1” could not be written.").arg(path), out.errorString()));
    qv::Result<void> written = writer(out);
    // Closing flushes what QFile still holds, so a full disk may show up only here and the error
    // is read afterwards. A failure reported by the writer itself takes precedence.
    out.close();
    if (written && out.error() != QFileDevice::NoError)
        return qv::failure(fileError(qv::CocoaError::FileWriteOutOfSpace, QStringLiteral("The file “%1” could not be written.").arg(path), out.errorString()));
    return written;
}

// Writes one entry; `unpacked` counts the bytes of the whole archive against `budget`, so that an archive
// whose entries unpack to more than they declare stops at the budget all the same.
qv::Result<void> extractFile(unzFile zip, const Entry& entry, const QString& path, quint64& unpacked, quint64 budget, WriteMode mode)
{
    // Jumps to the position noted while listing, so it does not matter where the previous entry
    // left the handle.
    if (unzGoToFilePos64(zip, &entry.position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return qv::failure(fileError(qv::CocoaError::FileReadCorruptFile, QStringLiteral("The entry “%1” could not be read.").arg(entry.name)));
    // Tells whether minizip still has the entry open. A write may fail before the copy starts or
    // in the middle of it, and the entry must then be closed after the write has returned.
    bool open = true;
    auto damaged = [&](const QString& reason) { return qv::failure(fileError(qv::CocoaError::FileReadCorruptFile, QStringLiteral("The entry “%1” is damaged.").arg(entry.name), reason)); };
    // The checksum is known only once everything is read: an atomic write checks it before the file is
    // put in place; a plain one leaves the file to the removal of the whole folder.
    const qv::AtomicFile::Writer copy = [&](QIODevice& out) -> qv::Result<void> {
        QByteArray buffer(chunkSize, Qt::Uninitialized);
        for (;;) {
            const int count = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
            if (count < 0)
                return damaged(QStringLiteral("Its data cannot be unpacked."));
            if (count == 0)
                break;
            // Counted before it is written, so the piece that crosses the budget never reaches the
            // disk. The count runs on across entries: with a budget of 64 MiB and 60 MiB already
            // unpacked, the next entry may bring 4 MiB at most.
            unpacked += quint64(count);
            if (unpacked > budget)
                return damaged(QStringLiteral("It takes the archive past what it may unpack to."));
            if (out.write(buffer.constData(), count) != count)
                return qv::failure(fileError(qv::CocoaError::FileWriteOutOfSpace, QStringLiteral("The file “%1” could not be written.").arg(path), out.errorString()));
        }
        // Cleared before the close, because closing ends the entry even when it reports a wrong
        // checksum, and it must not be closed a second time below.
        open = false;
        if (unzCloseCurrentFile(zip) != UNZ_OK)
            return damaged(QStringLiteral("Its checksum does not match."));
        return {};
    };
    qv::Result<void> written = mode == WriteMode::Atomic ? qv::AtomicFile::write(path, copy) : writePlainFile(path, copy);
    if (open)
        unzCloseCurrentFile(zip);
    return written;
}

// An archive read through a descriptor opened beforehand, so minizip never opens the path itself.
struct OpenArchive {
    // Takes over the descriptor and closes it in the destructor, also when no zip handle could be
    // made. Callers must therefore test zip before they use it.
    explicit OpenArchive(int descriptor)
        : fd(descriptor)
    {
        struct stat status { };
        // The size comes from the descriptor that is read, not from the path, so the ratio is
        // judged on the very file being unpacked. If it cannot be found out it counts as 0, and
        // the budget falls back to the floor for small archives.
        size = ::fstat(fd, &status) == 0 ? qint64(status.st_size) : 0;
        zlib_filefunc64_def functions {};
        fill_fopen64_filefunc(&functions);
        // Stands in for minizip's own opening of a file: name and mode are ignored and the
        // descriptor is duplicated. minizip closes its stream when it is done, which ends the copy
        // and leaves fd to this object.
        functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf {
            const int copy = ::dup(*static_cast<int*>(opaque));
            FILE* file = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
            // A failed fdopen leaves the copy open, so it is closed here; after a success the
            // stream owns it.
            if (!file && copy >= 0)
                ::close(copy);
            return file;
        };
        functions.opaque = &fd;
        // The name is only a label, as the function above never looks at it.
        zip = unzOpen2_64("archive", &functions);
    }
    ~OpenArchive()
    {
        // The zip handle goes first, with its duplicated descriptor, and the original descriptor
        // after it.
        if (zip)
            unzClose(zip);
        ::close(fd);
    }
    // A copy would close the same descriptor twice, and the opaque pointer given to minizip refers
    // to this object's own fd. It is therefore held by unique_ptr, which can be passed on while
    // the object stays where it is.
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    int fd;
    qint64 size { 0 };
    unzFile zip { nullptr };
};

// Opened without blocking, and only a regular file: a FIFO or device in the archive's place is refused.
qv::Result<std::unique_ptr<OpenArchive>> openArchive(const QString& archive)
{
    qv::Result<int> descriptor = qv::RegularFile::open(archive);
    // A missing archive keeps its own code, so that callers can tell it from one that is there but
    // refused; every other failure to open becomes a refusal with the reason passed on.
    if (!descriptor)
        return qv::failure(descriptor.error().code() == qv::CocoaError::FileReadNoSuchFile ? fileError(qv::CocoaError::FileReadNoSuchFile, QStringLiteral("The file “%1” couldn't be opened because there is no such file.").arg(QFileInfo(archive).fileName())) : refusal(archive, descriptor.error().localizedFailureReason()));
    // From here the object owns the descriptor, so the return for a file that is not a zip archive
    // closes it as well.
    auto opened = std::make_unique<OpenArchive>(*descriptor);
    if (!opened->zip)
        return qv::failure(refusal(archive, QStringLiteral("It is not a zip archive.")));
    return opened;
}

// Entries are listed as if they were to be unpacked into this folder: a name that could not be unpacked
// safely makes the archive refused when it is only read, too.
const QString ReadingRoot = QStringLiteral("/archive");

// The counterpart of refusal for archives that are only read: the same code, with a message that
// does not speak of unpacking.
qv::Error readRefusal(const QString& archive, const QString& reason)
{
    return fileError(qv::CocoaError::FileReadCorruptFile, QStringLiteral("The archive “%1” could not be read.").arg(QFileInfo(archive).fileName()), reason);
}

// An archive opened to be read, and its entries listed under the limits.
struct ListedArchive {
    // Kept together with the entries because their positions can be used only through this
    // archive's handle, which has to stay open as long as they are.
    std::unique_ptr<OpenArchive> opened;
    std::vector<Entry> entries;
};

// The common start of the reading functions. Of the limits only the number of entries is applied
// here; sizes are left to the caller, since listing names unpacks nothing.
qv::Result<ListedArchive> listArchive(const QString& archive, const UnpackLimits& limits)
{
    qv::Result<std::unique_ptr<OpenArchive>> opened = openArchive(archive);
    if (!opened)
        return qv::failure(opened.error());
    qv::Result<std::vector<Entry>> entries = listEntries((*opened)->zip, archive, ReadingRoot, limits);
    if (!entries)
        return qv::failure(entries.error());
    return ListedArchive { std::move(*opened), std::move(*entries) };
}

} // namespace

// Reckoned in floating point, so a large size times the ratio cannot overflow an integer. With the
// default limits an archive of 10 KiB gets the floor of 64 MiB, one of 1 MiB gets 1032 MiB, and
// one of 20 MiB would get 20640 MiB but is held to 16384 MiB. A negative size counts as 0, and the
// result is never below 0.
quint64 UnpackLimits::budget(qint64 archiveSize) const
{
    const double byRatio = double(std::max<qint64>(archiveSize, 0)) * maximumRatio;
    const double budget = std::max(double(ratioFloor), byRatio);
    return quint64(std::max(0.0, std::min(budget, double(maximumTotalSize))));
}

QString UnpackLimits::refusalReason(qint64 entryCount, quint64 totalSize, qint64 archiveSize) const
{
    if (entryCount > maximumEntries)
        return QStringLiteral("The archive holds more than %1 entries.").arg(maximumEntries);
    // Without a known archive size only the absolute maximum applies, as the ratio has nothing to
    // be measured against. A total exactly at the limit still fits.
    const quint64 most = archiveSize >= 0 ? budget(archiveSize) : quint64(std::max<qint64>(maximumTotalSize, 0));
    if (totalSize > most)
        return QStringLiteral("The archive would unpack to more than %1 bytes.").arg(most);
    return {};
}

bool unzipItemAtPath(const QString& archive, const QString& destination, qv::Error* error)
{
    return unzipItemAtPath(archive, destination, UnpackLimits(), error);
}

namespace {

// The archive's checks, then every entry into `destination`.
bool unpack(const QString& archive, const QString& destination, const UnpackLimits& limits, WriteMode mode, qv::Error* error)
{
    // The order matters: opening, listing and checking the declared sizes all come before the
    // first folder is made, so an archive refused by them leaves the destination as it was.
    const QFileInfo destinationInfo(destination);
    if (destinationInfo.exists() && !destinationInfo.isDir())
        return false;

    qv::Result<std::unique_ptr<OpenArchive>> archiveOpened = openArchive(archive);
    if (!archiveOpened) {
        qv::setError(error, archiveOpened.error());
        return false;
    }
    OpenArchive& opened = **archiveOpened;
    unzFile zip = opened.zip;

    // Made absolute and cleaned once, because the name checks and the paths built below compare
    // and join it as text.
    const QString cleanDestination = QDir::cleanPath(destinationInfo.absoluteFilePath());
    qv::Result<std::vector<Entry>> entries = listEntries(zip, archive, cleanDestination, limits);
    if (!entries) {
        qv::setError(error, entries.error());
        return false;
    }
    // The same archive size serves both bounds: the declared total is judged at once, and the
    // budget limits the bytes that really come out while writing.
    const quint64 budget = limits.budget(opened.size);
    if (qv::Result<quint64> fits = checkDeclaredSizes(*entries, archive, opened.size, limits); !fits) {
        qv::setError(error, fits.error());
        return false;
    }
    quint64 unpacked = 0;

    // From here to keep() every return takes back the folders and files recorded so far.
    CreatedPaths created;
    if (!created.makeDirectories(cleanDestination)) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The folder “%1” could not be created.").arg(destination)));
        return false;
    }
    // Taken only now, since the canonical path of a folder that does not exist is empty.
    const QString root = QFileInfo(cleanDestination).canonicalFilePath();

    for (const Entry& entry : *entries) {
        if (entry.kind == EntryKind::SymbolicLink || entry.kind == EntryKind::Other)
            continue;
        const QString path = QDir::cleanPath(cleanDestination + QLatin1Char('/') + entry.name);
        // The parent of a file is made even when the archive has no entry for it: "docs/a.txt"
        // alone is enough to create "docs".
        const QString folder = entry.kind == EntryKind::Directory ? path : QFileInfo(path).path();
        created.makeDirectories(folder); // a folder that cannot be made shows up when its files are written
        // A symbolic link already in the destination must not carry an entry outside it.
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // If "pics" in the destination "/out" is a link to "/home", the entry "pics/a.png" has a
        // clean name but the canonical folder "/home", which is not inside "/out", and the archive
        // is refused.
        if (!canonicalFolder.isEmpty() && !isInside(canonicalFolder, root)) {
            qv::setError(error, refusal(archive, QStringLiteral("The entry “%1” would be written outside the destination.").arg(entry.name)));
            return false;
        }
        if (entry.kind == EntryKind::Directory)
            continue;
        // The folder test does not cover a link that bears the file's own name, so that is looked
        // for separately.
        if (QFileInfo(path).isSymLink()) {
            qv::setError(error, refusal(archive, QStringLiteral("The entry “%1” would replace a symbolic link.").arg(entry.name)));
            return false;
        }
        // Asked before writing, because afterwards the file exists in any case. One that was there
        // before this entry is not recorded, so taking the unpacking back does not delete it.
        const bool existed = QFileInfo::exists(path);
        if (qv::Result<void> extracted = extractFile(zip, entry, path, unpacked, budget, mode); !extracted) {
            qv::setError(error, extracted.error());
            return false;
        }
        // Recorded only after a full extraction. What a failed plain write leaves is removed
        // together with the whole staging folder by unzipItemIntoNewFolder.
        if (!existed)
            created.addFile(path);
    }
    created.keep();
    return true;
}

} // namespace

bool unzipItemAtPath(const QString& archive, const QString& destination, const UnpackLimits& limits, qv::Error* error)
{
    return unpack(archive, destination, limits, WriteMode::Atomic, error);
}

bool unzipItemIntoNewFolder(const QString& archive, const QString& destination, qv::Error* error)
{
    return unzipItemIntoNewFolder(archive, destination, UnpackLimits(), error);
}

bool unzipItemIntoNewFolder(const QString& archive, const QString& destination, const UnpackLimits& limits, qv::Error* error)
{
    const QFileInfo destinationInfo(destination);
    // Hidden and system items are counted too, so a folder holding nothing but a dot file or a
    // dangling link is not empty. A link to an empty folder does not qualify either, as the rename
    // needs a real folder to replace.
    const bool emptyFolder = destinationInfo.isDir() && !destinationInfo.isSymLink()
        && QDir(destination).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (destinationInfo.exists() && !emptyFolder) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteFileExists, QStringLiteral("The archive “%1” could not be unpacked.").arg(QFileInfo(archive).fileName()), QStringLiteral("“%1” is not a new folder.").arg(destination)));
        return false;
    }
    // The files go into a hidden folder beside the destination, private to the user, which takes the
    // destination's place in one rename once everything is in it: until then no one sees a folder with
    // part of the archive under the destination's name, and a crash leaves only the hidden folder.
    QByteArray pattern = QFile::encodeName(destinationInfo.absolutePath() + QStringLiteral("/.") + destinationInfo.fileName() + QStringLiteral(".unpacking-XXXXXX"));
    // mkdtemp replaces the six X in the buffer itself, so pattern holds the real path from here
    // on. The folder is made in the destination's parent, which must exist, and thus normally on
    // the same file system, as rename requires.
    if (!::mkdtemp(pattern.data())) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The folder “%1” could not be created.").arg(destination), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const QString staging = QFile::decodeName(pattern);
    // Marked as ours, so that what a killed run leaves can be removed at the next start (and only that).
    qv::FileMarks::mark(staging, qv::FileMarks::Kind::UnpackingFolder);
    // unpack has already set the error. The whole folder is removed here because a partly written
    // file is not among the paths unpack takes back itself.
    if (!unpack(archive, staging, limits, WriteMode::Plain, error)) {
        QDir(staging).removeRecursively();
        return false;
    }
    // An empty folder at the destination (a name reserved for it) is replaced by the rename.
    if (::rename(pattern.constData(), QFile::encodeName(destinationInfo.absoluteFilePath()).constData()) != 0) {
        // Saved before the clean-up, whose own system calls may change errno.
        const int reason = errno;
        QDir(staging).removeRecursively();
        qv::setError(error, fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The folder “%1” could not be created.").arg(destination), QString::fromLocal8Bit(std::strerror(reason))));
        return false;
    }
    // The folder now bears the destination's name, so the mark is taken off under that path and
    // not under the staging one.
    qv::FileMarks::unmark(destinationInfo.absoluteFilePath(), qv::FileMarks::Kind::UnpackingFolder);
    return true;
}

namespace {

// Writes a folder tree into an archive that is already open. The handle is only borrowed:
// zipItemAtPath opens it and closes it, whether or not the adding succeeded.
class ArchiveWriter {
public:
    explicit ArchiveWriter(zipFile zip)
        : m_zip(zip) { }

    // Calls itself for subfolders. The prefix is the path inside the archive, empty at the top and
    // otherwise ending in "/": a folder "img" with "a.png" gives the entry "img/" and then
    // "img/a.png". The first failure ends the whole walk.
    qv::Result<void> addFolderContents(const QString& folder, const QString& prefix)
    {
        // Dot files are asked for explicitly, since QDir leaves them out otherwise. Sorting by
        // name makes the order of entries independent of how the file system lists them.
        const QFileInfoList items = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& item : items) {
            if (item.isSymLink())
                continue; // links could point anywhere: they stay out of archives
            const QString name = prefix + item.fileName();
            // An item that is neither a folder nor a regular file, such as a FIFO, matches neither
            // branch and stays out; opening one to read could block.
            if (item.isDir()) {
                if (qv::Result<void> added = addEntry(name + QLatin1Char('/'), item, nullptr); !added)
                    return added;
                if (qv::Result<void> added = addFolderContents(item.filePath(), name + QLatin1Char('/')); !added)
                    return added;
            } else if (item.isFile()) {
                QFile file(item.filePath());
                if (!file.open(QIODevice::ReadOnly))
                    return qv::failure(fileError(qv::CocoaError::FileReadNoPermission, QStringLiteral("The file “%1” couldn't be opened.").arg(item.fileName()), file.errorString()));
                if (qv::Result<void> added = addEntry(name, item, &file); !added)
                    return added;
            }
        }
        return {};
    }

private:
    // Null contents mean a folder, which gets a header and no data. Once openZipEntry has
    // succeeded the entry is closed on every path, so read and write errors leave the loop by
    // break instead of returning.
    qv::Result<void> addEntry(const QString& name, const QFileInfo& item, QFile* contents)
    {
        if (!openZipEntry(m_zip, name, item.lastModified(), contents != nullptr))
            return qv::failure(fileError(qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("“%1” could not be added to the archive.").arg(name)));
        qv::Result<void> result;
        if (contents) {
            QByteArray buffer(chunkSize, Qt::Uninitialized);
            for (;;) {
                const qint64 count = contents->read(buffer.data(), buffer.size());
                if (count < 0) {
                    result = qv::failure(fileError(qv::CocoaError::FileReadUnknown, QStringLiteral("The file “%1” couldn't be read.").arg(item.fileName()), contents->errorString()));
                    break;
                }
                if (count == 0)
                    break;
                if (zipWriteInFileInZip(m_zip, buffer.constData(), unsigned(count)) != ZIP_OK) {
                    result = qv::failure(fileError(qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("“%1” could not be added to the archive.").arg(name)));
                    break;
                }
            }
        }
        // The close stands first in the condition so that it runs in any case. Its failure is
        // reported only when nothing failed before, which keeps the error that came first.
        if (zipCloseFileInZip(m_zip) != ZIP_OK && result)
            result = qv::failure(fileError(qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("“%1” could not be added to the archive.").arg(name)));
        return result;
    }

    zipFile m_zip;
};

} // namespace

bool zipItemAtPath(const QString& directory, const QString& archive, qv::Error* error)
{
    if (!QFileInfo(directory).isDir()) {
        qv::setError(error, fileError(qv::CocoaError::FileReadNoSuchFile, QStringLiteral("The folder “%1” couldn't be opened because there is no such folder.").arg(directory)));
        return false;
    }
    // The archive is built beside its final place and renamed over it when complete.
    const QFileInfo archiveInfo(archive);
    qv::FileReplacement::removeLeftovers(archiveInfo.absoluteFilePath());
    qv::Result<qv::FileReplacement::Temporary> temporary = qv::FileReplacement::Temporary::create(archiveInfo.absoluteFilePath());
    if (!temporary) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The archive “%1” couldn't be created.").arg(archiveInfo.fileName()), temporary.error().localizedFailureReason()));
        return false;
    }
    zipFile zip = zipOpen64(QFile::encodeName(temporary->path()).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteNoPermission, QStringLiteral("The archive “%1” couldn't be created.").arg(archiveInfo.fileName())));
        return false;
    }
    qv::Result<void> added = ArchiveWriter(zip).addFolderContents(directory, QString());
    // Closed even when adding failed, as this releases the handle. It also writes the archive's
    // directory of entries, so its result has to be known before the archive can count as
    // complete.
    const bool closed = zipClose(zip, nullptr) == ZIP_OK;
    if (!added) {
        qv::setError(error, added.error());
        return false;
    }
    // commit is reached only after a good close, so an archive without its directory of entries
    // never takes the final name.
    if (!closed || !temporary->commit()) {
        qv::setError(error, fileError(qv::CocoaError::FileWriteOutOfSpace, QStringLiteral("The archive “%1” couldn't be written.").arg(archiveInfo.fileName())));
        return false;
    }
    return true;
}

bool openZipEntry(void* archive, const QString& name, const QDateTime& modified, bool isFile, bool stored)
{
    zip_fileinfo info {};
    info.tmz_date.tm_sec = uInt(modified.time().second());
    info.tmz_date.tm_min = uInt(modified.time().minute());
    info.tmz_date.tm_hour = uInt(modified.time().hour());
    info.tmz_date.tm_mday = uInt(modified.date().day());
    // minizip counts months from 0 and QDate from 1, so December is passed as 11.
    info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
    info.tmz_date.tm_year = uInt(modified.date().year());
    // The permissions are fixed and not taken from the source item. A file gets the attributes
    // 0x81A40000 and a folder 0x41ED0010, mode in the upper half and the DOS folder bit below,
    // which is what kindOf reads back.
    const mode_t mode = isFile ? (S_IFREG | 0644) : (S_IFDIR | 0755);
    info.external_fa = (uLong(mode) << 16) | (isFile ? 0 : 0x10);

    // The zip format marks names in UTF-8 with bit 11 of an entry's flags; without it a reader may
    // take the bytes for an older character set.
    const QByteArray rawName = name.toUtf8();
    constexpr uLong utf8NamesFlag = 1 << 11;
    // Folders and stored files use method 0, other files deflate. The version field becomes
    // 0x0314: Unix in the high byte, format version 2.0 in the low one. The last argument asks for
    // Zip64 sizes, which let an entry pass 4 GiB but add an extra field, so a stored entry goes
    // without them and has to stay below that size.
    return zipOpenNewFileInZip4_64(static_cast<zipFile>(archive), rawName.constData(), &info, nullptr, 0, nullptr, 0,
               nullptr, isFile && !stored ? Z_DEFLATED : 0, isFile && !stored ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
               Z_DEFAULT_STRATEGY, nullptr, 0, (unixHost << 8) | 20, utf8NamesFlag, stored ? 0 : 1)
        == ZIP_OK;
}

qv::Result<QStringList> zipEntryNames(const QString& archive, const UnpackLimits& limits)
{
    qv::Result<ListedArchive> listed = listArchive(archive, limits);
    if (!listed)
        return qv::failure(listed.error());
    QStringList names;
    // Links and special entries are named as well, although unpacking would skip them.
    for (const Entry& entry : listed->entries)
        names << entry.name;
    return names;
}

qv::Result<quint64> unpackedSizeOfZip(const QString& archive, const UnpackLimits& limits)
{
    qv::Result<ListedArchive> listed = listArchive(archive, limits);
    if (!listed)
        return qv::failure(listed.error());
    // The limits are used twice: the listing has applied the entry count, and this applies the
    // total, with the ratio taken from the size of the opened file.
    return checkDeclaredSizes(listed->entries, archive, listed->opened->size, limits);
}

qv::Result<QByteArray> dataOfZipEntry(const QString& archive, const QString& name, qint64 maximumSize)
{
    // Judged before the archive is opened, by the rule the listing applies to the entries. The
    // empty name is tested separately because that rule lets it through.
    if (name.isEmpty() || !unsafeNameReason(name, ReadingRoot).isEmpty())
        return qv::failure(readRefusal(archive, QStringLiteral("“%1” is not the name of an entry inside the archive.").arg(name)));
    qv::Result<ListedArchive> listed = listArchive(archive, UnpackLimits());
    if (!listed)
        return qv::failure(listed.error());
    unzFile zip = listed->opened->zip;
    const std::vector<Entry>& entries = listed->entries;
    // The comparison is exact, case included. Only file entries match, so the name of a link finds
    // nothing, and of two files with the same name the first is read.
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == EntryKind::File && e.name == name; });
    if (entry == entries.end())
        return qv::failure(fileError(qv::CocoaError::FileNoSuchFile, QStringLiteral("The archive “%1” holds no file “%2”.").arg(QFileInfo(archive).fileName(), name)));
    const QString tooLarge = QStringLiteral("The entry “%1” is larger than %2 bytes.").arg(name).arg(maximumSize);
    // A negative maximum is raised to 0 before the conversion, which would otherwise turn it into
    // a huge unsigned bound. An entry of exactly maximumSize bytes is accepted.
    if (entry->size > quint64(std::max<qint64>(maximumSize, 0)))
        return qv::failure(readRefusal(archive, tooLarge));
    if (unzGoToFilePos64(zip, &entry->position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return qv::failure(readRefusal(archive, QStringLiteral("The entry “%1” cannot be read.").arg(name)));
    // The declared size may lie: the bytes actually unpacked are held to the same bound.
    QByteArray data;
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        const int count = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        // Tested before the piece is appended, so data never outgrows the maximum. With a maximum
        // of 100000 the first piece of 65536 fits, a second of 34464 just fits, and one more byte
        // ends the reading.
        if (count < 0 || data.size() + count > maximumSize) {
            unzCloseCurrentFile(zip);
            return qv::failure(readRefusal(archive, count < 0 ? QStringLiteral("The entry “%1” is damaged.").arg(name) : tooLarge));
        }
        if (count == 0)
            break;
        data.append(buffer.constData(), count);
    }
    // minizip compares the checksum on closing, and only when the entry was read to its end, which
    // the loop above ensures. The data is therefore handed out only after this test.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        return qv::failure(readRefusal(archive, QStringLiteral("The checksum of the entry “%1” does not match.").arg(name)));
    return data;
}

} // namespace QVWPAdditions
