#pragma once

// Standard Base64 (the RFC 4648 alphabet, "=" padding, no line breaks). Decoding is forgiving: characters
// outside the alphabet (spaces, line breaks) are skipped and the first "=" ends the data; a group cut short
// gives the whole bytes it holds. A null string decodes to empty data.

#include <QByteArray>
#include <QString>

namespace QXBase64 {

QString base64Encoding(const QByteArray& data);
QByteArray dataWithBase64EncodedString(const QString& string);

} // namespace QXBase64
