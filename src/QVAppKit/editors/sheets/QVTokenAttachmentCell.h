#pragma once

// A short styled text drawn as a rounded token inside a sheet's text: one attachment character that sits
// 4 points below the baseline, turns darker while the mouse is over it and reports clicks to its
// delegate. Property rows use label tokens (type 1: rounded leading end only, shown only under the
// mouse) and value tokens (type 0: a capsule, the text inset by half the height at both ends).

#include "QVWP/textobjects/QXRollover.h"

#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachmentCell.h"

#include <QColor>
#include <QPainterPath>

class QVTokenAttachmentCell;
class QVTextViewInterface;

class QVTokenAttachmentCellDelegate {
public:
    virtual ~QVTokenAttachmentCellDelegate() = default;
    virtual bool tokenHasMenu(const QVTokenAttachmentCell&) { return false; }
    virtual void tokenMouseEntered(QVTokenAttachmentCell&, QRectF, qv::Range, QVTextViewInterface&) { }
    virtual void tokenMouseExited(QVTokenAttachmentCell&, QRectF, qv::Range, QVTextViewInterface&) { }
    virtual void textViewClickedOnCell(QVTextViewInterface&, QVTokenAttachmentCell&, QRectF, qint64) { }
};

class QVTokenAttachmentCell : public qv::TextAttachmentCell, public QXRollover {
public:
    enum Type { ValueToken = 0,
        LabelToken = 1 };
    // Which ends are rounded; none draws the text alone.
    enum Mode { NoShape = 0,
        RoundedLeading = 1,
        RoundedTrailing = 2,
        Capsule = 3 };

    static inline const QColor ValueBackground { 222, 231, 248 };
    static inline const QColor HoverBackground { 187, 206, 241 };
    static inline const QColor Border { 164, 189, 236 };
    static inline const QColor HoverBorder { 109, 149, 224 };

    explicit QVTokenAttachmentCell(const qv::AttributedString& value = qv::AttributedString());
    QString className() const override { return QStringLiteral("QVTokenAttachmentCell"); }

    int tokenType() const { return m_type; }
    // A label token has only its leading end rounded.
    void setTokenType(int type);
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // Not owned.
    QVTokenAttachmentCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVTokenAttachmentCellDelegate* delegate) { m_delegate = delegate; }
    const std::optional<QColor>& alternateTextColor() const { return m_alternateTextColor; }
    void setAlternateTextColor(const std::optional<QColor>& color) { m_alternateTextColor = color; }
    bool isMouseOver() const { return m_mouseOver; }
    bool hasMenu() const { return m_delegate && m_delegate->tokenHasMenu(*this); }

    // The value; the first paragraph style found loses its text blocks (table text lays out plain).
    const qv::AttributedString& objectValue() const { return *m_value; }
    void setObjectValue(const qv::AttributedString& value);
    // The value as drawn: all in the alternate text colour when one is set.
    qv::Ref<qv::AttributedString> attributedStringValue() const;

    QColor backgroundColor() const { return m_mouseOver || m_type == LabelToken ? HoverBackground : ValueBackground; }
    QColor borderColor() const { return m_mouseOver ? HoverBorder : Border; }

    // Geometry.
    QPointF cellBaselineOffset() const override { return { 0, 4 }; }
    // The text alone; `cellSize` adds the rounded ends.
    QSizeF textSize() const;
    QSizeF cellSize() const override;
    QSizeF cellSizeForBounds(const QRectF& bounds) const;
    QRectF cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64 characterIndex) const override;
    QRectF drawingRectForBounds(const QRectF& bounds) const;
    QRectF indicatorRectForBounds(const QRectF& bounds) const;
    QPainterPath pathForBounds(const QRectF& bounds, double radius) const;

    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;
    bool wantsToTrackMouse() const override { return true; }
    // A value token highlights while its delegate hears of the click; the result is `untilMouseUp`.
    bool trackMouse(QVTextViewInterface& view, QRectF frame, qint64 characterIndex, bool untilMouseUp);

    void mouseEntered(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void mouseExited(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void clearTrackingEffectsForCharacterRange(qv::Range, QVTextViewInterface&) override { }
    QRectF boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const override;

private:
    void redraw(qv::Range characterRange, QVTextViewInterface& view);

    int m_type { ValueToken };
    int m_mode { Capsule };
    bool m_mouseOver { false };
    qv::Ref<qv::AttributedString> m_value;
    std::optional<QColor> m_alternateTextColor;
    QVTokenAttachmentCellDelegate* m_delegate { nullptr };
};
