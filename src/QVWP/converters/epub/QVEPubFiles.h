#pragma once

// File and XML helpers shared by the ePub writer and its package documents.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>

namespace QVEPubFiles {

// Writes the bytes to the path, replacing a file there; a failure gives the platform's write error.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& contents, qv::Error* error);
// The text without the characters XML 1.0 cannot hold (controls other than tab and line ends, lone
// surrogates, U+FFFE and U+FFFF).
QString xmlCharacters(const QString& text);
// The attribute's string, or an empty string when it is absent or not a string.
QString stringValue(const qv::ValueDictionary& attributes, const QString& key);
// The text with "&", "<", ">" and quotes escaped, for text placed into markup by substitution.
QString escapedMarkup(const QString& text);

} // namespace QVEPubFiles
