/*
 * Maps the character-set and code-page numbers of RTF to encodings and converts bytes to and from
 * UTF-16 with ICU. Decoding handles empty, ASCII, Latin-1 and Symbol input by itself and goes to a
 * converter only for the rest; encoding uses a converter whenever the input is not empty.
 * Converters are opened on first use and kept in m_converters, one slot per encoding, so both
 * directions share the same handle and reset it before each use. When a conversion fails, decoding
 * falls back to Latin-1 and encoding returns an empty array.
 */
#include "QVWP/converters/rtf/QVRTFTextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <QtGlobal>

namespace {

// Symbol has no ICU converter, so it gives null; its slot then stays without a handle and encode
// returns nothing for it.
const char* icuName(QVRTFEncoding encoding)
{
    switch (encoding) {
    case QVRTFEncoding::Latin1: return "ISO-8859-1";
    case QVRTFEncoding::Windows1250: return "windows-1250";
    case QVRTFEncoding::Windows1251: return "windows-1251";
    case QVRTFEncoding::Windows1252: return "windows-1252";
    case QVRTFEncoding::Windows1253: return "windows-1253";
    case QVRTFEncoding::Windows1254: return "windows-1254";
    case QVRTFEncoding::Windows1255: return "windows-1255";
    case QVRTFEncoding::Windows1256: return "windows-1256";
    case QVRTFEncoding::Windows1257: return "windows-1257";
    case QVRTFEncoding::MacRoman: return "macintosh";
    case QVRTFEncoding::ShiftJIS: return "Shift_JIS";
    case QVRTFEncoding::Korean949: return "windows-949";
    case QVRTFEncoding::SimplifiedChinese936: return "windows-936";
    case QVRTFEncoding::TraditionalChinese950: return "windows-950";
    case QVRTFEncoding::Thai874: return "windows-874";
    case QVRTFEncoding::Symbol:
    case QVRTFEncoding::Count: break;
    }
    return nullptr;
}

bool isASCII(QByteArrayView bytes)
{
    for (char c : bytes) {
        // The cast matters where char is signed: there a byte such as 0xE9 is negative and would
        // pass as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// Code page numbers 1250 to 1254 are accepted beside the character-set numbers. A number not
// listed here is taken as Mac OS Roman.
QVRTFEncoding QVRTFTextEncoding::encodingForCharset(qint64 charset)
{
    switch (charset) {
    case 0: return QVRTFEncoding::Windows1252;
    case 2: return QVRTFEncoding::Symbol;
    case 78:
    case 128: return QVRTFEncoding::ShiftJIS;
    case 129: return QVRTFEncoding::Korean949;
    case 134: return QVRTFEncoding::SimplifiedChinese936;
    case 136: return QVRTFEncoding::TraditionalChinese950;
    case 161: return QVRTFEncoding::Windows1253;
    case 162: return QVRTFEncoding::Windows1254;
    case 177: return QVRTFEncoding::Windows1255;
    case 178: return QVRTFEncoding::Windows1256;
    case 186: return QVRTFEncoding::Windows1257;
    case 204: return QVRTFEncoding::Windows1251;
    case 222: return QVRTFEncoding::Thai874;
    case 238: return QVRTFEncoding::Windows1250;
    case 1250: return QVRTFEncoding::Windows1250;
    case 1251: return QVRTFEncoding::Windows1251;
    case 1252: return QVRTFEncoding::Windows1252;
    case 1253: return QVRTFEncoding::Windows1253;
    case 1254: return QVRTFEncoding::Windows1254;
    default: return QVRTFEncoding::MacRoman;
    }
}

// On false, `encoding` is left untouched, so the caller keeps the one it had; 932, for example,
// returns false.
bool QVRTFTextEncoding::encodingForCodePage(qint64 codePage, QVRTFEncoding* encoding)
{
    switch (codePage) {
    case 1250: *encoding = QVRTFEncoding::Windows1250; return true;
    case 1251: *encoding = QVRTFEncoding::Windows1251; return true;
    case 1252: *encoding = QVRTFEncoding::Windows1252; return true;
    case 1253: *encoding = QVRTFEncoding::Windows1253; return true;
    case 1254: *encoding = QVRTFEncoding::Windows1254; return true;
    case 10000: *encoding = QVRTFEncoding::MacRoman; return true;
    default: return false;
    }
}

// Owns the ICU handle and closes it. A null handle stands for an encoding without a usable
// converter.
struct QVRTFTextCodec::Converter {
    UConverter* handle { nullptr };
    ~Converter()
    {
        if (handle)
            ucnv_close(handle);
    }
};

// Both are defined here because the header only declares Converter, and destroying the unique_ptr
// slots needs the complete type.
QVRTFTextCodec::QVRTFTextCodec() = default;
QVRTFTextCodec::~QVRTFTextCodec() = default;

// The encoding must be below Count, as it indexes the array. The result is not null, but its
// handle may be.
QVRTFTextCodec::Converter* QVRTFTextCodec::converter(QVRTFEncoding encoding)
{
    auto& slot = m_converters[size_t(encoding)];
    if (!slot) {
        slot = std::make_unique<Converter>();
        if (const char* name = icuName(encoding)) {
            UErrorCode status = U_ZERO_ERROR;
            slot->handle = ucnv_open(name, &status);
            // The slot stays filled after a failure, so a converter that cannot be opened is not
            // tried again at every call.
            if (U_FAILURE(status))
                slot->handle = nullptr;
        }
    }
    return slot.get();
}

QString QVRTFTextCodec::decode(QByteArrayView bytes, QVRTFEncoding encoding)
{
    if (bytes.isEmpty())
        return {};
    if (isASCII(bytes))
        return QString::fromLatin1(bytes);
    if (encoding == QVRTFEncoding::Latin1)
        return QString::fromLatin1(bytes);
    if (encoding == QVRTFEncoding::Symbol) {
        // Symbol fonts keep their glyphs in the private-use block at U+F000 plus the byte.
        QString text(bytes.size(), Qt::Uninitialized);
        // Going through unsigned char keeps the sum in the block: byte 0xB7 gives U+F0B7, while a
        // signed char would be subtracted from 0xF000.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = QChar(char16_t(0xF000 + static_cast<unsigned char>(bytes[i])));
        return text;
    }
    Converter* c = converter(encoding);
    if (!c->handle)
        return QString::fromLatin1(bytes);
    ucnv_reset(c->handle);
    // Leaves room for two units per byte and four more, so 3 bytes get 10 units. Should that not
    // be enough, ICU reports an overflow and the Latin-1 fallback is used.
    QString text(bytes.size() * 2 + 4, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(c->handle, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()), bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    text.truncate(length);
    return text;
}

QByteArray QVRTFTextCodec::encode(QStringView character, QVRTFEncoding encoding)
{
    if (character.isEmpty())
        return {};
    Converter* c = converter(encoding);
    if (!c->handle)
        return {};
    ucnv_reset(c->handle);
    // Stop at the first unmappable unit instead of writing a substitute.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c->handle, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    char buffer[16];
    status = U_ZERO_ERROR;
    // The buffer is meant for one character. Longer output fails as an overflow and gives an empty
    // result, as an unmappable character does, and rtfForUnichar then writes a question mark.
    const int32_t length = ucnv_fromUChars(c->handle, buffer, sizeof(buffer), reinterpret_cast<const UChar*>(character.utf16()), int32_t(character.size()), &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QByteArray(buffer, length);
}
