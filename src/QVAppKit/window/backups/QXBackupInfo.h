#pragma once

// One listed backup of a project, made afresh by every listing of the backup registry.
//
// This platform keeps no file versions of its own: the registry's copies in the Backup folder are the
// versions. `version` names the copy, the identifier its log entry carries and its date.

#include "QVAppKit/window/backups/QXBackupCacheItem.h"

#include "platform/foundation/Object.h"

#include <QDateTime>
#include <QUrl>

#include <optional>

// A stored version of a project file: a copy in the Backup folder.
struct QXBackupVersion {
    QUrl url;
    qv::Value persistentIdentifier;
    QDateTime modificationDate;
};

class QXBackupInfo final : public qv::Object {
public:
    QXBackupInfo(QXBackupVersion version, std::optional<QString> comment, qv::RefPtr<QXBackupCacheItem> cacheItem)
        : m_version(std::move(version)), m_comment(std::move(comment)), m_cacheItem(std::move(cacheItem)) { }

    const QXBackupVersion& version() const { return m_version; }
    // The logged comment: the empty string when the entry has none; absent for a version without entry.
    const std::optional<QString>& comment() const { return m_comment; }
    const qv::RefPtr<QXBackupCacheItem>& cacheItem() const { return m_cacheItem; }
    QDateTime date() const { return m_version.modificationDate; }

    // Key-value coding for the Versions window's list: "date", "comment", and their shown forms
    // "dateString" (the long date and the time to the second) and "commentString".
    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QXBackupInfo"); }

private:
    QXBackupVersion m_version;
    std::optional<QString> m_comment;
    qv::RefPtr<QXBackupCacheItem> m_cacheItem;
};
