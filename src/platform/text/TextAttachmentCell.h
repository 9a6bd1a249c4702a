#pragma once

// What draws an attachment in laid-out text: its size, where it sits against the baseline, how it draws
// and whether a point hits it. The base cell shows an image (or nothing); cells of the program (resizable
// images, tokens, comments) derive from it.

#include "platform/foundation/Object.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace qv {

class AbstractLayoutManager;
class TextAttachment;

class TextAttachmentCell : public Object {
public:
    TextAttachmentCell() = default;
    explicit TextAttachmentCell(const QImage& image)
        : m_image(image) { }
    static Ref<TextAttachmentCell> createImageCell(const QImage& image) { return make<TextAttachmentCell>(image); }

    const QImage& image() const { return m_image; }
    virtual void setImage(const QImage& image) { m_image = image; }

    // The attachment that shows this cell (not owned: the attachment owns its cell).
    TextAttachment* attachment() const { return m_attachment; }
    virtual void setAttachment(TextAttachment* attachment) { m_attachment = attachment; }

    // The image's size in points (its device-independent size), zero without an image.
    virtual QSizeF cellSize() const;
    // The offset of the cell's origin from the baseline (y grows downwards: 0 sits the cell on it).
    virtual QPointF cellBaselineOffset() const { return {}; }
    // The cell's frame for a glyph at `glyphPosition` (the baseline point) in a line fragment.
    virtual QRectF cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64 characterIndex) const;

    virtual void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const;
    // Drawing inside laid-out text: `layoutManager` is the one drawing (cells that show the selection
    // find its text view through it). The base draws as `drawWithFrame`.
    virtual void drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex, AbstractLayoutManager& layoutManager) const
    {
        drawWithFrame(painter, frame, characterIndex);
    }
    virtual bool hitTest(const QPointF& point, const QRectF& frame) const { return frame.contains(point); }
    virtual bool wantsToTrackMouse() const { return false; }
    virtual void highlight(bool highlighted, const QRectF& frame) { m_highlighted = highlighted; }
    bool isHighlighted() const { return m_highlighted; }

    QString className() const override { return QStringLiteral("TextAttachmentCell"); }

private:
    QImage m_image;
    TextAttachment* m_attachment { nullptr };
    bool m_highlighted { false };
};

} // namespace qv
