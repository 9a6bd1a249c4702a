#pragma once

// User-visible texts, looked up with their English text as the key.
//
// `localizedString(english)` answers the translation from the loaded table, else Qt's translators
// (context = table name), else the English text itself, so a missing translation never shows a key.
// Tables are JSON objects {"English text": "Translation", ...}, one per table name ("Localizable" by
// default), loaded at start for the user's language. Lookups and loads happen on the main thread.

#include "platform/foundation/Error.h"

#include <QMap>
#include <QString>

namespace qv {

inline const QString DefaultLocalizationTable = QStringLiteral("Localizable");

QString localizedString(const QString& english, const QString& table = DefaultLocalizationTable);

namespace LocalizationTables {

// Loads (or replaces) the table `table` from a JSON file; a malformed file is an error and leaves the
// table as it was. Entries whose value is not a string are skipped.
Result<void> loadFile(const QString& path, const QString& table = DefaultLocalizationTable);
void setTable(const QString& table, const QMap<QString, QString>& entries);
void removeAllTables();

} // namespace LocalizationTables
} // namespace qv
