/*
 * Paints a rating in two layers: the style draws the cell's background without text, then the
 * stars and dots go on top. The row's item comes from the `resourceAt` callback and its value
 * passes through ratingOf, so painting can count on a number that fits the places. placeRect turns
 * a place into a square, and sizeHint reserves width from the same margin, size and spacing, so
 * the two must change together.
 */
#include "QuorvelApp/editors/outline/QXRatingTableCellView.h"

#include "QVRDF/RDFResource.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString ratingKey = QStringLiteral("rating");
constexpr int sideMargin = 3;

// A five-pointed star filling the square.
QPainterPath starPath(const QRectF& square)
{
    QPainterPath path;
    const QPointF centre = square.center();
    const double outer = square.width() / 2;
    const double inner = outer * 0.4;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is at
    // -90 degrees, which points up because y grows downwards. A square of 11 gives radii of 5.5
    // and 2.2.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 ? inner : outer;
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        point ? path.lineTo(at) : path.moveTo(at);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QXRatingTableCellView::QXRatingTableCellView(std::function<RDFResource*(const QModelIndex&)> resourceAt, std::function<int()> titleLineHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_resourceAt(std::move(resourceAt))
    , m_titleLineHeight(std::move(titleLineHeight))
{
}

int QXRatingTableCellView::ratingOf(const RDFResource& item)
{
    // Clamping happens on the 64-bit value, before the narrowing to int, so a huge number can't
    // wrap into a valid rating: 7 becomes 5 and -2 becomes 0.
    return int(std::clamp<qint64>(item.valueForKey(ratingKey).toInteger(), 0, MaximumRating));
}

QRect QXRatingTableCellView::placeRect(const QRect& rect, int index) const
{
    const int top = m_topConstraint.active ? int(m_topConstraint.constant) : 0;
    const int lineHeight = m_titleLineHeight ? m_titleLineHeight() : StarSize;
    // With a row top of 100, a constraint of 3 and a line height of 17, y is 100 + 3 + 3 = 106. A
    // line lower than a star leaves the star at the top instead of pulling it upwards.
    const int y = rect.top() + top + std::max(0, (lineHeight - StarSize) / 2);
    return QRect(rect.left() + sideMargin + index * (StarSize + StarSpacing), y, StarSize, StarSize);
}

void QXRatingTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Keeps the style from writing the model's text beneath the stars.
    background.text.clear();
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    RDFResource* item = m_resourceAt ? m_resourceAt(index) : nullptr;
    if (!item)
        return;
    const int rating = ratingOf(*item);
    const bool selected = option.state & QStyle::State_Selected;
    // On a selected row the stars take the highlighted text colour to stand out from the
    // highlight; the dots are the same colour at 35 percent.
    const QColor star = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor dot = star;
    dot.setAlphaF(0.35);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int place = 0; place < MaximumRating; ++place) {
        // The conversion to QRectF matters for the centre: 5.5 into an 11 pixel square, where
        // QRect would round to 5.
        const QRectF square = placeRect(option.rect, place);
        if (place < rating) {
            painter->setBrush(star);
            painter->drawPath(starPath(square));
        } else {
            painter->setBrush(dot);
            painter->drawEllipse(square.center(), 1.5, 1.5);
        }
    }
    painter->restore();
}

QSize QXRatingTableCellView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const int lineHeight = m_titleLineHeight ? m_titleLineHeight() : StarSize;
    // The width is 2 * 3 + 5 * 11 + 4 * 2 = 69.
    return QSize(2 * sideMargin + MaximumRating * StarSize + (MaximumRating - 1) * StarSpacing, int(m_topConstraint.constant) + lineHeight);
}
