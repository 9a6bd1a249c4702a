// Drag and drop on the board: stacks dragged out as one translucent picture, and the drop position
// (before a stack or onto it) that the data source validates and accepts.

#include "QVAppKit/editors/boards/QVBoardGeometry.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/foundation/Exception.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString DataSourceLacksDragAndDrop = QStringLiteral("dataSource doesn't support drag and drop.");
// Farther than this (squared) a stack is not near enough to drop at.
constexpr double MaximumSquaredDistance = 10'000'000;
// The drop position over an empty board.
const QRectF EmptyBoardDropRect(16, 16, 2, 64);
// The bar's x positions in draggingUpdated subtract 1, half of this width, to centre it in the gap
// between stacks.
constexpr double IndicatorBarWidth = 2;

bool carriesAcceptedType(const QMimeData& data, const QStringList& registered)
{
    if (data.hasFormat(QVStackDragMimeType) || data.hasText() || data.hasUrls())
        return true;
    return std::any_of(registered.begin(), registered.end(), [&](const QString& type) { return data.hasFormat(type); });
}

// The Qt action for an operation answer, among those the drag allows: move first, then copy, then link.
Qt::DropAction dropActionFor(unsigned operation, Qt::DropActions possible)
{
    const Qt::DropActions actions = QVDropActionsForDragOperations(operation) & possible;
    for (Qt::DropAction action : { Qt::MoveAction, Qt::CopyAction, Qt::LinkAction }) {
        if (actions & action)
            return action;
    }
    return Qt::IgnoreAction;
}

} // namespace

bool QVStackView::dataSourceSupportsDragAndDrop() const
{
    // The masked bits are compared with the whole mask, since a nonzero test would also pass a
    // data source that has just one or two of the three methods.
    return m_dataSource.get() && (m_methods & QVStackViewDragAndDropDataSourceMethods) == QVStackViewDragAndDropDataSourceMethods;
}

// Dragging a selected stack takes the whole selection along, an unselected one goes alone. With 2
// and 5 selected, a drag from 5 takes both, while a drag from 7 takes just 7.
qv::IndexSet QVStackView::identifyStacksToDrag(qint64 index) const
{
    return m_selectionIndexes.containsIndex(index) ? m_selectionIndexes : qv::IndexSet(index);
}

bool QVStackView::isDraggingCell(const QVStackCell& cell) const
{
    const qint64 index = stackIndexForCell(cell);
    return index != qv::NotFound && m_draggedIndexes.containsIndex(index);
}

// The picture covers the union of the stacks' grid frames. `location` receives the union's top
// left corner in board coordinates, which startDrag needs for the hot spot, and it is set even
// when no image can be made.
QImage QVStackView::dragImageForStacks(const qv::IndexSet& indexes, QPointF* location)
{
    QRectF united;
    indexes.forEachIndex([&](qint64 index) {
        const QRectF frame = gridRectForIndex(index);
        united = united.isNull() ? frame : united.united(frame);
    });
    if (location)
        *location = united.topLeft();
    QImage image(QVBoardGeometry::pixelSize(united.size()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    indexes.forEachIndex([&](qint64 index) {
        QVStackCell& cell = cellForStackIndex(index);
        // These are the board's own cells, so the shadow and highlight are switched off just for
        // this drawing and put back afterwards.
        const bool shadow = cell.hasShadow();
        const bool highlighted = cell.isHighlighted();
        cell.setHasShadow(false);
        cell.setHighlighted(false);
        // Board coordinates become image coordinates: with the union starting at (100, 50), a
        // stack at (120, 80) is drawn at (20, 30).
        cell.draw(painter, gridRectForIndex(index).translated(-united.topLeft()), this, 0.5F);
        cell.setHasShadow(shadow);
        cell.setHighlighted(highlighted);
    });
    return image;
}

void QVStackView::startDrag(QMouseEvent* event)
{
    // Remembered until the drop, where performDragOperation picks the slow duration for its
    // reload.
    m_slowMotion = event->modifiers() & Qt::ShiftModifier;
    const qint64 index = gridIndexForPoint(event->position());
    if (index == qv::NotFound)
        return;
    const qv::IndexSet indexes = identifyStacksToDrag(index);
    auto* data = new QMimeData;
    // The data source fills the data before any drag exists. Until setMimeData hands it to the
    // QDrag it belongs to this method, which must delete it when the data source refuses.
    if (!m_dataSource.get()->writeStacksToPasteboard(*this, indexes, *data)) {
        delete data;
        return;
    }
    QPointF location;
    const QImage image = dragImageForStacks(indexes, &location);
    // Must be set before exec: draggingEntered runs inside it and knows the board's own drag by
    // these indexes.
    m_draggedIndexes = indexes;
    m_dragStartLocation = m_pressPoint.value_or(event->position());
    m_pressPoint.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(image));
    // The hot spot is the pointer's place within the picture: pointer (130, 90) less corner (100,
    // 50) gives (30, 40), so the picture starts out exactly over the stacks.
    drag->setHotSpot((event->position() - location).toPoint());
    // exec returns only when the drag is over, and the board may have been destroyed meanwhile.
    // The guarded pointer then keeps members from being touched.
    const QPointer<QVStackView> self(this);
    const Qt::DropAction action = drag->exec(QVDropActionsForDragOperations(draggingSourceOperationMask()), Qt::MoveAction);
    if (self)
        draggedImageEnded(QVDragOperationsForDropActions(action));
}

void QVStackView::draggedImageEnded(unsigned operation)
{
    // No operation means the drag was cancelled or refused, so the stacks are laid out again.
    // After a completed drop performDragOperation has already tidied up, and only the dragged
    // indexes remain to be cleared.
    if (operation == QVDragOperation::None) {
        clearDropItem();
        layoutStacks(layoutWidth(), m_duration, m_motion);
    }
    m_draggedIndexes = qv::IndexSet();
}

unsigned QVStackView::draggingEntered(const QVStackDraggingInfo& info)
{
    // Only a drag of this board's own stacks is prepared here. For any other drag the answer comes
    // from draggingUpdated.
    if (m_draggedIndexes.isEmpty() || info.source != this)
        return QVDragOperation::None;
    m_dragOperation = QVDragOperation::Move;
    m_draggedIndexes.forEachIndex([&](qint64 index) {
        // The board may hold fewer stacks than when the drag began.
        if (index >= static_cast<qint64>(m_items.size()))
            return;
        QVStackCell& cell = cellForStackIndex(index);
        m_cellLayout.moveCellParameter(cell, 0.5F, 0, QVAnimatedCellLayout::ImmediateMotion);
        cell.setHighlighted(false);
    });
    update();
    return m_dragOperation;
}

// Compares squared distances from the point to each cell's centre, which needs no square root: an
// offset of (30, 40) counts as 2500. The limit of 10,000,000 is a distance of about 3162. On a tie
// the lower index wins, and `rect` stays untouched when nothing is near enough.
qint64 QVStackView::closestStackIndexToPoint(QPointF point, QRectF* rect) const
{
    qint64 closest = qv::NotFound;
    double nearest = MaximumSquaredDistance;
    QRectF frame;
    for (size_t index = 0; index < m_items.size(); ++index) {
        const QRectF cellFrame = m_cellLayout.frameOfCell(m_items[index]->cell());
        const QPointF offset = cellFrame.center() - point;
        const double distance = offset.x() * offset.x() + offset.y() * offset.y();
        if (distance < nearest) {
            nearest = distance;
            closest = static_cast<qint64>(index);
            frame = cellFrame;
        }
    }
    // The caller gets the rectangle the cell draws in, not its whole layout frame, so a point in
    // the margin around the drawing counts as beside the stack.
    if (rect && closest != qv::NotFound)
        *rect = m_items[static_cast<size_t>(closest)]->cell().drawingRectForBounds(frame);
    return closest;
}

// Finds the drop position, has the data source validate it and moves the indicator there. The
// answer is kept in m_dragOperation for later moves, for drawing and for the drop.
unsigned QVStackView::draggingUpdated(const QVStackDraggingInfo& info)
{
    QV_ASSERT(dataSourceSupportsDragAndDrop(), DataSourceLacksDragAndDrop);
    // While stacks move the nearest one is not looked for; the last answer stands.
    if (m_cellLayout.moveCount() > 0)
        return m_dragOperation;
    const QPointF point = info.location;
    QVStackDropOperation operation = QVStackDropOperation::Before;
    QRectF rect;
    qint64 index = 0;
    if (m_items.empty()) {
        rect = EmptyBoardDropRect;
    } else {
        index = closestStackIndexToPoint(point, &rect);
        if (index == qv::NotFound)
            return QVDragOperation::None;
        if (rect.contains(point))
            operation = QVStackDropOperation::Onto;
    }

    QVStackViewDataSource& source = *m_dataSource.get();
    unsigned answer = QVDragOperation::None;
    if (operation == QVStackDropOperation::Onto) {
        // Onto is tried first when the pointer is inside the stack. If the data source refuses,
        // the same stack is offered again as a Before position.
        answer = source.validateDrop(*this, info, index, operation);
        if (answer == QVDragOperation::None)
            operation = QVStackDropOperation::Before;
    }
    if (operation == QVStackDropOperation::Before)
        answer = source.validateDrop(*this, info, index, operation);
    m_dragOperation = answer;
    if (answer == QVDragOperation::None)
        return answer;

    // The old indicator's area is marked for repaint while m_indicatorRect still holds it;
    // otherwise the old bar or frame could stay on screen.
    if (m_dropIndex != qv::NotFound)
        updateIndicatorArea();
    if (operation == QVStackDropOperation::Before) {
        const double halfSpacing = m_scaledSpacing.width() * 0.5;
        // This value stands only on an empty board with the pointer right of the drop rectangle's
        // centre, where neither branch below applies.
        double x = rect.x();
        if (point.x() <= rect.center().x()) {
            // For a stack from x 100 to 180 with a scaled spacing of 20, the bar starts at 100 -
            // 10 - 1 = 89, so it is centred on 90, the middle of the gap.
            x = rect.x() - halfSpacing - 1;
        } else if (index < static_cast<qint64>(m_items.size())) {
            // Right of the centre means before the next stack, so past the last of five stacks the
            // index becomes 5. In the same example the bar starts at 180 + 10 - 1 = 189.
            ++index;
            x = rect.right() + halfSpacing - 1;
        }
        rect = QRectF(x, rect.y(), IndicatorBarWidth, rect.height());
    }
    m_dropIndex = index;
    m_dropOperation = operation;
    m_indicatorRect = rect;
    updateIndicatorArea();
    return answer;
}

void QVStackView::draggingExited()
{
    clearDropItem();
    layoutStacks(layoutWidth(), m_duration, m_motion);
}

void QVStackView::clearDropItem()
{
    m_dropIndex = qv::NotFound;
    // Needs the old rectangle, so it comes before the reset below.
    updateIndicatorArea();
    m_indicatorRect = QRectF();
}

void QVStackView::updateIndicatorArea()
{
    // The onto frame is stroked with a 4-point line, half of it outside the rectangle.
    update(m_indicatorRect.toAlignedRect().adjusted(-3, -3, 3, 3));
}

bool QVStackView::performDragOperation(const QVStackDraggingInfo& info)
{
    // Without a position found by draggingUpdated there is nothing to drop at, and the data source
    // is not asked.
    if (m_dropIndex == qv::NotFound)
        return false;
    QV_ASSERT(dataSourceSupportsDragAndDrop(), DataSourceLacksDragAndDrop);
    QVStackViewDataSource& source = *m_dataSource.get();
    if (m_style == FreeFormStyle && m_dropOperation == QVStackDropOperation::Before) {
        // The board moves its own stacks; the data source places anything else dropped. The answer
        // does not matter.
        moveDroppedStacks(info);
        (void)source.acceptDrop(*this, info, 0, QVStackDropOperation::Before);
        clearDropItem();
        return true;
    }
    // The position is passed on before clearDropItem resets it. The reload follows whether or not
    // the drop was accepted.
    const bool accepted = source.acceptDrop(*this, info, m_dropIndex, m_dropOperation);
    clearDropItem();
    reload(m_slowMotion ? SlowMotionDuration : m_duration, m_motion);
    return accepted;
}

void QVStackView::drawDropIndicator(QPainter& painter) const
{
    if (m_dropIndex == qv::NotFound || m_dragOperation == QVDragOperation::None)
        return;
    const QColor color = palette().color(QPalette::Highlight);
    if (m_dropOperation == QVStackDropOperation::Onto) {
        painter.save();
        painter.setPen(QPen(color, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_indicatorRect);
        // Only the frame changes the painter's pen and brush and needs save and restore; fillRect
        // leaves them alone. A free-form board shows no bar, since a Before drop there does not
        // use the drop index.
        painter.restore();
    } else if (m_style != FreeFormStyle) {
        painter.fillRect(m_indicatorRect, color);
    }
}

QVStackDraggingInfo QVStackView::draggingInfo(const QDropEvent& event) const
{
    return { event.mimeData(), event.source(), event.position(), QVDragOperationsForDropActions(event.possibleActions()) };
}

// Qt delivers moves only to a widget that took the enter, so the enter is taken for any type the board
// accepts and the position is validated at once.
void QVStackView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !carriesAcceptedType(*event->mimeData(), m_registeredDragTypes)) {
        event->ignore();
        return;
    }
    event->accept();
    const QVStackDraggingInfo info = draggingInfo(*event);
    unsigned operation = draggingEntered(info);
    // draggingUpdated asserts this support, hence the test. Its answer replaces that of
    // draggingEntered, which still has to run first because it sets the m_dragOperation that is
    // returned while stacks are moving.
    if (dataSourceSupportsDragAndDrop())
        operation = draggingUpdated(info);
    event->setDropAction(dropActionFor(operation, event->possibleActions()));
}

void QVStackView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dataSourceSupportsDragAndDrop()) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = dropActionFor(draggingUpdated(draggingInfo(*event)), event->possibleActions());
    if (action == Qt::IgnoreAction) {
        // Refuses this position only; the next move is validated anew.
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void QVStackView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    draggingExited();
}

void QVStackView::dropEvent(QDropEvent* event)
{
    if (!dataSourceSupportsDragAndDrop()) {
        event->ignore();
        return;
    }
    // Taken from the last validated answer before the drop runs, as the position is not validated
    // again here.
    const Qt::DropAction action = dropActionFor(m_dragOperation, event->possibleActions());
    if (!performDragOperation(draggingInfo(*event)) || action == Qt::IgnoreAction) {
        // For a drag that began on this board, an ignored drop makes exec in startDrag report no
        // action, and draggedImageEnded then lays the stacks out again.
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}
