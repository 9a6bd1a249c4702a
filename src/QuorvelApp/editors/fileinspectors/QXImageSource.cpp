#include "QuorvelApp/editors/fileinspectors/QXImageSource.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// Files above this are not read for their properties.
constexpr qint64 MaximumImageFileSize = qint64(256) << 20;
// A directory with more entries than this is taken as damaged.
constexpr quint16 MaximumDirectoryEntries = 1024;
// Text values (a TIFF ASCII value, a PNG text chunk) are shown up to this many characters, then cut with
// an ellipsis: no camera writes more, and one row of the inspector must not take a whole file.
constexpr qsizetype MaximumTextLength = 4096;

QString boundedText(const QString& text)
{
    return text.size() > MaximumTextLength ? text.left(MaximumTextLength) + QChar(0x2026) : text;
}

enum class Group { TIFF,
    Exif,
    GPS };

struct TagName {
    quint16 tag;
    const char* name;
};

// The tags each directory's group keeps, by the names the image world gives them.
constexpr TagName tiffTags[] = {
    { 0x010E, "ImageDescription" },
    { 0x010F, "Make" },
    { 0x0110, "Model" },
    { 0x0112, "Orientation" },
    { 0x011A, "XResolution" },
    { 0x011B, "YResolution" },
    { 0x0128, "ResolutionUnit" },
    { 0x0131, "Software" },
    { 0x0132, "DateTime" },
    { 0x013B, "Artist" },
    { 0x8298, "Copyright" },
};
constexpr TagName exifTags[] = {
    { 0x829A, "ExposureTime" },
    { 0x829D, "FNumber" },
    { 0x8822, "ExposureProgram" },
    { 0x8827, "ISOSpeedRatings" },
    { 0x9003, "DateTimeOriginal" },
    { 0x9004, "DateTimeDigitized" },
    { 0x9201, "ShutterSpeedValue" },
    { 0x9202, "ApertureValue" },
    { 0x9204, "ExposureBiasValue" },
    { 0x9207, "MeteringMode" },
    { 0x9209, "Flash" },
    { 0x920A, "FocalLength" },
    { 0xA001, "ColorSpace" },
    { 0xA002, "PixelXDimension" },
    { 0xA003, "PixelYDimension" },
    { 0xA402, "ExposureMode" },
    { 0xA403, "WhiteBalance" },
    { 0xA433, "LensMake" },
    { 0xA434, "LensModel" },
};
constexpr TagName gpsTags[] = {
    { 0x0001, "LatitudeRef" },
    { 0x0002, "Latitude" },
    { 0x0003, "LongitudeRef" },
    { 0x0004, "Longitude" },
    { 0x0005, "AltitudeRef" },
    { 0x0006, "Altitude" },
    { 0x0007, "TimeStamp" },
    { 0x001D, "DateStamp" },
};
constexpr quint16 exifDirectoryTag = 0x8769;
constexpr quint16 gpsDirectoryTag = 0x8825;

template<std::size_t N>
const char* nameOfTag(const TagName (&table)[N], quint16 tag)
{
    for (const TagName& entry : table) {
        if (entry.tag == tag)
            return entry.name;
    }
    return nullptr;
}

// Reads a TIFF structure; every read checks its range first.
class TIFFReader {
public:
    explicit TIFFReader(const QByteArray& data)
        : m_data(data)
    {
        if (data.size() >= 8 && (data.startsWith("II") || data.startsWith("MM"))) {
            m_littleEndian = data.startsWith("II");
            m_valid = u16(2).value_or(0) == 42;
        }
    }

    bool isValid() const { return m_valid; }
    std::optional<quint32> firstDirectory() const { return u32(4); }

    // The entries of the directory at the offset that the table names, as values; sub-directory
    // offsets of the first directory are handed out through `exif` and `gps`.
    qv::ValueDictionary readDirectory(quint32 offset, Group group, std::optional<quint32>* exif, std::optional<quint32>* gps) const
    {
        qv::ValueDictionary values;
        const std::optional<quint16> count = u16(offset);
        if (!count || *count > MaximumDirectoryEntries)
            return values;
        for (quint32 index = 0; index < *count; ++index) {
            const qint64 entry = qint64(offset) + 2 + qint64(index) * 12;
            const std::optional<quint16> tag = u16(entry);
            const std::optional<quint16> type = u16(entry + 2);
            const std::optional<quint32> number = u32(entry + 4);
            if (!tag || !type || !number)
                break; // the directory runs past the data: keep what came before
            if (group == Group::TIFF && (*tag == exifDirectoryTag || *tag == gpsDirectoryTag)) {
                (*tag == exifDirectoryTag ? *exif : *gps) = u32(entry + 8);
                continue;
            }
            const char* name = group == Group::TIFF ? nameOfTag(tiffTags, *tag) : group == Group::Exif ? nameOfTag(exifTags, *tag)
                                                                                                       : nameOfTag(gpsTags, *tag);
            if (!name)
                continue;
            const qv::Value value = valueOfEntry(entry, *type, *number, group == Group::GPS ? *tag : 0);
            if (!value.isNull())
                values.insert(QString::fromLatin1(name), value);
        }
        return values;
    }

private:
    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_data.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + at);
        return m_littleEndian ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        const std::optional<quint16> a = u16(at);
        const std::optional<quint16> b = u16(at + 2);
        if (!a || !b)
            return std::nullopt;
        return m_littleEndian ? quint32(*a) | quint32(*b) << 16 : quint32(*a) << 16 | quint32(*b);
    }

    static int sizeOfType(quint16 type)
    {
        switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1; // byte, ASCII, signed byte, undefined
        case 3:
        case 8: return 2; // short, signed short
        case 4:
        case 9: return 4; // long, signed long
        case 5:
        case 10: return 8; // rational, signed rational
        default: return 0;
        }
    }

    qv::Value number(qint64 at, quint16 type) const
    {
        switch (type) {
        case 1:
        case 7: return at < m_data.size() ? qv::Value(qint64(uchar(m_data.at(at)))) : qv::Value();
        case 6: return at < m_data.size() ? qv::Value(qint64(qint8(m_data.at(at)))) : qv::Value();
        case 3:
            if (auto v = u16(at))
                return qint64(*v);
            return {};
        case 8:
            if (auto v = u16(at))
                return qint64(qint16(*v));
            return {};
        case 4:
            if (auto v = u32(at))
                return qint64(*v);
            return {};
        case 9:
            if (auto v = u32(at))
                return qint64(qint32(*v));
            return {};
        case 5:
        case 10: {
            const std::optional<quint32> numerator = u32(at);
            const std::optional<quint32> denominator = u32(at + 4);
            if (!numerator || !denominator || *denominator == 0)
                return {};
            if (type == 10)
                return double(qint32(*numerator)) / double(qint32(*denominator));
            return double(*numerator) / double(*denominator);
        }
        default: return {};
        }
    }

    qv::Value valueOfEntry(qint64 entry, quint16 type, quint32 count, quint16 gpsTag) const
    {
        const int size = sizeOfType(type);
        if (size == 0 || count == 0 || count > quint32(m_data.size()) / quint32(size))
            return {};
        const qint64 length = qint64(count) * size;
        qint64 at = entry + 8;
        if (length > 4) {
            const std::optional<quint32> offset = u32(entry + 8);
            if (!offset || qint64(*offset) + length > m_data.size())
                return {};
            at = *offset;
        }
        if (type == 2) { // ASCII, up to its first NUL, only the bytes a shown value can take
            const QByteArray bytes = m_data.mid(at, std::min(length, qint64(MaximumTextLength) + 1));
            return boundedText(QString::fromLatin1(bytes).section(QChar(0), 0, 0).trimmed());
        }
        if (type == 7 && count > 4) // undefined bytes beyond a number (maker notes, versions): not shown
            return {};
        qv::ValueArray numbers;
        for (quint32 index = 0; index < count && index < 64; ++index)
            numbers.append(number(at + qint64(index) * size, type));
        // Degrees, minutes and seconds read as degrees; a time of day as its clock form.
        if ((gpsTag == 0x0002 || gpsTag == 0x0004) && numbers.size() == 3)
            return numbers[0].toDouble() + numbers[1].toDouble() / 60 + numbers[2].toDouble() / 3600;
        if (gpsTag == 0x0007 && numbers.size() == 3)
            return QStringLiteral("%1:%2:%3").arg(int(numbers[0].toDouble()), 2, 10, QChar(u'0')).arg(int(numbers[1].toDouble()), 2, 10, QChar(u'0')).arg(numbers[2].toDouble(), 5, 'f', 2, QChar(u'0'));
        return numbers.size() == 1 ? numbers.first() : qv::Value(numbers);
    }

    const QByteArray& m_data;
    bool m_littleEndian { true };
    bool m_valid { false };
};

// The TIFF structure of a JPEG file's "Exif" segment, or nothing.
QByteArray exifOfJPEG(const QByteArray& data)
{
    if (!data.startsWith("\xFF\xD8"))
        return {};
    qint64 at = 2;
    while (at + 4 <= data.size()) {
        if (uchar(data.at(at)) != 0xFF)
            return {};
        const uchar marker = uchar(data.at(at + 1));
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan: no more headers
            return {};
        const qint64 length = (uchar(data.at(at + 2)) << 8) | uchar(data.at(at + 3));
        if (length < 2 || at + 2 + length > data.size())
            return {};
        if (marker == 0xE1 && length > 8 && data.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return data.mid(at + 10, length - 8);
        at += 2 + length;
    }
    return {};
}

// Bits of one colour component, as the image world counts depth.
int bitsPerComponent(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return 16;
    default:
        return 8;
    }
}

QString typeIdentifierOfFormat(const QByteArray& format)
{
    static const QHash<QByteArray, QString> types {
        { "jpeg", QStringLiteral("public.jpeg") },
        { "jpg", QStringLiteral("public.jpeg") },
        { "png", QStringLiteral("public.png") },
        { "gif", QStringLiteral("com.compuserve.gif") },
        { "tiff", QStringLiteral("public.tiff") },
        { "tif", QStringLiteral("public.tiff") },
        { "bmp", QStringLiteral("com.microsoft.bmp") },
        { "webp", QStringLiteral("org.webmproject.webp") },
        { "svg", QStringLiteral("public.svg-image") },
        { "ico", QStringLiteral("com.microsoft.ico") },
        { "pbm", QStringLiteral("public.pbm") },
        { "pgm", QStringLiteral("public.pgm") },
        { "ppm", QStringLiteral("public.ppm") },
        { "xpm", QStringLiteral("public.xpm") },
        { "xbm", QStringLiteral("public.xbitmap-image") },
    };
    return types.value(format.toLower(), QStringLiteral("public.image"));
}

} // namespace

qv::ValueDictionary QXImageSource::propertiesOfTIFFData(const QByteArray& tiff)
{
    qv::ValueDictionary properties;
    const TIFFReader reader(tiff);
    const std::optional<quint32> first = reader.isValid() ? reader.firstDirectory() : std::nullopt;
    if (!first)
        return properties;
    std::optional<quint32> exif;
    std::optional<quint32> gps;
    const qv::ValueDictionary main = reader.readDirectory(*first, Group::TIFF, &exif, &gps);
    if (!main.isEmpty())
        properties.insert(QStringLiteral("{TIFF}"), main);
    if (main.contains(QStringLiteral("Orientation")))
        properties.insert(QStringLiteral("Orientation"), main.value(QStringLiteral("Orientation")));
    // Sub-directories are followed once each and never from inside themselves, so no loop can form.
    std::optional<quint32> none;
    if (exif && *exif != *first) {
        const qv::ValueDictionary values = reader.readDirectory(*exif, Group::Exif, &none, &none);
        if (!values.isEmpty())
            properties.insert(QStringLiteral("{Exif}"), values);
    }
    if (gps && *gps != *first) {
        const qv::ValueDictionary values = reader.readDirectory(*gps, Group::GPS, &none, &none);
        if (!values.isEmpty())
            properties.insert(QStringLiteral("{GPS}"), values);
    }
    return properties;
}

std::optional<QXImageSource> QXImageSource::sourceWithURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumImageFileSize);
    if (!data)
        return std::nullopt;
    return sourceWithData(*data);
}

std::optional<QXImageSource> QXImageSource::sourceWithData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return std::nullopt;
    QXImageSource source;
    source.typeIdentifier = typeIdentifierOfFormat(reader.format());
    source.fileSize = data.size();
    const QStringList textKeys = reader.textKeys();
    qv::ValueDictionary text;
    for (const QString& key : textKeys) {
        if (!key.isEmpty())
            text.insert(key, boundedText(reader.text(key)));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    qv::ValueDictionary& properties = source.properties;
    properties.insert(QStringLiteral("PixelWidth"), qint64(image.width()));
    properties.insert(QStringLiteral("PixelHeight"), qint64(image.height()));
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        properties.insert(QStringLiteral("DPIWidth"), std::round(image.dotsPerMeterX() * 0.0254));
        properties.insert(QStringLiteral("DPIHeight"), std::round(image.dotsPerMeterY() * 0.0254));
    }
    const bool gray = image.isGrayscale();
    properties.insert(QStringLiteral("ColorModel"), gray ? QStringLiteral("Gray") : QStringLiteral("RGB"));
    properties.insert(QStringLiteral("HasAlpha"), image.hasAlphaChannel());
    properties.insert(QStringLiteral("Depth"), qint64(bitsPerComponent(image)));
    if (image.colorSpace().isValid() && !image.colorSpace().description().isEmpty())
        properties.insert(QStringLiteral("ProfileName"), image.colorSpace().description());

    const QByteArray tiff = source.typeIdentifier == QStringLiteral("public.jpeg") ? exifOfJPEG(data) : source.typeIdentifier == QStringLiteral("public.tiff") ? data
                                                                                                                                                               : QByteArray();
    const qv::ValueDictionary camera = propertiesOfTIFFData(tiff);
    for (auto it = camera.cbegin(); it != camera.cend(); ++it)
        properties.insert(it.key(), it.value());
    if (!text.isEmpty()) {
        const QString format = QString::fromLatin1(reader.format()).toUpper();
        properties.insert(QStringLiteral("{%1}").arg(format), text);
    }
    return source;
}

QString QXImageSource::localizedPropertyName(const QString& key)
{
    static const QHash<QString, const char*> names {
        { QStringLiteral("PixelWidth"), "Pixel Width" },
        { QStringLiteral("PixelHeight"), "Pixel Height" },
        { QStringLiteral("DPIWidth"), "DPI Width" },
        { QStringLiteral("DPIHeight"), "DPI Height" },
        { QStringLiteral("Depth"), "Depth" },
        { QStringLiteral("ColorModel"), "Color Model" },
        { QStringLiteral("HasAlpha"), "Has Alpha" },
        { QStringLiteral("Orientation"), "Orientation" },
        { QStringLiteral("ProfileName"), "Profile Name" },
        { QStringLiteral("{TIFF}"), "TIFF" },
        { QStringLiteral("{Exif}"), "Exif" },
        { QStringLiteral("{GPS}"), "GPS" },
        { QStringLiteral("{PNG}"), "PNG" },
        { QStringLiteral("ImageDescription"), "Image Description" },
        { QStringLiteral("Make"), "Make" },
        { QStringLiteral("Model"), "Model" },
        { QStringLiteral("XResolution"), "X Resolution" },
        { QStringLiteral("YResolution"), "Y Resolution" },
        { QStringLiteral("ResolutionUnit"), "Resolution Unit" },
        { QStringLiteral("Software"), "Software" },
        { QStringLiteral("DateTime"), "Date Time" },
        { QStringLiteral("Artist"), "Artist" },
        { QStringLiteral("Copyright"), "Copyright" },
        { QStringLiteral("ExposureTime"), "Exposure Time" },
        { QStringLiteral("FNumber"), "F Number" },
        { QStringLiteral("ExposureProgram"), "Exposure Program" },
        { QStringLiteral("ISOSpeedRatings"), "ISO Speed Ratings" },
        { QStringLiteral("DateTimeOriginal"), "Date Time Original" },
        { QStringLiteral("DateTimeDigitized"), "Date Time Digitized" },
        { QStringLiteral("ShutterSpeedValue"), "Shutter Speed" },
        { QStringLiteral("ApertureValue"), "Aperture Value" },
        { QStringLiteral("ExposureBiasValue"), "Exposure Bias" },
        { QStringLiteral("MeteringMode"), "Metering Mode" },
        { QStringLiteral("Flash"), "Flash" },
        { QStringLiteral("FocalLength"), "Focal Length" },
        { QStringLiteral("ColorSpace"), "Color Space" },
        { QStringLiteral("PixelXDimension"), "Pixel X Dimension" },
        { QStringLiteral("PixelYDimension"), "Pixel Y Dimension" },
        { QStringLiteral("ExposureMode"), "Exposure Mode" },
        { QStringLiteral("WhiteBalance"), "White Balance" },
        { QStringLiteral("LensMake"), "Lens Make" },
        { QStringLiteral("LensModel"), "Lens Model" },
        { QStringLiteral("LatitudeRef"), "Latitude Ref" },
        { QStringLiteral("Latitude"), "Latitude" },
        { QStringLiteral("LongitudeRef"), "Longitude Ref" },
        { QStringLiteral("Longitude"), "Longitude" },
        { QStringLiteral("AltitudeRef"), "Altitude Ref" },
        { QStringLiteral("Altitude"), "Altitude" },
        { QStringLiteral("TimeStamp"), "Time Stamp" },
        { QStringLiteral("DateStamp"), "Date Stamp" },
        { QStringLiteral("public.jpeg"), "JPEG image" },
        { QStringLiteral("public.png"), "PNG image" },
        { QStringLiteral("com.compuserve.gif"), "GIF image" },
        { QStringLiteral("public.tiff"), "TIFF image" },
        { QStringLiteral("com.microsoft.bmp"), "Windows bitmap image" },
        { QStringLiteral("org.webmproject.webp"), "WebP image" },
        { QStringLiteral("public.svg-image"), "SVG image" },
        { QStringLiteral("com.microsoft.ico"), "Windows icon image" },
        { QStringLiteral("public.image"), "Image" },
    };
    const char* name = names.value(key);
    return name ? qv::localizedString(QString::fromUtf8(name), QStringLiteral("CGImageSource")) : key;
}
