#pragma once

// The cell of an image placed in a manuscript. It draws the image inside margins, remembers the image's
// unscaled size (for proportional resizing) and the identifier of the project image resource it shows,
// finds which of its eight resize handles a point hits and computes the frame a dragged handle asks
// for. The native text format writes the resource identifier and the image size; the editor runs the
// drag and applies the size.
//
// Handles are numbered 1 to 8 (0: none): top left, top middle, top right, middle left, middle right,
// bottom left, bottom middle, bottom right; each a 6 x 6 square on the selection rectangle, in flipped
// coordinates (y grows downwards).
//
// Archived after the image (PNG data under "image", and "displayedImageSize" when it is drawn at another
// size than its pixels) under "canResize", "originalImageSize", the four
// margins as 32-bit floats ("leftMargin", "rightMargin", "topMargin", "bottomMargin") and
// "resourceIdentifier".

#include "QVAppKit/views/controls/QXPictureSize.h"

#include "platform/foundation/Coding.h"
#include "platform/text/TextAttachmentCell.h"

#include <QString>

class QXResizableTextAttachmentCell : public qv::TextAttachmentCell, public qv::Coding {
public:
    static constexpr double HandleSize = 6.0;

    // A cell for archives only (the class registry makes it bare); use `initImageCell`.
    QXResizableTextAttachmentCell() = default;
    // Shows `image`, resizable, its original size the image's, all four margins 3 points.
    explicit QXResizableTextAttachmentCell(const QImage& image);
    static qv::Ref<QXResizableTextAttachmentCell> initImageCell(const QImage& image)
    {
        return qv::make<QXResizableTextAttachmentCell>(image);
    }
    // A cell of the same image with every property copied.
    qv::Ref<QXResizableTextAttachmentCell> copy() const;

    bool canResize() const { return m_canResize; }
    void setCanResize(bool canResize) { m_canResize = canResize; }
    QSizeF originalImageSize() const { return m_originalImageSize; }
    void setOriginalImageSize(QSizeF size) { m_originalImageSize = size; }
    // The URI of the project image resource the attachment shows; null when it shows none.
    const QString& resourceIdentifier() const { return m_resourceIdentifier; }
    void setResourceIdentifier(const QString& identifier) { m_resourceIdentifier = identifier; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin) { m_rightMargin = margin; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin) { m_topMargin = margin; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin) { m_bottomMargin = margin; }

    // A new image also becomes the original size.
    void setImage(const QImage& image) override;
    // The largest side, in points, an image is shown at (about five metres).
    static constexpr double MaximumDisplayedSide = QXPictureSize::MaximumShownSide;

    // Shows the image at `size` (points), made from the attachment's file when it holds an image (so
    // repeated resizing loses no detail), else from the image shown; the original size stays. Pixels
    // are made one per point up to a side of 2048 points; a larger picture keeps at most that many or its
    // source's, drawn larger. An empty, non-finite or too large size, or a picture that cannot be made,
    // changes nothing and returns false.
    [[nodiscard]] bool setDisplayedImageSize(QSizeF size);
    // The image's size plus the margins.
    QSizeF cellSize() const override;
    // The image, not the cell, rests on the baseline.
    QPointF cellBaselineOffset() const override;

    // The bounds inset by the margins, made integral; and back.
    QRectF drawingRectForBounds(const QRectF& bounds) const;
    QRectF boundsForDrawingRect(const QRectF& drawingRect) const;
    // The drawing rectangle grown by 3 points on every side: where the handles sit.
    QRectF selectionRectForBounds(const QRectF& bounds) const;
    // The square of a handle (1 to 8) on a selection rectangle; empty for any other number.
    static QRectF handleRect(unsigned handle, const QRectF& selectionRect);

    // Draws the image into the drawing rectangle of the frame.
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;
    // In laid-out text: the image, then the handles while a text view of the layout selects exactly
    // this one character and the cell can resize.
    void drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex, qv::AbstractLayoutManager& layoutManager) const override;
    // The eight handle squares on the selection rectangle of the frame: white, with a grey frame.
    void drawResizeHandlesWithFrame(QPainter& painter, const QRectF& frame) const;

    // The handle at `point` (in the view's coordinates) for a cell drawn in `cellRect`: 0 when the cell
    // cannot resize or the point is outside the rectangle, else the first handle, 1 to 8, whose square
    // holds it, else 0.
    unsigned hitTestForHandleAtPoint(const QPointF& point, const QRectF& cellRect) const;

    // The frame asked for by dragging handle `*handle` of `frame` to `point`; with `constrain` the
    // original image's proportions are kept. Crossing the opposite edge turns the handle into its
    // mirror, written back through `handle` (which must not be null). A number outside 1 to 8, or a
    // result that is not a number, gives the frame unchanged.
    QRectF resizeByMovingHandle(unsigned* handle, const QRectF& frame, const QPointF& point, bool constrain) const;

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;
    QString className() const override { return QStringLiteral("QXResizableTextAttachmentCell"); }

private:
    bool m_canResize { false };
    QSizeF m_originalImageSize;
    QString m_resourceIdentifier;
    double m_leftMargin { 0 };
    double m_rightMargin { 0 };
    double m_topMargin { 0 };
    double m_bottomMargin { 0 };
};
