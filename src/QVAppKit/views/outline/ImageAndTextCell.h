#pragma once

// The text cell of outline and table rows with a 16 by 16 image in front of the text (the row's
// decoration, else the cell's own `image`). Its geometry, in the cell's frame:
//
//     | 3 | image 16 | 3 | 3 | text ... | 3 |     inside the cell frame inset by `margin`
//
// The image is centred vertically (or kept at the top); a text frame exactly 20 high is moved down 3 and
// made 17 high, which centres one line of the interface font in a 20-high row. A field editor opened in
// a 20-high cell is 3 less high again (`undoCenteringHack`). With `controlViewHandlesHighlighting` the
// cell paints no selection of its own (the row view does). Main thread only.

#include <QIcon>
#include <QStyledItemDelegate>

class ImageAndTextCell : public QStyledItemDelegate {
public:
    enum class ImageAlignment { Centered = 0,
        Top = 1 };
    // What a point of the cell is: nothing, the image (content) or the text (content and editable text).
    enum HitResult { None = 0,
        ContentArea = 1,
        EditableTextArea = 2 };
    struct Frames {
        QRectF text;
        QRectF image; // empty without an image
    };

    explicit ImageAndTextCell(QObject* parent = nullptr);

    QIcon image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }
    ImageAlignment imageAlignment() const { return m_imageAlignment; }
    void setImageAlignment(ImageAlignment alignment) { m_imageAlignment = alignment; }
    QSizeF margin() const { return m_margin; }
    void setMargin(QSizeF margin) { m_margin = margin; }
    bool controlViewHandlesHighlighting() const { return m_controlViewHandlesHighlighting; }
    void setControlViewHandlesHighlighting(bool handles) { m_controlViewHandlesHighlighting = handles; }
    bool undoCenteringHack() const { return m_undoCenteringHack; }
    void setUndoCenteringHack(bool hack) { m_undoCenteringHack = hack; }

    static QSizeF imageSize() { return { 16, 16 }; }

    // The geometry above. `flipped` follows the views that count y upwards from the bottom: there the
    // image frame's y is its lower edge.
    Frames textFrameForCellFrame(const QRectF& cellFrame, bool hasImage, bool flipped) const;
    QRectF titleRectForBounds(const QRectF& bounds, bool hasImage) const { return textFrameForCellFrame(bounds, hasImage, true).text; }
    // The inverse of the text layout: the cell bounds around a title rectangle.
    QRectF boundsForTitleRect(const QRectF& rect, bool hasImage) const;
    // Where a field editor goes in a cell frame.
    QRectF editingFrameForCellFrame(const QRectF& cellFrame, bool hasImage) const;
    HitResult hitTestForPoint(const QPointF& point, const QRectF& cellFrame, bool hasImage) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The image a row shows: its decoration, else the cell's own.
    QIcon imageForIndex(const QModelIndex& index) const;

private:
    QIcon m_image;
    ImageAlignment m_imageAlignment { ImageAlignment::Centered };
    QSizeF m_margin { 0, 0 };
    bool m_controlViewHandlesHighlighting { false };
    bool m_undoCenteringHack { true };
};
