/*
 * Draws a row as check box, icon and title, and turns a click on the box into a call of the
 * owner's function. Painting and hit testing both take the box from checkBoxRect, and sizeHint
 * adds up the same constants, so a layout change has to reach all of them. The enabled test is
 * asked anew at each paint and each click; without one, rows count as enabled.
 */
#include "QVAppKit/goalviews/QXImageAndTextButtonCell.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int CheckBoxSide = 14;
constexpr int ImageSide = 16;
constexpr int Gap = 4;

} // namespace

QXCheckBoxImageAndTextCell::QXCheckBoxImageAndTextCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRect QXCheckBoxImageAndTextCell::checkBoxRect(const QRect& cell)
{
    // Centred vertically: in a cell 24 high the box starts (24 - 14) / 2 = 5 below the top.
    return { cell.left() + 2, cell.top() + (cell.height() - CheckBoxSide) / 2, CheckBoxSide, CheckBoxSide };
}

void QXCheckBoxImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const bool enabled = !m_isEnabled || m_isEnabled(index);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The row's background and selection as the view draws them, without its text.
    base.text.clear();
    // Icon and check indicator are drawn by hand below; left in, the style would draw them a
    // second time.
    base.icon = QIcon();
    base.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);

    QStyleOptionButton box;
    box.rect = checkBoxRect(option.rect);
    box.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    // A row without check data reads as Unchecked, the enum's zero value.
    switch (index.data(Qt::CheckStateRole).value<Qt::CheckState>()) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::PartiallyChecked:
        box.state |= QStyle::State_NoChange;
        break;
    case Qt::Unchecked:
        box.state |= QStyle::State_Off;
        break;
    }
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);

    // In a cell starting at x = 0 the box covers 2 to 15, the image 19 to 34, and the title starts
    // at 38. The image's space is kept even without an icon, so titles line up.
    const QRect imageRect(box.rect.right() + Gap, option.rect.top() + (option.rect.height() - ImageSide) / 2, ImageSide, ImageSide);
    const QIcon image = index.data(Qt::DecorationRole).value<QIcon>();
    if (!image.isNull())
        image.paint(painter, imageRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);

    const QRect titleRect(imageRect.right() + Gap, option.rect.top(), option.rect.right() - imageRect.right() - Gap, option.rect.height());
    const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The painter is shared with the other rows, so pen and font are put back afterwards.
    painter->save();
    painter->setPen(option.palette.color(group, role));
    painter->setFont(option.font);
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleRect.width()));
    painter->restore();
}

QSize QXCheckBoxImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int title = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // The fixed parts add up to 44 beside the title's width; with a font 18 high the row is 22.
    return { 2 + CheckBoxSide + Gap + ImageSide + Gap + title + 4, std::max({ CheckBoxSide, ImageSide, option.fontMetrics.height() }) + 4 };
}

bool QXCheckBoxImageAndTextCell::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only the release toggles. The double-click is swallowed on the box so that the base class
    // does not act on it, and a click on a disabled box is swallowed too.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && checkBoxRect(option.rect).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease && m_toggle && (!m_isEnabled || m_isEnabled(index)))
                m_toggle(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
