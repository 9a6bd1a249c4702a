#pragma once

// Readers of the program's chrome: URLs (chrome:/<package>/<part>/<file>?id=<item>): the package
// ("global" or a plug-in's lower-cased name), the part ("content", "skin" or "locale") and the query's
// arguments. A URL without a scheme counts as a chrome: URL. Readers that find fewer path components
// than they need answer nothing.

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace QuorvelExtensions {

bool isChromeURL(const QUrl& url);
std::optional<QString> chromePackageName(const QUrl& url);
std::optional<QString> chromePart(const QUrl& url);
// The query's items by name, names and values percent-decoded ("+" stays "+"): a later item replaces
// an earlier one of its name, an item without a value removes it, an item without a name is skipped.
QHash<QString, QString> queryArguments(const QUrl& url);

} // namespace QuorvelExtensions
