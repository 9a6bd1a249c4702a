// Resizing a stack by dragging one of the handles of its selected cell. The data source hears the new
// target frame at every move and once more at the release; the board reads it back at each reload.

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

bool QVStackView::pressResizeHandle(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_canResizeStacks || !m_navigationGuide.isEmpty() || !mayBeginEditing())
        return false;
    QRectF frame;
    QVStackCell* cell = m_cellLayout.cellAtPoint(event->position(), &frame);
    if (!cell || !cell->stackViewItem())
        return false;
    const int handle = cell->hitTestForHandle(event->position(), frame);
    if (handle == 0)
        return false;
    m_trackingCell = *cell;
    m_trackingCellHandle = handle;
    m_trackingCellFrame = frame;
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::ResizingStack))
        source->stackViewWillResizeStack(*this, cell->stackViewItem()->representedObject());
    return true;
}

bool QVStackView::dragResizeHandle(QMouseEvent* event)
{
    if (!m_trackingCell)
        return false;
    resizeTrackingCell(event->position(), event->modifiers());
    return true;
}

bool QVStackView::releaseResizeHandle(QMouseEvent* event)
{
    if (!m_trackingCell)
        return false;
    resizeTrackingCell(event->position(), event->modifiers());
    const qv::RefPtr<QVStackCell> cell = std::exchange(m_trackingCell, nullptr);
    m_trackingCellHandle = 0;
    m_trackingCellFrame = QRectF();
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::ResizingStack) && cell->stackViewItem())
        source->stackViewDidResizeStack(*this, cell->stackViewItem()->representedObject());
    return true;
}

void QVStackView::resizeTrackingCell(QPointF point, Qt::KeyboardModifiers modifiers)
{
    // Alt frees the stack's proportions.
    const bool constrain = !(modifiers & Qt::AltModifier);
    m_trackingCellFrame = m_trackingCell->resizeByMovingHandle(m_trackingCellHandle, m_trackingCellFrame, point, constrain);
    QVStackViewItem* item = m_trackingCell->stackViewItem();
    if (!item || stackIndexForCell(*m_trackingCell) == qv::NotFound)
        return;
    // The data source may reload the board while it stores the frame.
    const qv::Ref<qv::Object> object(item->representedObject());
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::SetTargetFrameForStack)) {
        // A frame dragged down to the margins would leave the stack nothing to draw in: it keeps a point.
        const QVStackCell& cell = *m_trackingCell;
        QRectF bounds = m_trackingCellFrame;
        bounds.setWidth(std::max(bounds.width(), cell.leftMargin() + cell.rightMargin() + 1));
        bounds.setHeight(std::max(bounds.height(), cell.topMargin() + cell.bottomMargin() + 1));
        source->setTargetFrameForStack(*this, QVScaleRect(cell.drawingRectForBounds(bounds), 1.0 / m_scaleFactor), object);
    }
    reloadStack(object);
    update();
}
