// The card list as drag source (the selection, or an unselected item alone, which leaves the selection
// as it was) and as drop destination (the data source validates and takes drops; a bar shows where).

#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "QVAppKit/editors/cardlist/QXStackDropIndicator.h"
#include "platform/foundation/Range.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <memory>

std::vector<QXCardListNode*> QXCardList::nodesToDrag(QXCardListNode& pressed) const
{
    if (pressed.isSelected())
        return selectedNodes();
    return { &pressed };
}

// The pointers are borrowed from the references the list holds for the length of a drag, so they
// are good only until the drag ends. Outside a drag the result is empty.
std::vector<QXCardListNode*> QXCardList::draggedNodes() const
{
    std::vector<QXCardListNode*> nodes;
    for (const auto& node : m_draggedNodes)
        nodes.push_back(node.ptr());
    return nodes;
}

// A view made while its item is dragged shows at half opacity like the others.
bool QXCardList::isBeingDragged(const QXCardListNode& node) const
{
    return std::any_of(m_draggedNodes.begin(), m_draggedNodes.end(), [&](const auto& dragged) { return dragged.ptr() == &node; });
}

// Runs a whole drag and returns only when it is over, because exec() blocks. Nothing starts
// without a data source, or when the source gives no data for the items.
void QXCardList::startDrag(QXCardListNode& pressed)
{
    if (!m_dataSource)
        return;
    const std::vector<QXCardListNode*> nodes = nodesToDrag(pressed);
    std::vector<qv::Object*> items;
    for (QXCardListNode* node : nodes)
        items.push_back(node->resource());
    std::unique_ptr<QMimeData> data(m_dataSource->pasteboardWriterForItems(*this, items));
    if (!data)
        return;
    // The picture: every dragged view where it stands (those of items near view), without its selection,
    // over their united frames.
    QRect united;
    // Nodes without a view add nothing. If no dragged node has one, the united rectangle stays
    // empty and the picture is a single transparent pixel.
    for (QXCardListNode* node : nodes) {
        if (node->view())
            united = united.united(node->view()->geometry());
    }
    QImage picture(united.size().expandedTo({ 1, 1 }), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        for (QXCardListNode* node : nodes) {
            if (QXCardListItemView* view = node->view())
                painter.drawImage(view->pos() - united.topLeft(), view->draggingImage());
        }
    }
    // The list holds its own references because events run during the drag, and a reload then
    // could drop nodes from the tree. They are set before draggingWillBegin() so that the data
    // source can already ask for draggedNodes().
    m_draggedNodes.clear();
    for (QXCardListNode* node : nodes)
        m_draggedNodes.emplace_back(*node);
    // Dimming comes after the picture is painted, since draggingImage() renders at the view's
    // current opacity and the picture would come out faint.
    for (QXCardListNode* node : nodes) {
        if (node->view())
            node->view()->setAlphaValue(0.5);
    }
    m_dataSource->draggingWillBegin(*this, items);
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data here, hence the release.
    drag->setMimeData(data.release());
    drag->setPixmap(QPixmap::fromImage(picture));
    // Keeps the picture under the pointer as it was grabbed: a press at (150, 90) on views whose
    // united frame starts at (100, 40) gives a hot spot of (50, 50).
    drag->setHotSpot((m_pressPoint - united.topLeft().toPointF()).toPoint());
    // The list may be destroyed while exec() handles events, so no member may be touched
    // afterwards until this pointer has been checked.
    const QPointer<QXCardList> self(this);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (!self)
        return;
    // Walks the held references, not the local raw pointers, and asks for each view again, because
    // views can be made or let go during the drag.
    for (const auto& node : m_draggedNodes) {
        if (node->view())
            node->view()->setAlphaValue(1.0);
    }
    // Cleared before the data source hears of the end, so that views made by a reload it starts
    // then are no longer taken for dragged ones.
    m_draggedNodes.clear();
    m_dataSource->draggingEnded(*this, action);
}

void QXCardList::moveDropIndicatorToPoint(QPointF point)
{
    QRectF frame;
    QXCardListNode* first = m_layoutTree ? m_layoutTree->firstChild() : nullptr;
    if (!first) {
        // An empty list takes the drop first, at the top-left margin.
        m_dropChildIndex = 0;
        frame = QRectF(m_margin.width(), m_margin.height(), QXStackDropIndicator::BarWidth, m_cellSize.height());
    } else {
        // A point on no item means the end of the list: the drop goes after the last descendant,
        // among the children of that node's parent.
        QXCardListNode* node = m_layoutTree->nodeForPoint(point);
        const bool after = !node;
        if (!node)
            node = m_layoutTree->lastDescendant();
        QXCardListNode* parent = node->parent();
        m_dropItem = qv::RefPtr<qv::Object>(parent->resource());
        m_dropChildIndex = parent->indexOfChild(*node);
        // The bar stands beside the picture, not the cell. The view's image rectangle is in its
        // own coordinates and is moved into the list's; a node without a view has only its frame.
        QRectF image = node->frame();
        if (QXCardListItemView* view = node->view())
            image = view->imageRect().translated(view->pos().toPointF());
        double x = 0;
        // The left half drops before the item, the middle and right half after it. For child 2
        // with an image from 100 to 180, a point at 130 gives index 2 and a bar at 92, while 150
        // gives index 3 and a bar at 188.
        if (!after && image.x() + image.width() / 2 > point.x()) {
            x = image.left() - DropIndicatorOffset;
        } else {
            ++m_dropChildIndex;
            x = image.right() + DropIndicatorOffset;
        }
        frame = QRectF(x, image.y(), QXStackDropIndicator::BarWidth, image.height());
    }
    if (!m_dropIndicator) {
        m_dropIndicator = new QXStackDropIndicator(this);
        m_dropIndicator->show();
    }
    // The same bar is moved until removeDropIndicator() deletes it, and it is raised each time
    // because views made since would otherwise cover it.
    m_dropIndicator->setGeometry(frame.toRect());
    m_dropIndicator->raise();
}

void QXCardList::removeDropIndicator()
{
    delete m_dropIndicator;
    m_dropIndicator = nullptr;
}

Qt::DropAction QXCardList::validateDrop(const QDropEvent& event)
{
    // Stored before the data source is asked, since it reads them back from the list while it
    // decides.
    m_draggingModifiers = event.modifiers();
    m_draggingSourceActions = event.possibleActions();
    if (!m_dataSource || !event.mimeData())
        return Qt::IgnoreAction;
    const Qt::DropAction action = m_dataSource->validateDrop(*this, *event.mimeData(), m_dropItem.get(), m_dropChildIndex);
    if (action != Qt::IgnoreAction)
        moveDropIndicatorToPoint(event.position());
    return action;
}

// The data source's action, not the one the keys propose: it decides whether a drop moves or copies.
void QXCardList::takeDropResult(QDropEvent& event, Qt::DropAction action)
{
    if (action == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

void QXCardList::dragEnterEvent(QDragEnterEvent* event)
{
    takeDropResult(*event, validateDrop(*event));
}

void QXCardList::dragMoveEvent(QDragMoveEvent* event)
{
    takeDropResult(*event, validateDrop(*event));
}

void QXCardList::dragLeaveEvent(QDragLeaveEvent*)
{
    // The drop position stays until the drag ends.
    removeDropIndicator();
}

void QXCardList::dropEvent(QDropEvent* event)
{
    m_draggingModifiers = event->modifiers();
    m_draggingSourceActions = event->possibleActions();
    // Uses the position the last drag move left, so the drop lands where the bar stood. The action
    // is asked for before acceptDrop(), which may change the items.
    const Qt::DropAction action = m_dataSource && event->mimeData() ? m_dataSource->validateDrop(*this, *event->mimeData(), m_dropItem.get(), m_dropChildIndex) : Qt::IgnoreAction;
    const bool accepted = m_dataSource && event->mimeData() && m_dataSource->acceptDrop(*this, *event->mimeData(), m_dropItem.get(), m_dropChildIndex);
    // acceptDrop() has the last word: a refusal ignores the event whatever the validation said,
    // and an accepted drop without a validated action takes the proposed one.
    takeDropResult(*event, accepted ? (action == Qt::IgnoreAction ? event->proposedAction() : action) : Qt::IgnoreAction);
    // Views an owner hid while it updated show again.
    for (QXCardListNode* node : allNodes()) {
        if (node->view() && node->view()->isHidden())
            node->view()->show();
    }
    removeDropIndicator();
    m_dropItem = nullptr;
    m_dropChildIndex = qv::NotFound;
}
