#pragma once

// Backups of projects: copies in the program's "Backup" folder, listed in the log "BackupLog.data" in
// the same folder. One registry per process (`sharedInstance`); tests make their own over a folder.
//
// A backup is a copy of the project saved by the document itself (a save-to operation, which writes a
// temporary file and renames it into place) under the name "<stamp>_<project file name>", the stamp being
// the local time the backup started as "yyyy_MM_dd_HH_mm_ss_SSS". The log holds one entry per backup
// (QXBackupCacheItem.h): a bookmark of the project file (QXBackupBookmark.h), the comment and the copy's
// name; entries of every project share the one log, oldest first. The copies are the versions of a
// project: this platform keeps no file versions, so a backup's version is its copy, identified by the
// copy's name.
//
// Every operation reads the whole log first and, when it changed the log, writes it whole and
// atomically, then posts QXBackupRegistryDidChangeNotification (object: the registry). A missing log is
// an empty one. A log that cannot be read is never written over: operations that would change it fail
// with an error that names the file, and listings show nothing, until the user moves it away. A log that
// cannot be written is an error too (the backup just made is removed again), never a silent loss.
//
// Main thread only.

#include "QVAppKit/window/backups/QXBackupCacheItem.h"
#include "QVAppKit/window/backups/QXBackupInfo.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

inline const QString QXBackupLogFileName = QStringLiteral("BackupLog.data");

class QXBackupRegistry final : public qv::Object {
public:
    using CompletionHandler = std::function<void(const std::optional<qv::Error>& error)>;
    using Clock = std::function<QDateTime()>;

    // The process's registry over the application-support "Backup" folder, made when first asked for.
    static QXBackupRegistry& sharedInstance();
    // A registry over a folder (a null string: no folder could be had; every backup then fails with
    // error 5 of the program's domain).
    explicit QXBackupRegistry(QString backupFolder);

    QString backupFolder() const { return m_backupFolder; }
    QUrl backupLogURL() const { return m_backupLogURL; }
    // Local time now; tests install their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The copy's name for a backup of `projectFile` started at `moment`: "<stamp>_<file name>".
    static QString cachedFileNameForBackup(const QUrl& projectFile, const QDateTime& moment);

    // Saves a copy of the document into the Backup folder and logs it with the comment. The handler is
    // called once, with an error or none, when the copy and the log are written or the backup failed.
    // `documentIdentifier` lets the backup follow the project when its file is moved.
    void backupDocument(qv::Document& document, const QString& comment, CompletionHandler handler,
        const QString& documentIdentifier = {});
    // Copies the project file as it is on disk into the Backup folder and logs it (the safety copy taken
    // before a backup replaces the project). The copy's URL, or an error.
    qv::Result<QUrl> backupFile(const QUrl& projectFile, const QString& comment, const QString& documentIdentifier = {});

    // The backups of a project, oldest first. `documentIdentifier` finds the backups of a project whose
    // file was moved since (their bookmarks are renewed then).
    QList<qv::Ref<QXBackupInfo>> backupsForURL(const QUrl& projectFile, const QString& documentIdentifier = {});
    // The log entries of a project, in log order.
    QList<qv::Ref<QXBackupCacheItem>> cachedBackupsForURL(const QUrl& projectFile, const QString& documentIdentifier = {});
    // Why the last listing of backups found none to list because the log could not be read; none when it
    // could.
    const std::optional<qv::Error>& logReadError() const { return m_logReadError; }
    // Removes the backups' copies and log entries in order; the first that cannot be removed stops it
    // (false with the error); those removed before stay removed. An empty list: true, nothing read.
    [[nodiscard]] bool deleteVersions(const QList<qv::Ref<QXBackupInfo>>& backups, qv::Error* error);
    // Removes an entry's copy from the Backup folder (only a plain file name there; failures ignored).
    void deleteCachedItem(const QXBackupCacheItem& item);

    // The editing bracket every operation uses: read the log, note a change, write it when changed.
    qv::Result<void> beginEditingBackupLog();
    void didUpdateBackupLog() { m_backupCacheUpdated = true; }
    qv::Result<void> endEditingBackupLog();
    const QList<qv::Ref<QXBackupCacheItem>>& backupLog() const { return m_backupLog; }

    QString className() const override { return QStringLiteral("QXBackupRegistry"); }

private:
    QString m_backupFolder;
    QUrl m_backupLogURL;
    QList<qv::Ref<QXBackupCacheItem>> m_backupLog;
    std::optional<qv::Error> m_logReadError;
    bool m_backupCacheUpdated { false };
    Clock m_clock;

    qv::Result<QUrl> copyURLForBackup(const QUrl& projectFile, QString* name) const;
    qv::Result<void> logBackup(const QString& cachedFileName, const QUrl& projectFile, const QString& comment,
        const QString& documentIdentifier);
    std::optional<QXBackupVersion> versionOfItem(const QXBackupCacheItem& item) const;
};
