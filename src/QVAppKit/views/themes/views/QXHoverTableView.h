#pragma once

// Lists whose rows light up under the pointer with a soft horizontal glow, are parted by a hairline that
// fades out at both ends, and show their selection as a light grey rounded rectangle under dark text; no
// grid. Moving within a row redraws nothing; crossing into another row redraws the two rows once each.
//
// `gradientWithTargetColor` builds the glow (transparent at both ends, full in the middle third) and
// `DrawSeparatorInRect` the hairline (from a light grey).

#include "QVAppKit/views/themes/QXThemeGradient.h"

#include <QPersistentModelIndex>
#include <QTreeView>

class QPainter;

QXThemeGradient gradientWithTargetColor(const QColor& color);
void DrawSeparatorInRect(QPainter& painter, const QRectF& rect);

class QXHoverTableView : public QTreeView {
public:
    static constexpr int MinimumRowHeight = 28;
    explicit QXHoverTableView(QWidget* parent = nullptr);

    // The row under the pointer, or -1.
    int hoveredRow() const { return m_hoveredRow; }
    // The row's bottom line, in viewport coordinates.
    QRect separatorRect(const QRect& rowRect) const { return QRect(rowRect.left(), rowRect.bottom(), rowRect.width(), 1); }
    // Where the rows end, or 0 without rows.
    int yPositionPastLastRow() const;
    // How many times each row was asked to redraw since the count was reset (for checks of redraw work).
    int rowRepaints(int row) const { return m_repaints.value(row); }
    void resetRowRepaints() { m_repaints.clear(); }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHoveredRow(int row);
    void updateRow(int row);

    int m_hoveredRow { -1 };
    QHash<int, int> m_repaints;
};
