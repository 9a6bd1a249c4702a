/*
 * Keeps hover drawing right in a table whose columns use trackable cells. For each such cell it
 * registers one region for the frame and one for the arrow, labelled with row and column. Mouse
 * moves are compared with the regions, and a crossing repaints the cell, which then reads the
 * stored mouse position to choose its look. Regions hold fixed viewport rectangles, so they are
 * rebuilt whenever the model, the size or the scroll position changes, and dropped while the table
 * is hidden.
 */
#include "platform/ui/tracking/QVTrackableTableView.h"

#include "platform/ui/tracking/QVTrackableCell.h"
#include "platform/ui/tracking/QVTrackingRegion.h"

#include <QCursor>
#include <QMouseEvent>

namespace {

const QString RowKey = QStringLiteral("Row");
const QString ColumnKey = QStringLiteral("Col");

} // namespace

QVTrackableTableView::QVTrackableTableView(QWidget* parent)
    : QTableView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without mouse tracking Qt sends moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QVTrackableTableView::~QVTrackableTableView() = default;

void QVTrackableTableView::setModel(QAbstractItemModel* model)
{
    // Only the connections made here are cut, so a replaced model no longer triggers rebuilds
    // while the base class looks after its own.
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QTableView::setModel(model);
    if (model) {
        m_modelConnections = {
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { noteNumberOfRowsChanged(); }),
            connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { noteNumberOfRowsChanged(); }),
            connect(model, &QAbstractItemModel::modelReset, this, [this] { reloadData(); }),
            connect(model, &QAbstractItemModel::layoutChanged, this, [this] { reloadData(); }),
        };
    }
    // Runs for a null model too, which clears the regions of the old one.
    updateTrackingRegions();
}

void QVTrackableTableView::addTrackingRegion(const qv::Ref<QVTrackingRegion>& region)
{
    // The tag identifies the region in m_inside and on removal, so each added region gets a fresh
    // one. A region assumed inside is recorded at once, and the next move within it reports no
    // entry.
    region->setTag(m_nextTag++);
    if (region->assumeInside())
        m_inside.insert(region->tag());
    m_trackingRegions.append(region);
}

void QVTrackableTableView::removeTrackingRegion(const qv::Ref<QVTrackingRegion>& region)
{
    // Removal forgets the inside state silently: no exit is reported.
    m_inside.remove(region->tag());
    m_trackingRegions.removeIf([&region](const qv::Ref<QVTrackingRegion>& r) { return r->tag() == region->tag(); });
}

void QVTrackableTableView::discardTrackingRegions()
{
    // Iterates over a copy because removeTrackingRegion edits the list. Regions with another owner
    // or without a row label are left alone.
    const QList<qv::Ref<QVTrackingRegion>> regions = m_trackingRegions;
    for (const qv::Ref<QVTrackingRegion>& region : regions) {
        if (region->owner() == this && region->userInfo().contains(RowKey))
            removeTrackingRegion(region);
    }
}

void QVTrackableTableView::updateTrackingRegions()
{
    discardTrackingRegions();
    QAbstractItemModel* source = model();
    if (!source)
        return;
    // The last known position is in viewport coordinates, so after a scroll it may lie over a
    // different cell than before.
    const QPointF mouse = m_mousePosition;
    for (int row = 0; row < source->rowCount(rootIndex()); ++row) {
        for (int column = 0; column < source->columnCount(rootIndex()); ++column) {
            auto* cell = dynamic_cast<QVTrackableCell*>(itemDelegateForColumn(column));
            if (!cell)
                continue;
            const qv::ValueDictionary userInfo { { ColumnKey, qint64(column) }, { RowKey, qint64(row) } };
            const QRectF cellFrame = visualRect(source->index(row, column, rootIndex()));
            auto add = [&](const QRectF& rect) {
                auto region = qv::make<QVTrackingRegion>(rect, this, userInfo);
                region->setAssumeInside(rect.contains(mouse));
                // A region that starts under the mouse will report no entry, so its cell is
                // repainted here. The whole cell is updated even when the region is just the
                // arrow.
                if (region->assumeInside())
                    viewport()->update(cellFrame.toAlignedRect());
                addTrackingRegion(region);
            };
            // The arrow region lies within the cell region, so moving from the title onto the
            // arrow is a crossing of its own and repaints the cell.
            add(cellFrame);
            const QRectF arrow = cell->trackingRectForFrame(cellFrame);
            if (!arrow.isEmpty())
                add(arrow);
        }
    }
}

void QVTrackableTableView::reloadData()
{
    viewport()->update();
    updateTrackingRegions();
}

void QVTrackableTableView::noteNumberOfRowsChanged()
{
    updateTrackingRegions();
}

// Only schedules a repaint; the cell works out its hover state again when it is drawn.
void QVTrackableTableView::redrawCell(const qv::ValueDictionary& userInfo)
{
    if (!userInfo.contains(RowKey) || !userInfo.contains(ColumnKey) || !model())
        return;
    const QModelIndex index = model()->index(int(userInfo.value(RowKey).toInteger()), int(userInfo.value(ColumnKey).toInteger()), rootIndex());
    viewport()->update(visualRect(index));
}

void QVTrackableTableView::mouseEntered(const qv::ValueDictionary& userInfo)
{
    redrawCell(userInfo);
}

void QVTrackableTableView::mouseExited(const qv::ValueDictionary& userInfo)
{
    redrawCell(userInfo);
}

void QVTrackableTableView::trackMouse(const QPointF& position)
{
    // Stored before any crossing is reported, so that the repaints which follow see the new
    // position.
    m_mousePosition = position;
    // Copies: an owner told of a crossing may change the regions.
    const QList<qv::Ref<QVTrackingRegion>> regions = m_trackingRegions;
    for (const qv::Ref<QVTrackingRegion>& region : regions) {
        const bool inside = region->rect().contains(position);
        // Nothing happens unless the state flips, so moving about within one region causes no
        // repaints.
        if (inside == m_inside.contains(region->tag()))
            continue;
        if (inside)
            m_inside.insert(region->tag());
        else
            m_inside.remove(region->tag());
        if (region->owner() == this)
            inside ? mouseEntered(region->userInfo()) : mouseExited(region->userInfo());
    }
}

bool QVTrackableTableView::viewportEvent(QEvent* event)
{
    // A leave event is treated as a move to a point far outside every cell, which makes each
    // region still marked inside report its exit.
    if (event->type() == QEvent::MouseMove)
        trackMouse(static_cast<QMouseEvent*>(event)->position());
    else if (event->type() == QEvent::Leave)
        trackMouse(QPointF(-1e9, -1e9));
    return QTableView::viewportEvent(event);
}

void QVTrackableTableView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    updateTrackingRegions();
}

void QVTrackableTableView::hideEvent(QHideEvent* event)
{
    QTableView::hideEvent(event);
    discardTrackingRegions();
}

void QVTrackableTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateTrackingRegions();
}

void QVTrackableTableView::scrollContentsBy(int dx, int dy)
{
    // The base class must scroll first, since the rebuilt regions take their rectangles from
    // visualRect, which depends on the new offset.
    QTableView::scrollContentsBy(dx, dy);
    updateTrackingRegions();
}
