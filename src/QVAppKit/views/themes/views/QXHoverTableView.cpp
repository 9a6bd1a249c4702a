/*
 * Draws a tree view as a list whose rows carry a hover band, a rounded grey selection and a
 * separator line. Mouse moves and leaving set m_hoveredRow through setHoveredRow, which asks for a
 * repaint of the old and new rows; drawRow then layers background, hover band, selection, cells
 * and separator. The constructor makes the palette's highlight transparent, and drawRow depends on
 * that for its own selection to stay visible.
 */
#include "QVAppKit/views/themes/views/QXHoverTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Rows tall enough for the rounded selection inside them.
class HoverRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Adds 12 because drawRow insets the selection by 5.5 at top and bottom: a hint of 20
        // becomes 32, or the minimum if that is larger.
        size.setHeight(std::max(size.height() + 12, QXHoverTableView::MinimumRowHeight));
        return size;
    }
    // The text keeps clear of the selection's rounded ends.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem inset = option;
        inset.rect.adjust(10, 0, -10, 0);
        QStyledItemDelegate::paint(painter, inset, index);
    }
};

} // namespace

// Fades in from clear over the first 35% and out again after 65%. The clear ends keep the same
// red, green and blue, so just the opacity changes.
QXThemeGradient gradientWithTargetColor(const QColor& color)
{
    QColor clear = color;
    clear.setAlphaF(0);
    return QXThemeGradient(QGradientStops { { 0.0, clear }, { 0.35, color }, { 0.65, color }, { 1.0, clear } });
}

void DrawSeparatorInRect(QPainter& painter, const QRectF& rect)
{
    static const QXThemeGradient separator = gradientWithTargetColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    separator.drawInRect(painter, rect, 0);
}

QXHoverTableView::QXHoverTableView(QWidget* parent)
    : QTreeView(parent)
{
    setItemDelegate(new HoverRowDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // Without tracking, Qt sends move events only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    header()->hide();
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(false);
    QPalette colours = palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        colours.setColor(group, QPalette::Highlight, Qt::transparent);
        colours.setColor(group, QPalette::HighlightedText, Qt::black); // dark text on the light grey selection
    }
    setPalette(colours);
}

int QXHoverTableView::yPositionPastLastRow() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return 0;
    // visualRect gives viewport coordinates, so the result shifts with scrolling; bottom() is the
    // last line of pixels inside the row, hence the + 1.
    return visualRect(model()->index(rows - 1, 0, rootIndex())).bottom() + 1;
}

void QXHoverTableView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const_cast<QXHoverTableView*>(this)->m_repaints[index.row()]++;
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->fillRect(row, palette().color(QPalette::Base));
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (index.row() == m_hoveredRow)
        gradientWithTargetColor(Qt::white).drawInRect(*painter, row, 0);
    if (selected && selectionMode() != QAbstractItemView::NoSelection) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(QColor::fromRgbF(0.82f, 0.82f, 0.82f));
        painter->setPen(QPen(QColor::fromRgbF(0.72f, 0.72f, 0.72f), 1));
        painter->drawRoundedRect(QRectF(row).adjusted(5.5, 5.5, -5.5, -5.5), 10, 10);
        painter->restore();
    }
    // The view's highlight is clear and its highlighted text dark, so the cells draw over the grey.
    QStyleOptionViewItem plain = option;
    // Keeps the style from painting its own hover and focus marks over these.
    plain.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    QTreeView::drawRow(painter, plain, index);
    DrawSeparatorInRect(*painter, separatorRect(row));
}

void QXHoverTableView::updateRow(int row)
{
    if (row < 0 || !model())
        return;
    const QRect rect = visualRect(model()->index(row, 0, rootIndex()));
    viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
}

void QXHoverTableView::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    // Both rows need repainting, one to lose the band and one to gain it; updateRow ignores -1,
    // the value for no row.
    updateRow(m_hoveredRow);
    m_hoveredRow = row;
    updateRow(m_hoveredRow);
}

void QXHoverTableView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
}

void QXHoverTableView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    setHoveredRow(-1);
}
