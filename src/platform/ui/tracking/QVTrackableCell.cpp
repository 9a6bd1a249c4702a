/*
 * Draws a table cell as an icon, an elided title and an info arrow, and answers which of these a
 * point hits. Painting, hit testing, tracking and editor placement all take their rectangles from
 * textFrameForCellFrame, so what is drawn and what reacts stay in step. One delegate draws many
 * rows: each paint first lets the display handler set the row's state, then works out the hover
 * flags from the mouse position, and finally picks the arrow image from both.
 */
#include "platform/ui/tracking/QVTrackableCell.h"

#include "platform/ui/tracking/QVTrackableTableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

QImage loadArrow(const QString& name)
{
    QSvgRenderer renderer(QStringLiteral(":/QVTracking/%1.svg").arg(name));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, so it must be cleared before the arrow is rendered
    // over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

QVTrackableCell::QVTrackableCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
    commonInit();
}

void QVTrackableCell::commonInit()
{
    m_arrow = loadArrow(QStringLiteral("arrow"));
    m_arrowOver = loadArrow(QStringLiteral("arrow-over"));
    m_arrowOverModified = loadArrow(QStringLiteral("arrow-over-modified"));
    m_arrowModified = loadArrow(QStringLiteral("arrow-modified"));
}

// The constructor loads the arrows, then each field is overwritten from this cell. The display
// handler is copied as well, so anything it captured by pointer or reference is shared by both
// cells.
QVTrackableCell* QVTrackableCell::copy(QObject* parent) const
{
    auto* cell = new QVTrackableCell(parent);
    cell->m_modified = m_modified;
    cell->m_mouseHoveredInInfoButton = m_mouseHoveredInInfoButton;
    cell->m_mouseHoveredInCell = m_mouseHoveredInCell;
    cell->m_buttonAction = m_buttonAction;
    cell->m_arrow = m_arrow;
    cell->m_arrowModified = m_arrowModified;
    cell->m_arrowOver = m_arrowOver;
    cell->m_arrowOverModified = m_arrowOverModified;
    cell->m_image = m_image;
    cell->m_indentation = m_indentation;
    cell->m_willDisplay = m_willDisplay;
    return cell;
}

QImage QVTrackableCell::infoButtonImage(bool highlighted) const
{
    // The mouse over the arrow outranks the other states. Otherwise a selected or hovered cell
    // gets the plain arrow, and a cell that is neither gets none.
    if (m_mouseHoveredInInfoButton)
        return m_modified ? m_arrowOverModified : m_arrowOver;
    if (highlighted || m_mouseHoveredInCell)
        return m_modified ? m_arrowModified : m_arrow;
    return {};
}

QRectF QVTrackableCell::textFrameForCellFrame(const QRectF& cellFrame, QRectF* imageFrame, QRectF* disclosureFrame) const
{
    QRectF text = cellFrame.adjusted(m_indentation, 0, 0, 0);
    QRectF icon;
    if (!m_image.isNull()) {
        // With a cell from 0 to 200, an indentation of 3, a 16 wide icon and a 12 wide arrow, the
        // icon slice is 19: the text starts at 22 and the icon frame, shifted by 3, runs from 6 to
        // 25. The arrow takes 185 to 200, leaving the text 22 to 185.
        const double slice = m_image.width() + 3.0;
        icon = QRectF(text.left(), text.top(), slice, text.height());
        text.setLeft(text.left() + slice);
        icon.translate(3.0, 0);
    }
    // The width of the plain arrow is used for every variant, so the title does not move when the
    // image changes. In a narrow cell the slice shrinks to the room left, down to zero, rather
    // than reaching over the icon.
    const double arrowSlice = std::min(m_arrow.width() + 3.0, std::max(0.0, text.width()));
    const QRectF arrow(text.right() - arrowSlice, text.top(), arrowSlice, text.height());
    text.setRight(text.right() - arrowSlice);
    if (imageFrame)
        *imageFrame = icon;
    if (disclosureFrame)
        *disclosureFrame = arrow;
    return text;
}

QRectF QVTrackableCell::titleRectForBounds(const QRectF& bounds) const
{
    return textFrameForCellFrame(bounds, nullptr, nullptr);
}

QRectF QVTrackableCell::trackingRectForFrame(const QRectF& cellFrame) const
{
    QRectF arrow;
    textFrameForCellFrame(cellFrame, nullptr, &arrow);
    return arrow;
}

unsigned QVTrackableCell::hitTestForEvent(const QPointF& point, const QRectF& cellFrame) const
{
    QRectF icon;
    QRectF arrow;
    const QRectF text = textFrameForCellFrame(cellFrame, &icon, &arrow);
    // The text is tested first, so it wins where the shifted icon frame overlaps its left edge and
    // on the border it shares with the arrow.
    if (text.contains(point))
        return QVCellHit::ContentArea | QVCellHit::EditableTextArea;
    if (icon.contains(point))
        return QVCellHit::ContentArea;
    if (arrow.contains(point))
        return QVCellHit::TrackableArea;
    return QVCellHit::None;
}

void QVTrackableCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Painting is const, but the handler has to change the cell. What it sets stays for the next
    // row drawn, so it should set its values for every row, not just for the exceptions.
    auto* self = const_cast<QVTrackableCell*>(this);
    // This must run before the frames are computed, because a new icon or indentation moves them.
    if (m_willDisplay)
        m_willDisplay(*self, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRectF cell = opt.rect;
    QRectF icon;
    QRectF arrow;
    const QRectF text = textFrameForCellFrame(cell, &icon, &arrow);

    // Where the mouse is now, in the coordinates the cell is drawn in.
    QPointF mouse(-1e9, -1e9);
    if (const auto* table = dynamic_cast<const QVTrackableTableView*>(opt.widget))
        mouse = table->mousePosition();
    else if (const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget))
        mouse = view->viewport()->mapFromGlobal(QCursor::pos());
    // Stored for infoButtonImage further down. Afterwards the flags describe the last cell drawn,
    // not a particular row.
    m_mouseHoveredInCell = cell.contains(mouse);
    m_mouseHoveredInInfoButton = arrow.contains(mouse);

    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    if (!m_image.isNull())
        painter->drawImage(icon.topLeft(), m_image);

    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    const QString title = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, int(text.width()));
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title);

    // Selection counts as highlighted, so a selected row shows its arrow without the mouse.
    const QImage image = infoButtonImage(selected);
    // The arrow is centred and rounded up to a whole offset: a 13 high image in a 20 high cell
    // starts 4 down, not 3.5.
    if (!image.isNull())
        painter->drawImage(QPointF(arrow.x(), arrow.y() + std::ceil((cell.height() - image.height()) / 2)), image);
}

void QVTrackableCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Editing happens in the text frame only.
    QStyleOptionViewItem opt = option;
    opt.rect = textFrameForCellFrame(option.rect, nullptr, nullptr).toRect();
    // The base class may place the editor by the style's own text rectangle, so the geometry is
    // set again afterwards to fill the whole text frame.
    QStyledItemDelegate::updateEditorGeometry(editor, opt, index);
    editor->setGeometry(opt.rect);
}
