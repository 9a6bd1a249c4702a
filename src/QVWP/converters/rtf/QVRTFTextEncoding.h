#pragma once

// The text encodings RTF names (code pages, font character sets) and the decoding and encoding of bytes
// in them. Bytes that an encoding cannot map decode to U+FFFD; nothing here fails.
//
// A `QVRTFTextCodec` keeps one converter per encoding it has used, so one reader or writer opens each
// converter once. Plain ASCII never reaches a converter.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>

enum class QVRTFEncoding {
    Latin1,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    MacRoman,
    ShiftJIS,
    Korean949,
    SimplifiedChinese936,
    TraditionalChinese950,
    Thai874,
    Symbol,
    Count
};

namespace QVRTFTextEncoding {
// The encoding of an RTF font character set ("fcharset").
QVRTFEncoding encodingForCharset(qint64 charset);
// The encoding of an "ansicpg" code page, or none for a code page that changes nothing.
bool encodingForCodePage(qint64 codePage, QVRTFEncoding* encoding);
} // namespace QVRTFTextEncoding

class QVRTFTextCodec {
public:
    QVRTFTextCodec();
    ~QVRTFTextCodec();
    QVRTFTextCodec(const QVRTFTextCodec&) = delete;
    QVRTFTextCodec& operator=(const QVRTFTextCodec&) = delete;

    QString decode(QByteArrayView bytes, QVRTFEncoding encoding);
    // The bytes of one UTF-16 unit (or surrogate pair) in the encoding; empty when it has none.
    QByteArray encode(QStringView character, QVRTFEncoding encoding);

private:
    struct Converter;
    Converter* converter(QVRTFEncoding encoding);
    std::array<std::unique_ptr<Converter>, size_t(QVRTFEncoding::Count)> m_converters;
};
