/*
 * Converts bytes to Base64 text and back. Both directions pass through a 24-bit group: the encoder
 * fills it with three bytes and cuts four sextets from it, the decoder gathers four sextets and
 * cuts three bytes. The decoder's table is built from the encoder's alphabet at compile time, so
 * the two stay in step.
 */
#include "QVAppKit/model/nativeformat/util/QXBase64.h"

#include <array>

namespace QXBase64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each alphabet character, -1 for every other character.
constexpr std::array<int, 128> sextets = [] {
    std::array<int, 128> table {};
    table.fill(-1);
    for (int value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(alphabet[value])] = value;
    return table;
}();

} // namespace

QString base64Encoding(const QByteArray& data)
{
    QString encoded;
    encoded.reserve((data.size() + 2) / 3 * 4);
    for (qsizetype at = 0; at < data.size(); at += 3) {
        const qsizetype count = std::min<qsizetype>(3, data.size() - at);
        quint32 group = 0;
        // A short last group is filled up with zero bytes: the single byte 0x4D gives 0x4D0000,
        // whose first two sextets, 19 and 16, become "TQ" and whose other two become "==".
        for (qsizetype byte = 0; byte < 3; ++byte)
            group = (group << 8) | (byte < count ? static_cast<unsigned char>(data[at + byte]) : 0u);
        for (qsizetype sextet = 0; sextet < 4; ++sextet)
            encoded += sextet <= count ? QChar::fromLatin1(alphabet[(group >> (18 - 6 * sextet)) & 0x3f]) : u'=';
    }
    return encoded;
}

QByteArray dataWithBase64EncodedString(const QString& string)
{
    QByteArray data;
    data.reserve(string.size() * 3 / 4);
    quint32 group = 0;
    int filled = 0;
    for (const QChar character : string) {
        if (character == u'=')
            break;
        const char16_t code = character.unicode();
        // The range check must come before the lookup, as the table ends at code 127.
        const int value = code < sextets.size() ? sextets[code] : -1;
        if (value < 0)
            continue;
        group = (group << 6) | quint32(value);
        if (++filled == 4) {
            data.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            filled = 0;
        }
    }
    // Two sextets hold one whole byte, three hold two; a lone sextet holds none.
    if (filled == 2)
        data.append(char(group >> 4));
    else if (filled == 3)
        data.append(char(group >> 10)).append(char(group >> 2));
    return data;
}

} // namespace QXBase64
