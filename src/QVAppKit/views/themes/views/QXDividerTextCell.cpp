/*
 * Swaps the normal cell painting for a line when a row's display text is exactly three hyphens.
 */
#include "QVAppKit/views/themes/views/QXDividerTextCell.h"

#include <QPainter>

QXDividerTextCell::QXDividerTextCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool QXDividerTextCell::isDivider(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).toString() == QLatin1String("---");
}

void QXDividerTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isDivider(index))
        return QStyledItemDelegate::paint(painter, option, index);
    // The base painting is skipped, so this delegate draws no selection highlight on a divider.
    painter->fillRect(lineRect(option.rect), QColor(Qt::gray));
}
