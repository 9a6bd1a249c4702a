/*
 * Turns an element into one image attachment, and offers the same bounded reading for pictures
 * from a URL or from dragged data. innerAttributedString and imageFromMimeData both go through
 * readImage, which answers a null image for whatever it cannot read or decode. mimeDataHasImage
 * judges files by name alone, so its yes does not promise that imageFromMimeData finds a picture.
 */
#include "QVAppKit/editors/sheets/QVImageElement.h"

#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

qv::RefPtr<qv::AttributedString> QVImageElement::innerAttributedString()
{
    const QUrl url = resolvedURL(getAttribute(QStringLiteral("src")));
    QImage image = readImage(url);
    if (!image.isNull()) {
        const bool hasWidth = hasAttribute(QStringLiteral("width"));
        const bool hasHeight = hasAttribute(QStringLiteral("height"));
        const double width = getAttribute(QStringLiteral("width")).toDouble();
        const double height = getAttribute(QStringLiteral("height")).toDouble();
        // With a size missing, the image is squeezed to 16 by 16 whatever its proportions, 200 by
        // 100 included. A size that is no number reads as 0 and keeps the image's own.
        if (!hasWidth || !hasHeight)
            image = image.scaled(16, 16);
        else if (width != 0 && height != 0)
            image = image.scaled(qRound(width), qRound(height));
    }
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(image));
    return qv::RefPtr<qv::AttributedString>(attachmentString(attachment));
}

QImage QVImageElement::readImage(const QUrl& url)
{
    QImage image;
    if (url.isLocalFile()) {
        if (qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumImageSize))
            image.loadFromData(*data);
    }
    return image;
}

QImage QVImageElement::imageFromMimeData(const QMimeData& data)
{
    if (data.hasImage()) {
        QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            return image;
    }
    // The first URL that decodes wins: for a text file followed by a PNG, the PNG is answered.
    for (const QUrl& url : data.urls()) {
        QImage image = readImage(url);
        if (!image.isNull())
            return image;
    }
    return {};
}

bool QVImageElement::mimeDataHasImage(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    // Only the file's name is known while dragging: its reader decides by the suffix.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QUrl& url : data.urls()) {
        // Lower-cased to match the reader's list: photo.JPG is looked up as jpg.
        if (url.isLocalFile() && formats.contains(QFileInfo(url.toLocalFile()).suffix().toLower().toLatin1()))
            return true;
    }
    return false;
}
