/*
 * Answers where a proposed line may go from the container's size alone, and passes each real
 * change of size or padding to the layout manager, if there is one. The new value is stored before
 * that call, so the manager can already read it.
 */
#include "platform/layout/TextContainer.h"

#include "platform/layout/LayoutManager.h"

namespace qv {

TextContainer::TextContainer(QSizeF size)
    : m_size(size) { }

void TextContainer::setContainerSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    if (m_layoutManager)
        m_layoutManager->textContainerChangedGeometry(*this);
}

void TextContainer::setLineFragmentPadding(double padding)
{
    if (padding == m_lineFragmentPadding)
        return;
    m_lineFragmentPadding = padding;
    if (m_layoutManager)
        m_layoutManager->textContainerChangedGeometry(*this);
}

QRectF TextContainer::lineFragmentRectForProposedRect(const QRectF& proposedRect, LineSweepDirection, LineMovementDirection,
    QRectF* remainingRect) const
{
    if (remainingRect)
        *remainingRect = QRectF();
    // In a container 100 wide, a proposal from -10 to 140 becomes 0 to 100.
    double left = std::max(0.0, proposedRect.x());
    double right = std::min(m_size.width(), proposedRect.right());
    // A line that does not fit below the bottom edge (or in the width) is refused.
    if (proposedRect.bottom() > m_size.height() || right <= left || proposedRect.y() < 0)
        return QRectF();
    return QRectF(left, proposedRect.y(), right - left, proposedRect.height());
}

} // namespace qv
