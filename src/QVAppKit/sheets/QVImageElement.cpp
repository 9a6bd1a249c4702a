/*
 * Turns an image element into a text attachment: "src" is resolved against the document's base
 * URI, a local file is read up to a size limit, and the scaled picture goes into an image cell. A
 * picture that can't be loaded still gives an attachment, with a null image.
 */
#include "QVAppKit/sheets/QVImageElement.h"

#include "QVXML/QVXMLDocument.h"

#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"

#include <QImage>

qv::RefPtr<qv::AttributedString> QVImageElement::innerAttributedString()
{
    QImage image;
    qv::RefPtr<QVXMLDocument> document = ownerDocument();
    const QUrl url = QUrl(document ? document->baseURI() : QString()).resolved(QUrl(getAttribute(QStringLiteral("src"))));
    // Other URLs are not fetched.
    if (url.isLocalFile()) {
        if (qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumImageSize))
            image.loadFromData(*data);
    }
    if (!image.isNull()) {
        const bool hasWidth = hasAttribute(QStringLiteral("width"));
        const bool hasHeight = hasAttribute(QStringLiteral("height"));
        const double width = getAttribute(QStringLiteral("width")).toDouble();
        const double height = getAttribute(QStringLiteral("height")).toDouble();
        // Without both attributes the picture becomes 16 by 16. With both, 20.4 by 10 gives 20 by
        // 10, ignoring the proportions; a zero, or text that isn't a number and so reads as 0,
        // keeps the picture's own size.
        if (!hasWidth || !hasHeight)
            image = image.scaled(16, 16);
        else if (width != 0 && height != 0)
            image = image.scaled(qRound(width), qRound(height));
    }
    auto attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(image));
    return qv::RefPtr<qv::AttributedString>(attachmentString(attachment));
}
