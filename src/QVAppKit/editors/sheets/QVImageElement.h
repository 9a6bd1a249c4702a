#pragma once

// "img" of a story sheet: one image attachment in the text. The "src" is read (bounded, never waiting on a
// FIFO or device) relative to the sheet; with both "width" and "height" non-zero the image takes that
// size, with either 0 its own, with either missing 16 × 16 points. An image that cannot be read gives an
// attachment without image.

#include "QVAppKit/editors/sheets/QVAttachmentContentElement.h"

#include <QImage>

class QMimeData;

class QVImageElement : public QVAttachmentContentElement {
public:
    // The largest image file read.
    static constexpr qint64 MaximumImageSize = qint64(32) << 20;

    explicit QVImageElement(xmlNodePtr node)
        : QVAttachmentContentElement(node) { }
    QString className() const override { return QStringLiteral("QVImageElement"); }

    qv::RefPtr<qv::AttributedString> innerAttributedString() override;

    // The image at a local URL, read bounded; a null image when it cannot be read.
    static QImage readImage(const QUrl& url);
    // The image dragged or pasted: image data, or the first local image file named.
    static QImage imageFromMimeData(const QMimeData& data);
    static bool mimeDataHasImage(const QMimeData& data);
};
