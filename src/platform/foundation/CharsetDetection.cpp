#include "platform/foundation/CharsetDetection.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <QStringDecoder>

namespace qv::CharsetDetection {

namespace {

struct Bom {
    const char* bytes;
    int length;
    const char* encoding;
};
// Longest first: the UTF-32LE mark begins with the UTF-16LE one.
constexpr Bom boms[] = {
    { "\x00\x00\xFE\xFF", 4, "UTF-32BE" },
    { "\xFF\xFE\x00\x00", 4, "UTF-32LE" },
    { "\xEF\xBB\xBF", 3, "UTF-8" },
    { "\xFE\xFF", 2, "UTF-16BE" },
    { "\xFF\xFE", 2, "UTF-16LE" },
};

bool isValidUtf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString ignored = decoder.decode(data);
    return !decoder.hasError();
}

QString withoutBom(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

Result<QString> decode(const QByteArray& data, const QString& encoding)
{
    QByteArray name = encoding.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status))
        return failure(icu::error(status, QStringLiteral("The text encoding \u201C%1\u201D is unknown.").arg(encoding)));
    // Stop at the first invalid sequence instead of substituting, so a wrong guess shows as an error.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    int32_t size = static_cast<int32_t>(std::min<qsizetype>(data.size(), INT32_MAX / 2));
    QString text = icu::fillString(
        size + 1, [&](UChar* buffer, int32_t capacity, UErrorCode& s) {
            ucnv_resetToUnicode(converter);
            return ucnv_toUChars(converter, buffer, capacity, data.constData(), size, &s);
        },
        status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return failure(icu::error(status, QStringLiteral("The text is not valid %1.").arg(encoding)));
    return withoutBom(text);
}

Result<DecodedText> decode(const QByteArray& data)
{
    for (const Bom& bom : boms) {
        if (data.startsWith(QByteArray::fromRawData(bom.bytes, bom.length))) {
            auto text = decode(data, QString::fromLatin1(bom.encoding));
            if (text)
                return DecodedText { QString::fromLatin1(bom.encoding), *text, 100 };
        }
    }
    if (isValidUtf8(data))
        return DecodedText { QStringLiteral("UTF-8"), withoutBom(QString::fromUtf8(data)), 100 };

    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    int32_t size = static_cast<int32_t>(std::min<qsizetype>(data.size(), INT32_MAX));
    ucsdet_setText(detector, data.constData(), size, &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    std::optional<DecodedText> best;
    for (int32_t i = 0; U_SUCCESS(status) && i < count && !best; ++i) {
        QString name = QString::fromLatin1(ucsdet_getName(matches[i], &status));
        int confidence = ucsdet_getConfidence(matches[i], &status);
        // 10 is the detector's bare guess for short texts ("UTF-16" for any even byte count); such a
        // guess decodes almost anything into nonsense, so it does not count.
        if (U_FAILURE(status) || confidence <= 10 || name == QLatin1String("UTF-8"))
            continue;
        if (auto text = decode(data, name))
            best = DecodedText { name, *text, confidence };
    }
    ucsdet_close(detector);
    if (best)
        return *best;
    // Old Western texts: windows-1252 (a superset of Latin-1's printable characters) unless it has
    // one of its five unused bytes; ISO-8859-1 decodes every byte.
    if (auto windows = decode(data, QStringLiteral("windows-1252")))
        return DecodedText { QStringLiteral("windows-1252"), *windows, 0 };
    auto latin1 = decode(data, QStringLiteral("ISO-8859-1"));
    if (!latin1)
        return failure(latin1.error());
    return DecodedText { QStringLiteral("ISO-8859-1"), *latin1, 0 };
}

} // namespace qv::CharsetDetection
