#pragma once

// One entry of the backup log ("BackupLog.data"): which project a backup belongs to (a bookmark of the
// project file, QXBackupBookmark.h), the user's comment and the name of the copy in the Backup folder.
// It travels through keyed archives as the class "QXBackupCacheItem" with the four keys
// "versionIdentifier", "urlBookmark", "comment" and "cachedFileName"; an absent comment is archived as
// the null reference and reads back as absent.
//
// The log is outside input (any file in the user's folder): nothing read here is trusted. A copy name that
// is not one plain file name (empty, ".", "..", or holding a separator) names no copy: such an entry never
// lists and deletes nothing (`hasPlainCachedFileName`).

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QXBackupCacheItem final : public qv::Object, public qv::Coding {
public:
    QXBackupCacheItem() = default;

    // The identifier of the backup's version; the copy's name for the versions this program makes.
    const qv::Value& versionIdentifier() const { return m_versionIdentifier; }
    void setVersionIdentifier(const qv::Value& identifier) { m_versionIdentifier = identifier; }
    const QByteArray& urlBookmark() const { return m_urlBookmark; }
    void setUrlBookmark(const QByteArray& bookmark) { m_urlBookmark = bookmark; }
    const std::optional<QString>& comment() const { return m_comment; }
    void setComment(const std::optional<QString>& comment) { m_comment = comment; }
    const QString& cachedFileName() const { return m_cachedFileName; }
    void setCachedFileName(const QString& name) { m_cachedFileName = name; }

    // The project file the bookmark names when it still exists there; empty otherwise.
    QUrl URL() const;
    bool hasPlainCachedFileName() const { return isPlainFileName(m_cachedFileName); }
    static bool isPlainFileName(const QString& name);

    QString className() const override { return QStringLiteral("QXBackupCacheItem"); }
    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

private:
    qv::Value m_versionIdentifier;
    QByteArray m_urlBookmark;
    std::optional<QString> m_comment;
    QString m_cachedFileName;
};
