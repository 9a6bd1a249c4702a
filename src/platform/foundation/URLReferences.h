#pragma once

// How documents name the files and pages they refer to: the "file://localhost/" form of local file URLs
// and the relative reference from one URL to another. The XML and word-processing libraries both offer
// these under their own names; the answers come from here.

#include <QString>
#include <QUrl>

namespace qv {

// A host-less file URL written "file:///..." becomes "file://localhost/..."; every other URL is unchanged.
QUrl standardizedFileURL(const QUrl& url);

// `url` relative to `base`: the rest after `base` when `url` starts with it; a relative reference
// (quotes written "%27", the fragment kept) between URLs of one scheme; otherwise the absolute string.
// Empty when no reference can be built.
QString stringRelativeToURL(const QUrl& url, const QUrl& base);

} // namespace qv
