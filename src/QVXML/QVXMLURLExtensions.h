#pragma once

// URL helpers of the document model: the "file://localhost/" form of local file URLs and the relative
// reference from one URL to another, as documents store links to their resources. The answers come from
// platform/foundation/URLReferences.h, shared with the word-processing library.

#include <QString>
#include <QUrl>

namespace QVXMLExtensions {

// A host-less file URL written "file:///..." becomes "file://localhost/..."; every other URL is unchanged.
QUrl standardizedFileURL(const QUrl& url);

// `url` relative to `base`: the rest after `base` when `url` starts with it; a relative reference
// (quotes written "%27", the fragment kept) between URLs of one scheme; otherwise the absolute string.
// Empty when no reference can be built.
QString stringRelativeToURL(const QUrl& url, const QUrl& base);

} // namespace QVXMLExtensions
