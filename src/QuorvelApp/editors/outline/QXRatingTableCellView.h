#pragma once

// The cell of the rating column of the outline mode: a level indicator of five places that shows the
// item's rating ("rating", 0 to 5) as stars, the empty places as dots. Its top follows `topConstraint`
// (the title's distance from the row's top) and it is centred on the title's first line, so that it lines
// up with the title however high the row grows with its summary.

#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"

#include <QStyledItemDelegate>

#include <functional>

class RDFResource;

class QXRatingTableCellView final : public QStyledItemDelegate {
public:
    // `resourceAt` gives a row's item; `titleLineHeight` the height of the title's first line.
    QXRatingTableCellView(std::function<RDFResource*(const QModelIndex&)> resourceAt, std::function<int()> titleLineHeight, QObject* parent);

    static constexpr int MaximumRating = 5;
    static constexpr int StarSize = 11;
    static constexpr int StarSpacing = 2;

    // The item's rating, within 0 and the maximum.
    static int ratingOf(const RDFResource& item);
    QXLayoutConstraint& topConstraint() { return m_topConstraint; }
    // Where a row drawn in `rect` shows the indicator's place `index` (0-based).
    QRect placeRect(const QRect& rect, int index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<RDFResource*(const QModelIndex&)> m_resourceAt;
    std::function<int()> m_titleLineHeight;
    QXLayoutConstraint m_topConstraint { 3, true };
};
