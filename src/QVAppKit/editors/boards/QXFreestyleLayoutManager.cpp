/*
 * Weighs and claims board space tile by tile. A frame becomes runs of tile indexes, one per
 * covered row; the runs are counted against the index set to weigh a candidate origin, or added to
 * it once the origin is settled. Automatic placement ends in the same step as placement at a
 * stored origin, so both mark the map, store the frame and call the handler. Claimed tiles stay
 * claimed until the map is cleared, so the order of placing matters.
 */
#include "QVAppKit/editors/boards/QXFreestyleLayoutManager.h"

#include <QPainter>

#include <cmath>
#include <limits>

QXFreestyleLayoutManager::TileCover QXFreestyleLayoutManager::tileCover(const QRectF& frame)
{
    const double g = GridSize;
    // A frame at x 24 that is 24 wide starts at column 2 and covers ceil(36 / 12) = 3 columns, so
    // a neighbour at x 48 still meets column 4 while one at x 60 does not.
    return { static_cast<qint64>(std::trunc(frame.x() / g)), static_cast<qint64>(std::trunc(frame.y() / g)),
        static_cast<qint64>(std::ceil((frame.width() + g) / g)), static_cast<qint64>(std::ceil((frame.height() + g) / g)) };
}

// Calls f(range) for the run of tiles the frame covers in each row, clipped to the map.
template<typename F>
void QXFreestyleLayoutManager::forEachRowRun(const QRectF& frame, F&& f)
{
    const TileCover cover = tileCover(frame);
    const qint64 firstColumn = std::max<qint64>(cover.firstColumn, 0);
    // Tiles are numbered row by row, so without this limit a column past XTiles would land in the
    // next row.
    const qint64 endColumn = std::min(cover.firstColumn + cover.columns, XTiles);
    const qint64 firstRow = std::max<qint64>(cover.firstRow, 0);
    const qint64 endRow = std::min(cover.firstRow + cover.rows, YTiles);
    if (firstColumn >= endColumn)
        return;
    for (qint64 row = firstRow; row < endRow; ++row)
        f(qv::Range { row * XTiles + firstColumn, endColumn - firstColumn });
}

qint64 QXFreestyleLayoutManager::computeWeightForFrame(const QRectF& frame) const
{
    qint64 weight = 0;
    forEachRowRun(frame, [&](qv::Range run) { weight += m_tiles.countOfIndexesInRange(run); });
    return weight;
}

void QXFreestyleLayoutManager::addWeightForFrame(const QRectF& frame)
{
    forEachRowRun(frame, [&](qv::Range run) { m_tiles.addIndexesInRange(run); });
}

bool QXFreestyleLayoutManager::isTileOccupied(qint64 row, qint64 column) const
{
    return column >= 0 && column < XTiles && row >= 0 && row < YTiles && m_tiles.containsIndex(row * XTiles + column);
}

QRectF QXFreestyleLayoutManager::layoutFrameForItem(const QVStackViewItem& item)
{
    QRectF frame = item.targetFrame();
    if (frame.size().isNull())
        frame.setSize(item.targetBounds().size());
    return frame;
}

void QXFreestyleLayoutManager::placeStackViewItems(const std::vector<qv::Ref<QVStackViewItem>>& items)
{
    clear();
    std::vector<QVStackViewItem*> unplaced;
    for (const auto& item : items) {
        // An origin of exactly (0, 0) means no position yet; (0, 5) counts as a stored one.
        if (item->targetFrame().topLeft().isNull())
            unplaced.push_back(item.ptr());
        else
            addStackViewItemAtOrigin(*item, item->targetFrame().topLeft());
    }
    for (QVStackViewItem* item : unplaced)
        addStackViewItem(*item);
}

void QXFreestyleLayoutManager::addStackViewItemAtOrigin(QVStackViewItem& item, QPointF origin)
{
    QRectF frame = layoutFrameForItem(item);
    frame.moveTopLeft(QPointF(std::max(0.0, origin.x()), std::max(0.0, origin.y())));
    item.setTargetFrame(frame);
    addWeightForFrame(frame);
    item.setPlaced(true);
    // The handler runs last, so it finds the clamped frame and the placed flag already set on the
    // item.
    if (m_frameChanged)
        m_frameChanged(item);
}

void QXFreestyleLayoutManager::addStackViewItem(QVStackViewItem& item)
{
    QRectF frame = layoutFrameForItem(item);
    QPointF candidate(m_margin.width(), m_margin.height());
    qint64 bestWeight = std::numeric_limits<qint64>::max();
    QPointF best;
    for (int tried = 0; tried < MaximumCandidates; ++tried) {
        frame.moveTopLeft(candidate);
        const qint64 weight = computeWeightForFrame(frame);
        if (weight == 0) {
            best = candidate;
            break;
        }
        // Strict, so the earliest of equally crowded candidates wins. The first candidate beats
        // the starting maximum, so best is set even when every origin overlaps something.
        if (weight < bestWeight) {
            bestWeight = weight;
            best = candidate;
        }
        candidate.rx() += m_cellSize.width() + m_spacing.width();
        // With cells 200 wide, margin and spacing 20 and a board 700 wide, x runs 20, 240, 460;
        // 680 + 200 + 20 exceeds 700, so the next candidate starts a new row at 20.
        if (candidate.x() + m_cellSize.width() + m_margin.width() > m_viewSize.width()) {
            candidate.setX(m_margin.width());
            candidate.ry() += m_cellSize.height() + m_spacing.height();
        }
    }
    addStackViewItemAtOrigin(item, best);
}

void QXFreestyleLayoutManager::overlayGridInRect(QPainter& painter, const QRectF& bounds, float scaleFactor) const
{
    const float side = static_cast<float>(GridSize) * scaleFactor;
    const auto rows = static_cast<qint64>(std::ceil(bounds.height() / GridSize));
    const auto columns = static_cast<qint64>(std::ceil(bounds.width() / GridSize));
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor occupied(255, 255, 255, 77);
    const QColor free(0, 0, 0, 77);
    for (qint64 row = 0; row < rows; ++row) {
        for (qint64 column = 0; column < columns; ++column) {
            const QRectF tile(static_cast<float>(column) * side, static_cast<float>(row) * side, side, side);
            // Outside the map isTileOccupied returns false, so such tiles are drawn as free.
            painter.fillRect(tile, isTileOccupied(row, column) ? occupied : free);
        }
    }
    painter.restore();
}
