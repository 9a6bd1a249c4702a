/*
 * Forwards both URL helpers to the shared foundation functions, so the answers are entirely
 * theirs.
 */
#include "QVXML/QVXMLURLExtensions.h"

#include "platform/foundation/URLReferences.h"

namespace QVXMLExtensions {

QUrl standardizedFileURL(const QUrl& url) { return qv::standardizedFileURL(url); }

QString stringRelativeToURL(const QUrl& url, const QUrl& base) { return qv::stringRelativeToURL(url, base); }

} // namespace QVXMLExtensions
