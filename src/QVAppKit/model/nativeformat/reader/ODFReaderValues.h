#pragma once

// Numbers as the reader takes them from attribute and element text: the leading number of the text,
// after white space, with whatever follows ignored ("12pt" is 12); 0 when the text starts with none.
// Bad values never fail a read.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace ODFReaderValues {

// The leading decimal integer, saturated to 32 bits.
qint32 leadingInt32(const QString& text);
// The leading decimal number (sign, fraction and exponent allowed).
double leadingDouble(const QString& text);

// The instant of a comment date in the form the writer stores it ("2024-03-05T14:22:10+0100": digits,
// a four-digit year from 1600 on, a valid day and time, an offset of at most 14 hours), read without
// the date formatter, as a UTC date. None for any other text, which is left to the formatter: it knows
// every form its pattern allows.
std::optional<QDateTime> storedDate(QStringView text);

} // namespace ODFReaderValues
