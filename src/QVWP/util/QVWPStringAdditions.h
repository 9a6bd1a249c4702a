#pragma once

// Small string services used across the program: identifiers, file-name parts, text clean-up, the
// type identifier of a file extension and decoding text whose encoding nobody declared.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace QVWPAdditions {

// A new UUID: 36 characters, upper-case hexadecimal digits and hyphens.
QString UUID();
// "id" and a new UUID's 32 upper-case hexadecimal digits.
QString uniqueID();

// The data as UTF-8 (then `usedEncoding` is set to "UTF-8"); when it is not UTF-8, the text an
// encoding detector makes of it (`usedEncoding` is left alone). A null string with `error` set when
// nothing can be made of the data.
QString stringWithData(const QByteArray& data, QString* usedEncoding, qv::Error* error);

// The extension of a path's last component: the part after its last ".", none for ".hidden" or "name.".
QString pathExtension(const QString& path);
// The last path component without its extension.
QString basename(const QString& path);
// The text cut right before its last run of digits when only whitespace follows it:
// "Chapter 12" gives "Chapter ", "x1.2" gives "x1.", "Take 2b" stays whole.
QString stringByDeletingLastInteger(const QString& text);
// Every newline character (LF, VT, FF, CR, U+0085, U+2028, U+2029) replaced by one space.
QString stringByDeletingNewlines(const QString& text);
// The preferred type identifier of the path's extension; none when no type claims it.
std::optional<QString> utiForExtension(const QString& path);

} // namespace QVWPAdditions
