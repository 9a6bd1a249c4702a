#include "platform/text/TextAttachmentCell.h"

#include <QPainter>

namespace qv {

QSizeF TextAttachmentCell::cellSize() const
{
    if (m_image.isNull())
        return {};
    return m_image.deviceIndependentSize();
}

QRectF TextAttachmentCell::cellFrame(const QRectF&, const QPointF& glyphPosition, qint64) const
{
    QSizeF size = cellSize();
    QPointF offset = cellBaselineOffset();
    // The cell stands on the baseline: its bottom edge is the baseline moved by the offset.
    return QRectF(glyphPosition.x() + offset.x(), glyphPosition.y() + offset.y() - size.height(), size.width(), size.height());
}

void TextAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64) const
{
    if (!m_image.isNull())
        painter.drawImage(frame, m_image);
}

} // namespace qv
