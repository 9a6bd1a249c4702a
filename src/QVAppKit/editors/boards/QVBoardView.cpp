/*
 * Connects the stack view to a free-form layout manager and writes changed frames back to the data
 * source. Positions are held in unscaled board units, so view sizes and pointer distances are
 * divided by the scale factor before use. `updateLayoutMetrics` has to run before the manager
 * places anything, since it hands over the current size, spacing and margin. Frames reach the data
 * source through `storeFrame`, both from the manager's handler and after a drop.
 */
#include "QVAppKit/editors/boards/QVBoardView.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QPainter>

QVBoardView::QVBoardView(QWidget* parent, QVAnimatedCellLayout::Clock clock)
    : QVStackView(parent, std::move(clock))
{
    setStackViewStyle(FreeFormStyle);
    setShouldUseBackgroundImage(false);
    setBackgroundColor(QXThemeRegistry::currentTheme().collageBackgroundColor());
    // Frames the layout manager changes go straight to the data source, through the same path as
    // dropped stacks.
    m_layoutManager.setFrameChangedHandler([this](QVStackViewItem& item) { storeFrame(item); });
}

void QVBoardView::updateLayoutMetrics()
{
    // Before its first layout the board has no size of its own yet: the visible width counts.
    const double boardWidth = std::max<double>(width(), layoutWidth());
    // In unscaled units: a board 1200 wide at scale 1.5 is laid out as 800.
    m_layoutManager.setViewSize(QSizeF(boardWidth / scaleFactor(), height() / scaleFactor()));
    m_layoutManager.setCellSize(cellSize());
    m_layoutManager.setIntercellSpacing(intercellSpacing());
    m_layoutManager.setMargin(margin());
}

void QVBoardView::placeStacks()
{
    // A board switched to the grid lays its stacks out in columns.
    if (stackViewStyle() != FreeFormStyle)
        return;
    updateLayoutMetrics();
    m_layoutManager.placeStackViewItems(stackViewItems());
}

void QVBoardView::placeStack(const qv::Object& object)
{
    for (const auto& item : stackViewItems()) {
        // Matched by identity, not by equal content. An object without a stack on this board
        // changes nothing.
        if (&item->representedObject() == &object) {
            updateLayoutMetrics();
            // The stack's old place starts from nothing, as on a board where it had none.
            item->setTargetFrame(QRectF(QPointF(), item->targetFrame().size()));
            m_layoutManager.addStackViewItem(*item);
            return;
        }
    }
}

void QVBoardView::storeFrame(QVStackViewItem& item)
{
    QVStackViewDataSource* source = dataSource();
    if (!source)
        return;
    // The full frame is preferred. A source that takes only origins does not receive the size, and
    // one that supports neither is not told.
    if (dataSourceMethods().testFlag(QVStackViewDataSourceMethod::SetTargetFrameForStack))
        source->setTargetFrameForStack(*this, item.targetFrame(), item.representedObject());
    else if (dataSourceMethods().testFlag(QVStackViewDataSourceMethod::SetOriginForStack))
        source->setOriginForStack(*this, item.targetFrame().topLeft(), item.representedObject());
}

void QVBoardView::groupItems()
{
    const qv::IndexSet& selection = selectionIndexes();
    const auto& items = stackViewItems();
    std::vector<QVStackCell*> pile;
    QPointF origin;
    selection.forEachIndex([&](qint64 index) {
        // Selected indexes beyond the current items are passed over, as are cells the layout does
        // not hold.
        if (index >= static_cast<qint64>(items.size()))
            return;
        QVStackCell& cell = items[static_cast<size_t>(index)]->cell();
        if (!cellLayout().containsCell(cell))
            return;
        QRectF frame = cellLayout().frameOfCell(cell);
        if (pile.empty()) {
            // The first stack found sets the pile's corner and is not moved itself. With it at
            // (40, 30), the next ones go to (48, 38) and (56, 46), keeping their own sizes.
            origin = frame.topLeft();
        } else {
            frame.moveTopLeft(origin);
            cellLayout().moveCellFrame(cell, frame, duration(), motion());
        }
        origin += QPointF(PileOffset, PileOffset);
        pile.push_back(&cell);
    });
    // Moves the pile to the end of the drawing order, above the other cells, which stay listed.
    cellLayout().orderCells(pile, false);
    update();
}

void QVBoardView::setShowGrid(bool show)
{
    m_showGrid = show;
    update();
}

void QVBoardView::paintEvent(QPaintEvent* event)
{
    // The stacks are painted first, so the grid lies over them.
    QVStackView::paintEvent(event);
    if (!m_showGrid)
        return;
    QPainter painter(this);
    m_layoutManager.overlayGridInRect(painter, QRectF(rect()), static_cast<float>(scaleFactor()));
}

void QVBoardView::moveDroppedStacks(const QVStackDraggingInfo& info)
{
    // Only a drag that began on this board moves its stacks; other drops are ignored here.
    if (info.source != this || dragIndexes().isEmpty())
        return;
    // The pointer's path is in view units: 90 at scale 1.5 moves the stacks by 60.
    const QPointF delta = (info.location - dragStartLocation()) / scaleFactor();
    const auto& items = stackViewItems();
    dragIndexes().forEachIndex([&](qint64 index) {
        if (index >= static_cast<qint64>(items.size()))
            return;
        QVStackViewItem& item = items[static_cast<size_t>(index)];
        QRectF frame = QXFreestyleLayoutManager::layoutFrameForItem(item);
        frame.translate(delta);
        // Held at the left and top edges only. Each stack is limited by itself, so stacks dragged
        // against an edge can lose their spacing.
        frame.moveTopLeft(QPointF(std::max(0.0, frame.x()), std::max(0.0, frame.y())));
        // Must precede `storeFrame`, which reads the frame from the item.
        item.setTargetFrame(frame);
        storeFrame(item);
    });
    // Reloads once, after the new frames of all dragged stacks have been handed over.
    reloadDataWithAnimation();
}
