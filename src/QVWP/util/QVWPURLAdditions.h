#pragma once

// URL services of the word-processing library. The two URL operations are the document model's
// (QVXMLURLExtensions.h) under this library's names; both answer from platform/foundation/URLReferences.h.

#include <QString>
#include <QUrl>

#include <optional>

namespace QVWPAdditions {

// A host-less file URL written "file:///..." becomes "file://localhost/..."; every other URL is unchanged.
QUrl standardizFileURL(const QUrl& url);
// `url` relative to `base`: the rest after `base` when `url` starts with it; a relative reference
// (quotes written "%27", the fragment kept) between URLs of one scheme; otherwise the absolute string.
QString relativePathToURL(const QUrl& url, const QUrl& base);
// The preferred type identifier of the URL's path extension.
std::optional<QString> utiForExtension(const QUrl& url);

} // namespace QVWPAdditions
