/*
 * Turns the location of a project file into a small JSON record and finds the file again from it.
 * bookmarkData writes the record; documentIdentifier and resolve both read it through fields,
 * which rejects data that is empty, too large or no JSON dictionary. No state is kept between
 * calls, so the caller stores the bytes and has to write a new bookmark when a result is stale.
 */
#include "QVAppKit/window/backups/QXBackupBookmark.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/Value.h"

#include <QDir>
#include <QFileInfo>

namespace QXBackupBookmark {
namespace {

const QString PathKey = QStringLiteral("path");
const QString IdentifierKey = QStringLiteral("documentIdentifier");
// Bookmarks are a few hundred bytes; anything much larger is not one.
constexpr qsizetype MaximumBookmarkSize = 64 * 1024;

qv::Error bookmarkError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, QStringLiteral("The bookmark could not be resolved."), reason);
}

qv::Result<qv::ValueDictionary> fields(const QByteArray& bookmark)
{
    // The size is checked before parsing, so oversized input costs no parse; 65536 bytes still
    // pass, 65537 do not.
    if (bookmark.isEmpty() || bookmark.size() > MaximumBookmarkSize)
        return qv::failure(bookmarkError(QStringLiteral("The bookmark holds no data.")));
    qv::Result<qv::Value> object = qv::JSONSerialization::JSONObjectWithData(bookmark);
    if (!object || object->kind() != qv::Value::Kind::Dictionary)
        return qv::failure(bookmarkError(QStringLiteral("The bookmark is damaged.")));
    return object->toDictionary();
}

} // namespace

QByteArray bookmarkData(const QUrl& fileURL, const QString& documentIdentifier)
{
    if (!fileURL.isLocalFile())
        return QByteArray();
    qv::ValueDictionary bookmark;
    // Absolute and cleaned, the form cachedBackupsForURL gives its own path before it compares the
    // two as strings.
    bookmark.insert(PathKey, qv::Value(QDir::cleanPath(QFileInfo(fileURL.toLocalFile()).absoluteFilePath())));
    if (!documentIdentifier.isEmpty())
        bookmark.insert(IdentifierKey, qv::Value(documentIdentifier));
    qv::Result<QByteArray> data = qv::JSONSerialization::dataWithJSONObject(qv::Value(bookmark));
    return data ? *data : QByteArray();
}

QString documentIdentifier(const QByteArray& bookmark)
{
    qv::Result<qv::ValueDictionary> read = fields(bookmark);
    return read ? read->value(IdentifierKey).toString() : QString();
}

qv::Result<Resolution> resolve(const QByteArray& bookmark, const QUrl& candidate, const QString& candidateIdentifier)
{
    qv::Result<qv::ValueDictionary> read = fields(bookmark);
    if (!read)
        return qv::failure(read.error());
    const QString path = read->value(PathKey).toString();
    if (!QDir::isAbsolutePath(path))
        return qv::failure(bookmarkError(QStringLiteral("The bookmark names no file.")));
    // The stored path wins over the candidate, so a duplicate project with the same identifier
    // takes over no backups while the original file exists.
    if (QFileInfo(path).isFile())
        return Resolution { QUrl::fromLocalFile(path), false };
    const QString identifier = read->value(IdentifierKey).toString();
    // Without the test for an empty identifier, two projects that carry none would match each
    // other.
    if (!identifier.isEmpty() && identifier == candidateIdentifier && candidate.isLocalFile() && QFileInfo(candidate.toLocalFile()).isFile())
        return Resolution { QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(candidate.toLocalFile()).absoluteFilePath())), true };
    return qv::failure(bookmarkError(QStringLiteral("The file \"%1\" does not exist.").arg(path)));
}

} // namespace QXBackupBookmark
