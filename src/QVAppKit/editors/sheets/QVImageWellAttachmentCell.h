#pragma once

// The image of a sheet's image well: with its character selected in the text view drawing it, a
// 2-point border in the selection colour; otherwise the image with a soft shadow below it.

#include "platform/text/TextAttachmentCell.h"

class QVImageWellAttachmentCell : public qv::TextAttachmentCell {
public:
    explicit QVImageWellAttachmentCell(const QImage& image)
        : qv::TextAttachmentCell(image) { }
    QString className() const override { return QStringLiteral("QVImageWellAttachmentCell"); }

    void drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex, qv::AbstractLayoutManager& layoutManager) const override;
    // Draws as selected (the border) or not (the shadow).
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex, bool selected) const;
};
