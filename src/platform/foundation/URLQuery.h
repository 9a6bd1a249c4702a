#pragma once

// The arguments of a URL's query, read one way wherever the program takes an item or an option from a
// URL (a pane's chrome: page, a plug-in's sheet).

#include <QHash>
#include <QString>
#include <QUrl>

namespace qv {

// The query's items by name, names and values percent-decoded ("+" stays "+"): a later item replaces
// an earlier one of its name, an item without a value removes it, an item without a name is skipped.
QHash<QString, QString> urlQueryArguments(const QUrl& url);

} // namespace qv
