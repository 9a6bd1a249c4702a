#pragma once

// A button inside a story sheet's text, as property lists show one: it turns on while the mouse is over
// its characters (redrawing only them) and reports clicks to its delegate; a click without delegate only
// flashes the highlight.

#include "platform/text/TextAttachmentCell.h"

#include "QVWP/textobjects/QXRollover.h"

class QVButtonAttachmentCell;
class QVTextViewInterface;

class QVButtonAttachmentCellDelegate {
public:
    virtual ~QVButtonAttachmentCellDelegate() = default;
    virtual void textViewClickedOnCell(QVTextViewInterface& view, QVButtonAttachmentCell& cell, QRectF frame, qint64 characterIndex) = 0;
};

class QVButtonAttachmentCell : public qv::TextAttachmentCell, public QXRollover {
public:
    explicit QVButtonAttachmentCell(const QString& title = {})
        : m_title(title) { }
    QString className() const override { return QStringLiteral("QVButtonAttachmentCell"); }

    const QString& title() const { return m_title; }
    bool state() const { return m_state; }
    // Not owned.
    QVButtonAttachmentCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVButtonAttachmentCellDelegate* delegate) { m_delegate = delegate; }
    QPointF cellBaselineOffset() const override { return m_baselineOffset; }
    void setCellBaselineOffset(QPointF offset) { m_baselineOffset = offset; }

    QSizeF cellSize() const override;
    bool wantsToTrackMouse() const override { return true; }
    // Highlights, tells the delegate, removes the highlight; the click is never taken as a drag (false).
    bool trackMouse(QVTextViewInterface& view, QRectF frame, qint64 characterIndex);
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;

    void mouseEntered(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void mouseExited(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void clearTrackingEffectsForCharacterRange(qv::Range, QVTextViewInterface&) override { }
    QRectF boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const override;

private:
    void setState(bool on, qv::Range characterRange, QVTextViewInterface& view);

    QString m_title;
    bool m_state { false };
    QVButtonAttachmentCellDelegate* m_delegate { nullptr };
    QPointF m_baselineOffset;
};
