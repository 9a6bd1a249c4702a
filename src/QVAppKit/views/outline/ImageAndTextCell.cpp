/*
 * Lays out, paints and hit-tests a cell with an optional image before its text.
 * `textFrameForCellFrame` is the one source of the geometry: painting, hit testing and the
 * editor's place come from it, and `boundsForTitleRect` goes the other way to give the size hint.
 * Each caller passes whether there is an image, and for a row that is decided by `imageForIndex`,
 * so text, editor and size agree.
 */
#include "QVAppKit/views/outline/ImageAndTextCell.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

constexpr double imageSlot = 16 + 6; // the image and 3 points on either side
constexpr double textInset = 3;

} // namespace

ImageAndTextCell::ImageAndTextCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// A cell of 100 by 20 at the origin, with an image and no margin, gives an unflipped image at x 3,
// y 2 and a text frame from x 25 to 97, y 3 to 20.
ImageAndTextCell::Frames ImageAndTextCell::textFrameForCellFrame(const QRectF& cellFrame, bool hasImage, bool flipped) const
{
    Frames frames;
    QRectF text = cellFrame.adjusted(m_margin.width(), m_margin.height(), -m_margin.width(), -m_margin.height());
    if (hasImage) {
        const double height = text.height();
        const double imageHeight = imageSize().height();
        QRectF image(text.x() + textInset, text.y(), imageSize().width(), imageHeight);
        // `setLeft` keeps the right edge, so the text gets narrower and doesn't move as a whole.
        text.setLeft(text.left() + imageSlot);
        if (m_imageAlignment == ImageAlignment::Top) {
            if (flipped)
                image.translate(0, imageHeight);
        } else if (!flipped) {
            image.translate(0, std::ceil((height - imageHeight) / 2));
        } else {
            // The lower edge of the centred image: height 20 gives ceil(36 / 2) = 18. Height 17
            // gives ceil(16.5) = 17, less 1, so 16.
            image.translate(0, std::ceil((height + imageHeight) / 2) - (height == 17 ? 1 : 0));
        }
        frames.image = image;
    }
    text.setLeft(text.left() + textInset);
    text.setWidth(text.width() - textInset);
    if (text.height() == 20) {
        text.translate(0, 3);
        text.setHeight(17);
    }
    frames.text = text;
    return frames;
}

// A title 50 wide at x 0 with an image and no margin gives bounds from -25 to 53, which is 78
// wide.
QRectF ImageAndTextCell::boundsForTitleRect(const QRectF& rect, bool hasImage) const
{
    QRectF bounds = rect.adjusted(-textInset, 0, textInset, 0);
    bounds.adjust(-m_margin.width(), -m_margin.height(), m_margin.width(), m_margin.height());
    if (hasImage)
        bounds.setLeft(bounds.left() - imageSlot);
    return bounds;
}

QRectF ImageAndTextCell::editingFrameForCellFrame(const QRectF& cellFrame, bool hasImage) const
{
    QRectF frame = textFrameForCellFrame(cellFrame, hasImage, true).text;
    // Tests the cell's height, not the text's. Without a margin the text frame is already 17 high
    // here, and the editor gets 14.
    if (m_undoCenteringHack && cellFrame.height() == 20)
        frame.setHeight(frame.height() - 3);
    return frame;
}

// The insets belong to neither part: in a 100-wide cell with an image and no margin, x = 22 lies
// between image and text and gives `None`.
ImageAndTextCell::HitResult ImageAndTextCell::hitTestForPoint(const QPointF& point, const QRectF& cellFrame, bool hasImage) const
{
    const Frames frames = textFrameForCellFrame(cellFrame, hasImage, false);
    if (hasImage && frames.image.contains(point))
        return ContentArea;
    if (frames.text.contains(point))
        return HitResult(ContentArea | EditableTextArea);
    return None;
}

QIcon ImageAndTextCell::imageForIndex(const QModelIndex& index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    // A decoration that holds a null icon counts as none, so the cell's own image shows.
    if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull())
        return decoration.value<QIcon>();
    return m_image;
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // Cleared before the style draws, and read again below, so the text then also takes the normal
    // colour instead of the highlighted one.
    if (m_controlViewHandlesHighlighting)
        item.state &= ~QStyle::State_Selected;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background and selection first; image and text are drawn here.
    const QString text = item.text;
    item.text.clear();
    item.icon = QIcon();
    // Without the flag the style sets aside no room for an icon.
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QIcon image = imageForIndex(index);
    // Qt's views count y downwards, like the unflipped layout's upward-centred image.
    const Frames frames = textFrameForCellFrame(option.rect, !image.isNull(), false);
    if (!image.isNull())
        image.paint(painter, frames.image.toRect());
    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString shown = item.fontMetrics.elidedText(text, Qt::ElideRight, int(frames.text.width()));
    painter->drawText(frames.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QSizeF text(item.fontMetrics.horizontalAdvance(item.text), item.fontMetrics.height());
    const QRectF bounds = boundsForTitleRect(QRectF(QPointF(0, 0), text), !imageForIndex(index).isNull());
    // The height is at least the image's 16, also for a row without an image.
    return QSize(int(std::ceil(bounds.width())), std::max(int(std::ceil(bounds.height())), int(imageSize().height())));
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Asks for the image as `paint` does, so the editor opens over the drawn text.
    editor->setGeometry(editingFrameForCellFrame(option.rect, !imageForIndex(index).isNull()).toRect());
}
