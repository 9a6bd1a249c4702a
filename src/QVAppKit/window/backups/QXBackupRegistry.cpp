/*
 * Keeps copies of project files in one folder, with a log that says which project a copy belongs
 * to. A backup first gets a stamped name, then the copy is written, and the log entry follows
 * last. Each operation on the log reads it afresh into m_backupLog with beginEditingBackupLog,
 * changes it, calls didUpdateBackupLog and finishes with endEditingBackupLog, which writes and
 * notifies only after a change. Listing takes the same path, since it renews the bookmarks of
 * moved projects, so even a listing can write the log.
 */
#include "QVAppKit/window/backups/QXBackupRegistry.h"

#include "QVAppKit/window/backups/QXBackupBookmark.h"
#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/document/Document.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

// A log of many thousand backups stays far below this.
constexpr qint64 MaximumBackupLogSize = 64 * 1024 * 1024;

const QString StampFormat = QStringLiteral("yyyy_MM_dd_HH_mm_ss_zzz");
// "yyyy_MM_dd_HH_mm_ss_SSS_": the stamp and its separator at the start of every copy's name.
constexpr qsizetype StampLength = 24;

qv::Error backupFolderError()
{
    return qv::Error(qv::ErrorDomain::Quorvel, qv::QuorvelError::BackupDirectory,
        qv::localizedString(QStringLiteral("The backup file could not be created because the backup directory could not be created.")),
        qv::localizedString(QStringLiteral("Could not create the backup directory.")));
}

qv::Error logError(const QString& description, const QUrl& log, const QString& reason)
{
    qv::Error error(qv::ErrorDomain::Quorvel, qv::QuorvelError::BackupDirectory, description,
        qv::localizedString(QStringLiteral("%1 (%2) Move the file \"%3\" out of the Backup folder to start a new backup log."))
            .arg(reason, log.toLocalFile(), QXBackupLogFileName));
    return error;
}

QDateTime dateOfCopy(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The stamp is 17 digits and 6 underscores, 23 characters, hence StampLength without its
    // separator. A copy whose name does not begin with a stamp falls back to the file's
    // modification time.
    QDateTime stamped = QDateTime::fromString(name.left(StampLength - 1), StampFormat);
    return stamped.isValid() ? stamped : QFileInfo(path).lastModified();
}

} // namespace

QXBackupRegistry& QXBackupRegistry::sharedInstance()
{
    static qv::Ref<QXBackupRegistry> registry = qv::make<QXBackupRegistry>(QVAppKitExtensions::processBackupFolder());
    return *registry;
}

QXBackupRegistry::QXBackupRegistry(QString backupFolder)
    : m_backupFolder(std::move(backupFolder))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    if (!m_backupFolder.isNull())
        m_backupLogURL = QUrl::fromLocalFile(m_backupFolder + u'/' + QXBackupLogFileName);
}

QString QXBackupRegistry::cachedFileNameForBackup(const QUrl& projectFile, const QDateTime& moment)
{
    return QStringLiteral("%1_%2").arg(moment.toString(StampFormat), QFileInfo(projectFile.path()).fileName());
}

// Replaces m_backupLog with the log on disk and drops changes that were not written. Callers must
// stop on a failure: the list in memory is then empty, and writing it would wipe the entries in
// the file.
qv::Result<void> QXBackupRegistry::beginEditingBackupLog()
{
    m_backupLog.clear();
    m_backupCacheUpdated = false;
    if (m_backupFolder.isNull())
        return qv::failure(backupFolderError());
    const QString path = m_backupLogURL.toLocalFile();
    if (!QFileInfo::exists(path))
        return {};
    const QString unreadable = qv::localizedString(QStringLiteral("The backup log could not be read."));
    // Never blocks on a FIFO and never takes more than a log of many thousand backups.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumBackupLogSize);
    if (!data)
        return qv::failure(logError(unreadable, m_backupLogURL, data.error().localizedFailureReason()));
    qv::Result<qv::Value> root = qv::KeyedUnarchiver::unarchivedValue(*data, { QStringLiteral("QXBackupCacheItem") });
    if (!root)
        return qv::failure(logError(unreadable, m_backupLogURL, root.error().localizedFailureReason()));
    if (root->kind() != qv::Value::Kind::Array)
        return qv::failure(logError(unreadable, m_backupLogURL, QStringLiteral("It holds no list of backups.")));
    for (const qv::Value& element : root->toArray()) {
        auto* item = element.object<QXBackupCacheItem>();
        if (!item) {
            m_backupLog.clear();
            return qv::failure(logError(unreadable, m_backupLogURL, QStringLiteral("It holds something other than backups.")));
        }
        m_backupLog.append(qv::Ref<QXBackupCacheItem>(*item));
    }
    return {};
}

qv::Result<void> QXBackupRegistry::endEditingBackupLog()
{
    if (!m_backupCacheUpdated)
        return {};
    m_backupCacheUpdated = false;
    qv::ValueArray entries;
    for (const qv::Ref<QXBackupCacheItem>& item : m_backupLog)
        entries.append(qv::Value(item));
    qv::Result<QByteArray> data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(entries));
    qv::Result<void> written = data ? qv::AtomicFile::write(m_backupLogURL.toLocalFile(), *data) : qv::Result<void>(qv::failure(data.error()));
    if (!written)
        return qv::failure(logError(qv::localizedString(QStringLiteral("The backup log could not be written.")), m_backupLogURL,
            written.error().localizedDescription()));
    // Posted after the write, so observers that list again read the new log from disk.
    qv::NotificationCenter::defaultCenter().post(QXBackupRegistryDidChangeNotification, this);
    return {};
}

// Chooses the name and place of a new copy without creating anything. `name` must not be null, and
// the folder must exist already. The clock is read once here, so callers have to pass this same
// name on to logBackup.
qv::Result<QUrl> QXBackupRegistry::copyURLForBackup(const QUrl& projectFile, QString* name) const
{
    if (m_backupFolder.isNull() || !QFileInfo(m_backupFolder).isDir())
        return qv::failure(backupFolderError());
    *name = cachedFileNameForBackup(projectFile, m_clock());
    // Two backups of Plan within the same millisecond get the same name; once the first copy
    // exists, the second is refused instead of overwriting it.
    if (!QXBackupCacheItem::isPlainFileName(*name) || QFileInfo::exists(m_backupFolder + u'/' + *name))
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteFileExists, qv::localizedString(QStringLiteral("The backup could not be made.")),
            qv::localizedString(QStringLiteral("A backup named \"%1\" already exists.")).arg(*name)));
    return QUrl::fromLocalFile(m_backupFolder + u'/' + *name);
}

qv::Result<void> QXBackupRegistry::logBackup(const QString& cachedFileName, const QUrl& projectFile, const QString& comment,
    const QString& documentIdentifier)
{
    if (qv::Result<void> read = beginEditingBackupLog(); !read)
        return read;
    auto item = qv::make<QXBackupCacheItem>();
    item->setVersionIdentifier(qv::Value(cachedFileName));
    item->setComment(comment);
    item->setUrlBookmark(QXBackupBookmark::bookmarkData(projectFile, documentIdentifier));
    item->setCachedFileName(cachedFileName);
    m_backupLog.append(item);
    // Has to come before endEditingBackupLog, which returns without writing or notifying while
    // m_backupCacheUpdated is false.
    didUpdateBackupLog();
    return endEditingBackupLog();
}

// Has the document save itself to the copy and logs the backup in the completion of that save. The
// handler gets an error from whichever step fails first, or no error once the log is written.
void QXBackupRegistry::backupDocument(qv::Document& document, const QString& comment, CompletionHandler handler,
    const QString& documentIdentifier)
{
    const QUrl projectFile = document.fileURL();
    QString name;
    qv::Result<QUrl> copy = copyURLForBackup(projectFile, &name);
    if (!copy) {
        handler(copy.error());
        return;
    }
    // The completion holds a reference to the registry and its own copies of the strings, so it
    // stays valid if the save finishes after this method has returned.
    qv::Ref<QXBackupRegistry> self(*this);
    document.saveToURL(*copy, document.fileType(), qv::SaveOperationType::SaveTo,
        [self, handler, name, projectFile, comment, documentIdentifier, copyURL = *copy](const std::optional<qv::Error>& saveError) {
            if (saveError) {
                handler(saveError);
                return;
            }
            if (qv::Result<void> logged = self->logBackup(name, projectFile, comment, documentIdentifier); !logged) {
                // A copy nobody can find again is no backup: it goes, and the user hears why.
                QFile::remove(copyURL.toLocalFile());
                handler(logged.error());
                return;
            }
            handler(std::nullopt);
        });
}

// Copies the project file as it is on disk, without going through a document, and returns the URL
// of the copy. When logging fails the copy is removed again, as in backupDocument.
qv::Result<QUrl> QXBackupRegistry::backupFile(const QUrl& projectFile, const QString& comment, const QString& documentIdentifier)
{
    QString name;
    qv::Result<QUrl> copy = copyURLForBackup(projectFile, &name);
    if (!copy)
        return copy;
    // Opened without blocking and only as a regular file (a FIFO in its place would wait).
    const qv::Result<int> descriptor = qv::RegularFile::open(projectFile.toLocalFile());
    QFile source;
    if (!descriptor || !source.open(*descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor)
            ::close(*descriptor);
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile, qv::localizedString(QStringLiteral("The backup could not be made.")),
            descriptor ? source.errorString() : descriptor.error().localizedFailureReason()));
    }
    qv::Result<void> written = qv::AtomicFile::write(copy->toLocalFile(), [&source](QIODevice& out) -> qv::Result<void> {
        while (!source.atEnd()) {
            // Blocks of 1 MiB keep a large project out of memory: 2.5 MiB is read as 1, 1 and 0.5.
            // An empty block before the end means a read error and stops the copy, since the loop
            // might otherwise not finish.
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() || out.write(block) != block.size())
                return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteOutOfSpace, QStringLiteral("The copy could not be written.")));
        }
        return {};
    });
    if (!written)
        return qv::failure(written.error());
    if (qv::Result<void> logged = logBackup(name, projectFile, comment, documentIdentifier); !logged) {
        QFile::remove(copy->toLocalFile());
        return qv::failure(logged.error());
    }
    return copy;
}

// Goes through the log once, collects the entries whose bookmark leads to this project and renews
// stale bookmarks on the way. An empty result with m_logReadError set means the log could not be
// read; without it, no entry matched.
QList<qv::Ref<QXBackupCacheItem>> QXBackupRegistry::cachedBackupsForURL(const QUrl& projectFile, const QString& documentIdentifier)
{
    QList<qv::Ref<QXBackupCacheItem>> result;
    m_logReadError.reset();
    if (qv::Result<void> read = beginEditingBackupLog(); !read) {
        qWarning().noquote() << read.error().localizedDescription() << read.error().localizedFailureReason();
        m_logReadError = read.error();
        return result;
    }
    const QString wanted = QDir::cleanPath(QFileInfo(projectFile.toLocalFile()).absoluteFilePath());
    for (const qv::Ref<QXBackupCacheItem>& item : m_backupLog) {
        qv::Result<QXBackupBookmark::Resolution> resolved = QXBackupBookmark::resolve(item->urlBookmark(), projectFile, documentIdentifier);
        if (!resolved) {
            // The bookmark comes from a file and can be long, so at most its first 512 bytes reach
            // the message. The entry is skipped but stays in the log, so it can list again once
            // its project is back.
            qWarning().noquote() << QStringLiteral("Error resolving cached backup bookmark: %1 %2")
                                        .arg(QString::fromUtf8(item->urlBookmark().left(512)), resolved.error().localizedFailureReason());
            continue;
        }
        if (resolved->url.toLocalFile() == wanted)
            result.append(item);
        if (resolved->isStale) {
            // A project moved from /a/Plan to /b/Plan gets /b/Plan written here, so the next
            // listing finds it by path and has nothing to renew. The identifier is carried over so
            // that a further move can be followed too.
            item->setUrlBookmark(QXBackupBookmark::bookmarkData(resolved->url, QXBackupBookmark::documentIdentifier(item->urlBookmark())));
            didUpdateBackupLog();
        }
    }
    // The entries found are still valid when this write fails; the old bookmark stays on disk and
    // the next listing tries the renewal again.
    if (qv::Result<void> written = endEditingBackupLog(); !written)
        qWarning().noquote() << written.error().localizedDescription() << written.error().localizedFailureReason();
    return result;
}

// Gives nothing when the entry's name is not plain or its copy is gone; backupsForURL then leaves
// the entry out of its list but not out of the log.
std::optional<QXBackupVersion> QXBackupRegistry::versionOfItem(const QXBackupCacheItem& item) const
{
    if (!item.hasPlainCachedFileName())
        return std::nullopt;
    const QString path = m_backupFolder + u'/' + item.cachedFileName();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return QXBackupVersion { QUrl::fromLocalFile(path), item.versionIdentifier(), dateOfCopy(path) };
}

QList<qv::Ref<QXBackupInfo>> QXBackupRegistry::backupsForURL(const QUrl& projectFile, const QString& documentIdentifier)
{
    QList<qv::Ref<QXBackupInfo>> result;
    QStringList missing;
    for (const qv::Ref<QXBackupCacheItem>& item : cachedBackupsForURL(projectFile, documentIdentifier)) {
        std::optional<QXBackupVersion> version = versionOfItem(item);
        if (!version) {
            missing.append(item->cachedFileName());
            continue;
        }
        result.append(qv::make<QXBackupInfo>(*version, item->comment().value_or(QString()), qv::RefPtr<QXBackupCacheItem>(item)));
    }
    qInfo().noquote() << QStringLiteral("Didn't find versions for %1").arg(QStringLiteral("(") + missing.join(QStringLiteral(", ")) + u')');
    std::stable_sort(result.begin(), result.end(), [](const qv::Ref<QXBackupInfo>& a, const qv::Ref<QXBackupInfo>& b) { return a->date() < b->date(); });
    return result;
}

// Removes the copies one by one and their entries in one write at the end. With A, B and C chosen
// and B failing, A is gone and unlogged, B and C stay, the error names B and the result is false.
bool QXBackupRegistry::deleteVersions(const QList<qv::Ref<QXBackupInfo>>& backups, qv::Error* error)
{
    if (backups.isEmpty())
        return true;
    // Read before the first copy goes, so an unreadable log leaves the copies in place.
    if (qv::Result<void> read = beginEditingBackupLog(); !read) {
        qv::setError(error, read.error());
        return false;
    }
    bool removedAll = true;
    QStringList dropped;
    for (const qv::Ref<QXBackupInfo>& backup : backups) {
        // A file that does not lie directly in the Backup folder is refused, even one in a
        // subfolder. A copy already gone counts as removed, so its entry can still be dropped.
        const QString path = backup->version().url.toLocalFile();
        // The version is its copy: removing the one removes the other.
        if (QFileInfo(path).dir() != QDir(m_backupFolder) || (QFileInfo::exists(path) && !QFile::remove(path))) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteNoPermission, qv::localizedString(QStringLiteral("The version could not be removed.")), qv::localizedString(QStringLiteral("\"%1\" could not be removed from the Backup folder.")).arg(QFileInfo(path).fileName())));
            removedAll = false;
            break;
        }
        if (const qv::RefPtr<QXBackupCacheItem>& entry = backup->cacheItem()) {
            // Matched by name, because the log was read again and holds other objects than the
            // entry kept in the listed backup.
            auto found = std::find_if(m_backupLog.begin(), m_backupLog.end(),
                [&](const qv::Ref<QXBackupCacheItem>& item) { return item->cachedFileName() == entry->cachedFileName(); });
            if (found != m_backupLog.end()) {
                deleteCachedItem(**found);
                dropped.append((*found)->cachedFileName());
            }
            didUpdateBackupLog();
        }
    }
    // Removal waits until after the loop and goes by name, so duplicate entries of a removed copy
    // go with it.
    m_backupLog.removeIf([&](const qv::Ref<QXBackupCacheItem>& item) { return dropped.contains(item->cachedFileName()); });
    if (qv::Result<void> written = endEditingBackupLog(); !written) {
        if (removedAll)
            qv::setError(error, written.error());
        return false;
    }
    return removedAll;
}

// Deletes the copy an entry names. The name check keeps a logged name such as "../a" from reaching
// a file outside the folder. A failed removal is not reported.
void QXBackupRegistry::deleteCachedItem(const QXBackupCacheItem& item)
{
    if (!item.hasPlainCachedFileName() || m_backupFolder.isNull())
        return;
    QFile::remove(m_backupFolder + u'/' + item.cachedFileName());
}
