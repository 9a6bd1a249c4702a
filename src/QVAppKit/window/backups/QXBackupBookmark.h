#pragma once

// Bookmarks of project files, standing in for the desktop bookmarks this platform does not have. A
// bookmark is a small JSON object: the file's absolute path and the project's document identifier. It
// resolves to its path while a file is there. When nothing is there any more (the project was moved or
// renamed), it resolves, stale, to a project file that carries the same document identifier; the
// caller names that candidate, since only it knows which project is being looked at.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace QXBackupBookmark {

struct Resolution {
    QUrl url;
    bool isStale { false };
};

// Empty data when the URL is not a local file.
QByteArray bookmarkData(const QUrl& fileURL, const QString& documentIdentifier);
// The document identifier a bookmark carries (a null string when it carries none or cannot be read).
QString documentIdentifier(const QByteArray& bookmark);
// Resolves a bookmark; `candidate` with `candidateIdentifier` is the project a stale bookmark may have
// moved to. An error when the data is no bookmark or names nothing that exists.
qv::Result<Resolution> resolve(const QByteArray& bookmark, const QUrl& candidate = {}, const QString& candidateIdentifier = {});

} // namespace QXBackupBookmark
