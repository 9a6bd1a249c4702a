/*
 * Limits how far down a container lines may be laid, for the length of one layout pass. A cut
 * height is stored with its pass number, and line fragments reaching below it are refused while
 * the delegate reports that same pass. Laid glyph ranges are recorded with their pass too.
 */
#include "QVWP/layout/QVTextContainer.h"

#include "QVWP/layout/QVLayoutManager.h"

QVTextContainer::QVTextContainer(QSizeF size)
    : qv::TextContainer(size) { }

qint64 QVTextContainer::currentLayoutPass() const
{
    if (!layoutManager())
        return 0;
    // A delegate of another type counts as pass 0, just like a missing layout manager.
    auto* delegate = dynamic_cast<QVLayoutManagerDelegate*>(layoutManager()->delegate());
    return delegate ? delegate->layoutPass() : 0;
}

void QVTextContainer::setOrphanLayoutHeight(double height, qint64 layoutPass)
{
    // Within a pass the cut only tightens: 500 then 420 gives 420, and a later 460 changes
    // nothing. A new pass replaces it, even with a larger height.
    if (layoutPass == m_layoutPass && m_orphanLayoutHeight > 0.001) {
        m_orphanLayoutHeight = std::min(m_orphanLayoutHeight, height);
        return;
    }
    m_orphanLayoutHeight = height;
    m_layoutPass = layoutPass;
}

QRectF QVTextContainer::lineFragmentRectForProposedRect(const QRectF& proposedRect, qv::LineSweepDirection sweepDirection,
    qv::LineMovementDirection movementDirection, QRectF* remainingRect) const
{
    QRectF rect = qv::TextContainer::lineFragmentRectForProposedRect(proposedRect, sweepDirection, movementDirection, remainingRect);
    // A line ending exactly at the cut still fits: with a cut at 420, a bottom of 420 passes and
    // 424 yields empty rectangles.
    if (m_orphanLayoutHeight > 0 && currentLayoutPass() == m_layoutPass && rect.bottom() > m_orphanLayoutHeight) {
        if (remainingRect)
            *remainingRect = QRectF();
        return QRectF();
    }
    return rect;
}

void QVTextContainer::setLineFragmentRect(const QRectF&, qv::Range glyphRange)
{
    m_layoutPassOfLastTouch = currentLayoutPass();
    m_lastGlyphRange = glyphRange;
}

// A cut of the current pass still holds; an older one is lifted, so the page may take more lines unless
// the delegate's rules cut it alike again from the same text.
bool QVTextContainer::allowsTakingBackPages() const
{
    if (m_orphanLayoutHeight <= 0)
        return true;
    if (currentLayoutPass() == m_layoutPass)
        return false;
    auto* delegate = layoutManager() ? dynamic_cast<QVLayoutManagerDelegate*>(layoutManager()->delegate()) : nullptr;
    return delegate && delegate->cutsFollowFromText();
}
