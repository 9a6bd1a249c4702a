#pragma once

// Reading text whose encoding nobody declared (plain-text files, old imports).
//
// A byte-order mark decides first; then bytes that are valid UTF-8 are UTF-8; otherwise ICU's charset
// detector ranks candidates and the best one that decodes the bytes without an invalid sequence wins.
// When the detector has no real candidate (short texts), windows-1252 and then ISO-8859-1 are tried;
// since ISO-8859-1 decodes every byte, some text always comes back. The confidence (0-100) tells how
// sure the guess is (0 for that fallback).

#include "platform/foundation/Error.h"
#include "platform/foundation/IcuErrorDomain.h"

#include <QByteArray>
#include <QString>

namespace qv::CharsetDetection {

struct DecodedText {
    QString encoding; // ICU's name: "UTF-8", "ISO-8859-1", "UTF-16LE", "Shift_JIS" ...
    QString text; // without a byte-order mark
    int confidence { 0 };
};

Result<DecodedText> decode(const QByteArray& data);

// Decodes with a named encoding; an unknown name or an invalid byte sequence is an error.
Result<QString> decode(const QByteArray& data, const QString& encoding);

} // namespace qv::CharsetDetection
