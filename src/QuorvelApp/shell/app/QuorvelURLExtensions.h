#pragma once

// Readers of the program's chrome: URLs (chrome:/<package>/<part>/<file>?id=<item>): the package
// ("global" or a plug-in's lower-cased name) and the part ("content", "skin" or "locale"); the query's
// arguments are read by qv::urlQueryArguments. A URL without a scheme counts as a chrome: URL. Readers that find fewer path components
// than they need answer nothing.

#include <QString>
#include <QUrl>

#include <optional>

namespace QuorvelExtensions {

bool isChromeURL(const QUrl& url);
std::optional<QString> chromePackageName(const QUrl& url);
std::optional<QString> chromePart(const QUrl& url);

} // namespace QuorvelExtensions
