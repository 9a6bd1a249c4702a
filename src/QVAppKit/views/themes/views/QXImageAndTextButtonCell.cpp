/*
 * Draws, measures and handles input for a row made of a check box, an optional icon and a title.
 * Painting places the three parts with the rectangle helpers below, and the size hint adds up the
 * same widths and gaps. The delegate keeps no check state: each paint reads it from the index, and
 * input either calls the owner's toggle or writes the new state to the model. The row test is
 * asked both when painting and before input is taken, so a greyed row also ignores clicks and
 * keys.
 */
#include "QVAppKit/views/themes/views/QXImageAndTextButtonCell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int titleSpacing = 4;

QStyle* styleOf(const QStyleOptionViewItem& option) { return option.widget ? option.widget->style() : QApplication::style(); }

} // namespace

QSize QXImageAndTextButtonCell::indicatorSize(const QStyleOptionViewItem& option)
{
    QStyle* style = styleOf(option);
    return { style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget), style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget) };
}

QIcon QXImageAndTextButtonCell::itemImage(const QModelIndex& index) { return qvariant_cast<QIcon>(index.data(Qt::DecorationRole)); }

QRect QXImageAndTextButtonCell::checkBoxRect(const QStyleOptionViewItem& option) const
{
    const QSize size = indicatorSize(option);
    return QRect(option.rect.x(), option.rect.y() + (option.rect.height() - size.height()) / 2, size.width(), size.height());
}

// Half points round up, which moves the image down: a 16 high image in a frame 21 high starts 3
// points below the top, not 2.
QRect QXImageAndTextButtonCell::itemImageRect(const QRect& frame, const QSize& imageSize)
{
    const int y = frame.y() + int(std::ceil((frame.height() - imageSize.height()) / 2.0));
    return QRect(QPoint(frame.x() + imageSize.width() + ImageSpacing, y), imageSize);
}

// With a box 16 wide in a cell at x 0, the title starts at 20. With an image it starts at 20 + 16
// + 5 = 41, clear of a 16 wide image, which covers 21 to 36.
QRect QXImageAndTextButtonCell::titleRect(const QStyleOptionViewItem& option, bool hasItemImage) const
{
    const int checkBoxWidth = indicatorSize(option).width();
    QRect title = option.rect.adjusted(checkBoxWidth + titleSpacing, 0, 0, 0);
    if (hasItemImage)
        title.setLeft(title.left() + checkBoxWidth + ImageSpacing);
    return title;
}

void QXImageAndTextButtonCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The test can only take the enabled state away. It is applied before any drawing because the
    // box, the image and the title all take their look from this state.
    if (!isRowEnabled(index))
        cell.state &= ~QStyle::State_Enabled;
    QStyle* style = styleOf(cell);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, cell.widget);

    QStyleOptionViewItem check = cell;
    check.rect = checkBoxRect(cell);
    // The box is drawn as part of the row, so it must not get a focus mark of its own.
    check.state &= ~QStyle::State_HasFocus;
    // An index without a check state yields 0 here, which is Qt::Unchecked.
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    check.state |= state == Qt::Checked ? QStyle::State_On : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                                           : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, cell.widget);

    const QIcon image = itemImage(index);
    // The icon may give less than the size asked for, so the rectangle is built from the size it
    // really has.
    const QSize imageSize = image.isNull() ? QSize() : image.actualSize(cell.decorationSize);
    if (!image.isNull())
        image.paint(painter, itemImageRect(cell.rect, imageSize), Qt::AlignCenter, cell.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);

    const QRect title = titleRect(cell, !image.isNull());
    const QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.fontMetrics.elidedText(cell.text, Qt::ElideRight, title.width()));
    painter->restore();
}

// Must be kept in step with titleRect. With a box 16 wide, an image and a text 50 wide, the width
// is 16 + 4 + 16 + 5 + 50 + 4 = 95.
QSize QXImageAndTextButtonCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QSize indicator = indicatorSize(cell);
    const bool hasImage = !itemImage(index).isNull();
    const int width = indicator.width() + titleSpacing + (hasImage ? indicator.width() + ImageSpacing : 0) + cell.fontMetrics.horizontalAdvance(cell.text) + 4;
    const int height = std::max({ indicator.height(), cell.fontMetrics.height(), hasImage ? cell.decorationSize.height() : 0 }) + 2;
    return { width, height };
}

bool QXImageAndTextButtonCell::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsEnabled) || !isRowEnabled(index))
        return false;
    // A toggle does the work of the model's check flag, so such rows need not be user-checkable.
    if (!m_toggle && !(flags & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the horizontal position counts, over the whole row height: in a cell at x 20,
        // clicks up to and including x 36 belong to the box.
        if (mouse->button() != Qt::LeftButton || mouse->position().x() > option.rect.x() + CheckBoxHitWidth)
            return false;
        // The press and a double click are taken so that the view does not start editing or selecting.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        // Only the release goes on to change the mark. A double click has two releases, so it
        // toggles twice.
        break;
    }
    case QEvent::KeyPress: {
        if (m_toggle)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    if (m_toggle) {
        m_toggle(index);
        return true;
    }
    // A partially checked item becomes checked, and this path never writes the partial state. If
    // the model refuses the change, the event counts as not handled.
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
