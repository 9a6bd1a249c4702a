#pragma once

// Numbers as the reader takes them from attribute and element text: the leading number of the text,
// after white space, with whatever follows ignored ("12pt" is 12); 0 when the text starts with none.
// Bad values never fail a read.

#include <QString>

namespace ODFReaderValues {

// The leading decimal integer, saturated to 32 bits.
qint32 leadingInt32(const QString& text);
// The leading decimal number (sign, fraction and exponent allowed).
double leadingDouble(const QString& text);

} // namespace ODFReaderValues
