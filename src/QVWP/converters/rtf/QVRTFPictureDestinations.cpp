/*
 * Collects a picture's hexadecimal text as bytes and appends the picture to a text as an
 * attachment character. Bytes, goal size and file name build up while the group is read; nothing
 * is decoded as an image until the picture is appended. The format is then told from the first
 * bytes of the data. The attachment's file holds those bytes unchanged, and the decoded image
 * serves only for display.
 */
#include "QVWP/converters/rtf/QVRTFPictureDestinations.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"

#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

namespace {

// Anything that is not a hexadecimal digit counts as 0, so a stray character alters a byte but
// does not stop the read.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool isPNGData(const QByteArray& data)
{
    return data.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

bool isJPEGData(const QByteArray& data)
{
    return data.startsWith(QByteArrayLiteral("\xff\xd8\xff"));
}

// The image of PNG or JPEG data, checked for its size before a pixel is decoded; null for anything else.
QImage decodeImage(const QByteArray& data)
{
    const char* format = isPNGData(data) ? "png" : isJPEGData(data) ? "jpeg"
                                                                    : nullptr;
    if (!format)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps a pointer to the buffer, which therefore has to outlive it.
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > QVRTFPict::maxImageSide || size.height() > QVRTFPict::maxImageSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

QVRTFPict::QVRTFPict(QVRTFDocument* document)
    : QVRTFDestination(QVRTFPictDestination, document)
{
}

// With an odd number of digits the first one makes a byte of its own: "abc" gives the two bytes 0a
// and bc. The size is rounded up to match, so every uninitialized byte gets written.
QByteArray QVRTFPict::dataWithHexString(QByteArrayView hex)
{
    QByteArray result((hex.size() + 1) / 2, Qt::Uninitialized);
    qsizetype in = 0;
    qsizetype out = 0;
    if (hex.size() % 2 == 1)
        result[out++] = char(hexValue(hex[in++]));
    for (; in + 1 < hex.size(); in += 2)
        result[out++] = char(hexValue(hex[in]) * 16 + hexValue(hex[in + 1]));
    return result;
}

void QVRTFPict::setProperty(const QVRTFControlWord& word, qint64 value)
{
    switch (word.index) {
    case QVRTFPictureWidth: m_width = double(value); break;
    case QVRTFPictureHeight: m_height = double(value); break;
    // Goals come in twentieths of a point: 2880 becomes 144 points.
    case QVRTFPictureWidthGoal: m_widthGoal = double(value) / 20.0; break;
    case QVRTFPictureHeightGoal: m_heightGoal = double(value) / 20.0; break;
    // These two only record what the file declares; appendImage goes by the data itself.
    case QVRTFPNGBlip: m_isJPEG = false; break;
    case QVRTFJPEGBlip: m_isJPEG = true; break;
    default: QVRTFDestination::setProperty(word, value); break;
    }
}

void QVRTFPict::setText(const QString& text)
{
    // Text directly in the picture's group is image data, text one group deeper is the file name,
    // and anything deeper is ignored.
    if (m_currentGroup == 0) {
        // A lone space would otherwise be decoded as a zero byte in the middle of the data.
        if (text == QLatin1String(" ") || m_oversized)
            return;
        const QByteArray hex = text.toLatin1();
        // Counts decoded bytes, rounded up as dataWithHexString does, before anything is decoded.
        // Once over the limit, the picture is given up for good: its memory is released and later
        // text is ignored.
        if (m_data.size() + (hex.size() + 1) / 2 > QVRTFDocument::maxPictureBytes) {
            m_oversized = true;
            m_data.clear();
            m_data.squeeze();
            return;
        }
        m_data += dataWithHexString(hex);
        m_hasData = true;
    } else if (m_currentGroup == 1) {
        m_filename = text.trimmed();
    }
}

// Appends nothing when there is no usable image. Only the goal width sets the scale, and the
// height follows the image's proportions: 600 by 300 pixels with a goal width of 144 points gets a
// pixel ratio of about 4.17 and shows 72 points high.
void QVRTFPict::appendImage(qv::MutableAttributedString& text, const qv::ValueDictionary& attributes) const
{
    if (!m_hasData || m_oversized || m_data.isEmpty())
        return;
    QImage image = decodeImage(m_data);
    if (image.isNull())
        return;
    // The picture's file name names the file only: no folders.
    QString name = m_filename.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Image_%1").arg(QRandomGenerator::global()->bounded(65536));
    // The image was decoded, so data that is not PNG must be JPEG here.
    const bool png = isPNGData(m_data);
    auto wrapper = qv::FileWrapper::createRegularFile(m_data, name + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")));

    // The picture shows at its goal size; without one, at its own size.
    if (m_widthGoal > 0 && m_heightGoal > 0 && image.width() > 0)
        image.setDevicePixelRatio(double(image.width()) / m_widthGoal);
    auto attachment = qv::TextAttachment::create(wrapper);
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(image));
    // The attachment string is one character long, so the range 0, 1 gives the caller's attributes
    // to all of it.
    auto character = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
    character->addAttributes(attributes, qv::Range { 0, 1 });
    text.appendAttributedString(*character);
}
