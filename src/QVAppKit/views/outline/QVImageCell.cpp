/*
 * Lets the style draw a cell with an icon and no text, the icon being the row's decoration or, if
 * that is missing or null, the placeholder.
 */
#include "QVAppKit/views/outline/QVImageCell.h"

#include <QApplication>
#include <QPainter>

QIcon QVImageCell::displayedImage(const QVariant& value) const
{
    if (value.canConvert<QIcon>()) {
        if (const QIcon image = value.value<QIcon>(); !image.isNull())
            return image;
    }
    return m_placeholderImage;
}

void QVImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    item.text.clear();
    item.icon = displayedImage(index.data(Qt::DecorationRole));
    // A row without a decoration leaves this flag unset, and the placeholder would not be drawn.
    item.features |= QStyleOptionViewItem::HasDecoration;
    item.decorationSize = option.rect.size();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);
}
