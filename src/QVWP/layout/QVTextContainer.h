#pragma once

// The body container of a page. Pagination uses it to end a page early: for the current layout pass it
// holds a height below which no line may be placed (widow, orphan and keep-with-next control push the
// lines below it on to the next page), and it records the pass that last placed a line in it.
//
// Layout passes are numbered by the layout manager's delegate (QVLayoutManagerDelegate::layoutPass, one
// per processed edit); without such a delegate the current pass is 0. A height stored for an older pass
// is void without being cleared.

#include "platform/layout/TextContainer.h"

class QVTextContainer : public qv::TextContainer {
public:
    explicit QVTextContainer(QSizeF size);
    static qv::Ref<QVTextContainer> create(QSizeF size) { return qv::make<QVTextContainer>(size); }

    // Within one pass the smallest height above 0.001 wins; a new pass (or a stored height of 0.001 or
    // less) takes the given height and pass as they are.
    void setOrphanLayoutHeight(double height, qint64 layoutPass);
    double orphanLayoutHeight() const { return m_orphanLayoutHeight; }
    // The pass of the orphan height; -1 before one is set.
    qint64 layoutPass() const { return m_layoutPass; }
    qint64 layoutPassOfLastTouch() const { return m_layoutPassOfLastTouch; }
    qv::Range lastGlyphRange() const { return m_lastGlyphRange; }

    // The base answer, refused (the empty rectangle, and no remaining rectangle) in the orphan height's
    // pass when its bottom edge lies below that height: the container ends there for this pass.
    QRectF lineFragmentRectForProposedRect(const QRectF& proposedRect, qv::LineSweepDirection sweepDirection,
        qv::LineMovementDirection movementDirection, QRectF* remainingRect) const override;
    // Records the current pass and the line's glyphs; the rectangle is not kept.
    void setLineFragmentRect(const QRectF& rect, qv::Range glyphRange) override;
    // Asked for every line, so that the orphan height is seen.
    bool isSimpleRectangularTextContainer() const override { return false; }
    // A page filled before an edit fills alike wherever the same line begins it again, unless it is cut
    // short in this pass, or was cut in an earlier one by a delegate whose cuts do not follow from the
    // text alone.
    bool allowsTakingBackPages() const override;

    QString className() const override { return QStringLiteral("QVTextContainer"); }

private:
    qint64 currentLayoutPass() const;

    qint64 m_layoutPass { -1 };
    double m_orphanLayoutHeight { 0 };
    qint64 m_layoutPassOfLastTouch { 0 };
    qv::Range m_lastGlyphRange;
};
