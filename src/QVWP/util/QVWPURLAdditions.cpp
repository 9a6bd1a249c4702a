/*
 * Hands file-URL and relative-reference work to the foundation functions, and reduces a URL to its
 * path before looking up its type identifier.
 */
#include "QVWP/util/QVWPURLAdditions.h"

#include "QVWP/util/QVWPStringAdditions.h"
#include "platform/foundation/URLReferences.h"

namespace QVWPAdditions {

QUrl standardizFileURL(const QUrl& url) { return qv::standardizedFileURL(url); }

QString relativePathToURL(const QUrl& url, const QUrl& base) { return qv::stringRelativeToURL(url, base); }

std::optional<QString> utiForExtension(const QUrl& url)
{
    return utiForExtension(url.path());
}

} // namespace QVWPAdditions
