/*
 * Stores and restores one log entry through a keyed archive and turns its bookmark back into a
 * file URL. Encoding and decoding share the four key constants, and logs already on disk depend on
 * those strings. Decoding does not check the file name; callers ask hasPlainCachedFileName before
 * they build a path from it.
 */
#include "QVAppKit/window/backups/QXBackupCacheItem.h"

#include "QVAppKit/window/backups/QXBackupBookmark.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

const qv::ClassRegistration<QXBackupCacheItem> registration(QStringLiteral("QXBackupCacheItem"));

const QString VersionIdentifierKey = QStringLiteral("versionIdentifier");
const QString URLBookmarkKey = QStringLiteral("urlBookmark");
const QString CommentKey = QStringLiteral("comment");
const QString CachedFileNameKey = QStringLiteral("cachedFileName");

} // namespace

QUrl QXBackupCacheItem::URL() const
{
    // No candidate is passed, so a moved project gives an empty URL here, never a stale one.
    qv::Result<QXBackupBookmark::Resolution> resolved = QXBackupBookmark::resolve(m_urlBookmark);
    return resolved ? resolved->url : QUrl();
}

bool QXBackupCacheItem::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/')
        && !name.contains(QChar(0));
}

void QXBackupCacheItem::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    coder.encodeValue(m_versionIdentifier, VersionIdentifierKey);
    if (m_urlBookmark.isNull())
        coder.encodeValue(qv::Value(), URLBookmarkKey);
    else
        coder.encodeData(m_urlBookmark, URLBookmarkKey);
    coder.encodeValue(m_comment ? qv::Value(*m_comment) : qv::Value(), CommentKey);
    coder.encodeString(m_cachedFileName, CachedFileNameKey);
}

void QXBackupCacheItem::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_versionIdentifier = coder.decodeValueForKey(VersionIdentifierKey);
    m_urlBookmark = coder.decodeDataForKey(URLBookmarkKey);
    const qv::Value comment = coder.decodeValueForKey(CommentKey);
    // A value of another kind than a string reads as no comment instead of failing the entry.
    m_comment = comment.kind() == qv::Value::Kind::String ? std::optional<QString>(comment.toString()) : std::nullopt;
    m_cachedFileName = coder.decodeStringForKey(CachedFileNameKey);
}
