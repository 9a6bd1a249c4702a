#pragma once

// Placement on a free-form board: a map of occupied 12-point tiles over the board, and each stack
// without a position put where it covers the fewest occupied tiles. Stacks with a stored position claim
// their tiles first and keep their place even when they overlap; new stacks are fitted around them.
//
// A frame covers the tiles from trunc(x / g), trunc(y / g) on, ceil((w + g) / g) wide and
// ceil((h + g) / g) high, so stacks placed on the grid keep a tile of air between them. The search walks
// candidate origins on a grid of the largest stack plus spacing, left to right within the board's width
// and then down, and gives up after 100 candidates: on a crowded board a new stack may overlap others.

#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/IndexSet.h"

#include <QRectF>

#include <functional>
#include <vector>

class QPainter;

class QXFreestyleLayoutManager {
public:
    static constexpr qint64 GridSize = 12;
    static constexpr qint64 XTiles = 5000;
    static constexpr qint64 YTiles = 5000;
    static constexpr int MaximumCandidates = 100;

    // Told each frame the manager gives a stack, to store it.
    using FrameChanged = std::function<void(QVStackViewItem&)>;
    void setFrameChangedHandler(FrameChanged handler) { m_frameChanged = std::move(handler); }

    // The board's metrics, unscaled.
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size) { m_viewSize = size; }
    QSizeF cellSize() const { return m_cellSize; }
    void setCellSize(QSizeF size) { m_cellSize = size; }
    QSizeF margin() const { return m_margin; }
    void setMargin(QSizeF margin) { m_margin = margin; }
    QSizeF intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(QSizeF spacing) { m_spacing = spacing; }

    // Starts a new map and places every stack: those with an origin there, the rest automatically, in order.
    void placeStackViewItems(const std::vector<qv::Ref<QVStackViewItem>>& items);
    // Places one stack where it overlaps least. The map keeps the tiles it covered before.
    void addStackViewItem(QVStackViewItem& item);
    // Places one stack at an origin (negative coordinates raised to 0).
    void addStackViewItemAtOrigin(QVStackViewItem& item, QPointF origin);

    // The target frame, or the stack's own size when the target frame has none.
    static QRectF layoutFrameForItem(const QVStackViewItem& item);
    qint64 computeWeightForFrame(const QRectF& frame) const;
    void addWeightForFrame(const QRectF& frame);
    bool isTileOccupied(qint64 row, qint64 column) const;
    void clear() { m_tiles.removeAllIndexes(); }

    // Occupied tiles in white and free ones in black, both translucent, over `bounds` (board coordinates).
    void overlayGridInRect(QPainter& painter, const QRectF& bounds, float scaleFactor) const;

private:
    struct TileCover {
        qint64 firstColumn;
        qint64 firstRow;
        qint64 columns;
        qint64 rows;
    };
    static TileCover tileCover(const QRectF& frame);
    template<typename F>
    static void forEachRowRun(const QRectF& frame, F&& f);

    qv::IndexSet m_tiles;
    QSizeF m_viewSize;
    QSizeF m_cellSize;
    QSizeF m_margin;
    QSizeF m_spacing;
    FrameChanged m_frameChanged;
};
