// The card list's selection: clicks, the rubber band, the arrow keys with their extend-and-shrink rule,
// Return, Delete and the select-all actions. The node flags are the truth; views draw them.

#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "QVAppKit/editors/cardlist/QXSelectionView.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>

std::vector<QXCardListNode*> QXCardList::selectedNodes() const
{
    // The result is a separate list in the order of allNodes, so callers can change flags while
    // going through it, and they take its front and back as the first and last selected item.
    std::vector<QXCardListNode*> nodes = allNodes();
    std::erase_if(nodes, [](QXCardListNode* node) { return !node->isSelected(); });
    return nodes;
}

std::vector<qv::Object*> QXCardList::selectedResources() const
{
    std::vector<qv::Object*> resources;
    for (QXCardListNode* node : selectedNodes())
        resources.push_back(node->resource());
    return resources;
}

// Sets the node's flag and passes it to the view if there is one. The delegate is not told here:
// callers either use the returned change or wrap their calls in beginSelectionChange and
// endSelectionChange.
bool QXCardList::setNodeSelected(QXCardListNode& node, bool selected)
{
    const bool changed = node.isSelected() != selected;
    node.setSelected(selected);
    if (QXCardListItemView* view = node.view())
        view->setSelected(selected);
    return changed;
}

void QXCardList::beginSelectionChange()
{
    // Changes nest, and only the outermost end tells the delegate. In moveDown the depth goes to
    // 1, selectResource takes it to 2 and back to 1, and the closing call reaches 0 and sends one
    // notice.
    ++m_selectionChangeDepth;
}

void QXCardList::endSelectionChange()
{
    // An end without a begin is ignored, so the depth never falls below zero. The notice goes out
    // whether or not a flag really changed.
    if (m_selectionChangeDepth > 0 && --m_selectionChangeDepth == 0)
        noteSelectionChanged();
}

void QXCardList::noteSelectionChanged()
{
    // Inside an open change this does nothing, because the outermost end will send the notice.
    if (m_selectionChangeDepth == 0 && m_delegate)
        m_delegate->selectionDidChange(*this);
}

void QXCardList::selectResource(qv::Object& resource)
{
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForResource(&resource) : nullptr;
    // The root can match too, as it holds the card list's root item, but it is never selected.
    // Other nodes keep their state here.
    if (!node || node == m_layoutTree.get())
        return;
    setNodeSelected(*node, true);
    noteSelectionChanged();
}

void QXCardList::deselectResource(qv::Object& resource)
{
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForResource(&resource) : nullptr;
    if (!node || node == m_layoutTree.get())
        return;
    setNodeSelected(*node, false);
    noteSelectionChanged();
}

void QXCardList::selectResource(const qv::Object* resource, bool byExtendingSelection)
{
    beginSelectionChange();
    // A request to extend counts only when several items may be selected; otherwise the new item
    // replaces the old ones. A null resource without extending matches nothing and so clears the
    // selection.
    const bool extending = byExtendingSelection && m_allowsMultipleSelection;
    for (QXCardListNode* node : allNodes()) {
        if (resource && node->resource() == resource)
            setNodeSelected(*node, true);
        else if (!extending)
            setNodeSelected(*node, false);
    }
    endSelectionChange();
}

void QXCardList::selectResourcesInRect(const QRectF& rect, bool byExtendingSelection)
{
    beginSelectionChange();
    const bool extending = byExtendingSelection && m_allowsMultipleSelection;
    std::vector<QXCardListNode*> met;
    for (QXCardListNode* node : allNodes()) {
        // Items are met where they are shown, which is not always their stored frame. Touching
        // edges do not count, and a rectangle of zero width or height meets nothing.
        if (shownFrame(*node).intersects(rect))
            met.push_back(node);
    }
    // A single selection keeps only the last item met in tree order.
    if (!m_allowsMultipleSelection && met.size() > 1)
        met.erase(met.begin(), met.end() - 1);
    for (QXCardListNode* node : allNodes()) {
        if (std::find(met.begin(), met.end(), node) != met.end())
            setNodeSelected(*node, true);
        else if (!extending)
            setNodeSelected(*node, false);
    }
    endSelectionChange();
}

void QXCardList::selectAll()
{
    bool changed = false;
    for (QXCardListNode* node : allNodes())
        changed = setNodeSelected(*node, true) || changed;
    if (changed)
        noteSelectionChanged();
}

void QXCardList::deselectAll()
{
    bool changed = false;
    for (QXCardListNode* node : allNodes())
        changed = setNodeSelected(*node, false) || changed;
    // With nothing selected the delegate hears nothing, so clicking empty space again and again
    // stays silent.
    if (changed)
        noteSelectionChanged();
}

void QXCardList::scrollResourceToVisible(const qv::Object& resource)
{
    const QRectF frame = rectForResource(resource);
    if (frame.isNull())
        return;
    QAbstractScrollArea* area = enclosingScrollArea();
    if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
        const QPoint centre = frame.center().toPoint();
        // The centre with half the size as margins asks for the whole frame: one at (100, 200) of
        // 80 by 60 gives the point (140, 230) with margins 40 and 30, thus 100 to 180 across and
        // 200 to 260 down.
        scroll->ensureVisible(centre.x(), centre.y(), static_cast<int>(frame.width() / 2), static_cast<int>(frame.height() / 2));
    }
}

// Keys ------------------------------------------------------------------------------------------------

void QXCardList::moveRight(bool extending)
{
    // m_affinity is 1 after a move right or down and 0 after one left or up, and tells which end
    // extending moves. From C, two extending moves left give A, B, C; moving right then drops A,
    // then B, and with only C remaining the next one adds D and sets it to 1. Shrinking leaves it
    // as it was.
    const std::vector<QXCardListNode*> selected = selectedNodes();
    if (extending && selected.size() >= 2 && m_affinity == 0) {
        // The last move went left: this one shrinks the selection from its start.
        beginSelectionChange();
        setNodeSelected(*selected.front(), false);
        endSelectionChange();
        return;
    }
    // With nothing selected the walk starts at the root, whose successor is the first item.
    QXCardListNode* anchor = selected.empty() ? m_layoutTree.get() : selected.back();
    if (QXCardListNode* next = anchor ? anchor->next() : nullptr) {
        selectResource(next->resource(), extending);
        scrollResourceToVisible(*next->resource());
    }
    m_affinity = 1;
}

void QXCardList::moveLeft(bool extending)
{
    const std::vector<QXCardListNode*> selected = selectedNodes();
    // The mirror of moveRight: after a move right, the selection gives up its last item instead of
    // growing at the front.
    if (extending && selected.size() >= 2 && m_affinity == 1) {
        beginSelectionChange();
        setNodeSelected(*selected.back(), false);
        endSelectionChange();
        return;
    }
    QXCardListNode* anchor = selected.empty() ? (m_layoutTree ? m_layoutTree->lastDescendant() : nullptr) : selected.front();
    QXCardListNode* previous = anchor ? anchor->previous() : nullptr;
    // The predecessor of the first top-level node is the root, which is not selectable and whose
    // item may be null, so it must not be dereferenced below.
    if (previous && previous != m_layoutTree.get()) {
        selectResource(previous->resource(), extending);
        scrollResourceToVisible(*previous->resource());
    }
    m_affinity = 0;
}

namespace {

// Down takes the first node lower than the anchor and not left of it; Up the first higher and not right.
bool liesBelow(const QRectF& frame, const QRectF& anchor)
{
    // The strict test on the top keeps an anchor from lying below itself. With cells at left 0 and
    // 100 in each row, moving down from the one at 100 passes the next row's first cell and takes
    // the second, so the column is kept.
    return frame.top() > anchor.top() && frame.left() >= anchor.left();
}

bool liesAbove(const QRectF& frame, const QRectF& anchor)
{
    // Here the right edges are compared, because the walk goes backwards and meets the rightmost
    // cells of the upper row first.
    return frame.top() < anchor.top() && frame.right() <= anchor.right();
}

} // namespace

void QXCardList::moveDown(bool extending)
{
    // Opened before anything changes, so the nodes selected on the way and the final
    // selectResource make one notice. Each return below must close it again.
    beginSelectionChange();
    const std::vector<QXCardListNode*> selected = selectedNodes();
    if (extending && selected.size() >= 2 && m_affinity == 0) {
        // The last move went up: shrink from the start down to the first node below it.
        const QRectF anchor = selected.front()->frame();
        // With items 1 to 6 in three columns and 2 to 5 selected by moving up, this deselects 2, 3
        // and 4 and stops at 5, the first one below 2.
        for (QXCardListNode* node = selected.front(); node && !liesBelow(node->frame(), anchor); node = node->next())
            setNodeSelected(*node, false);
        endSelectionChange();
        return;
    }
    QXCardListNode* anchor = selected.empty() ? (m_layoutTree ? m_layoutTree->firstChild() : nullptr) : selected.back();
    const QRectF a = anchor ? anchor->frame() : QRectF();
    // The walk starts at the anchor itself and goes in tree order. In three columns, going down
    // from 2 passes 3 and 4 and takes 5; when extending, those passed are selected as well, so the
    // selection has no holes. Without a lower node, a plain move leaves the selection alone.
    for (QXCardListNode* node = anchor; node; node = node->next()) {
        if (liesBelow(node->frame(), a)) {
            selectResource(node->resource(), extending);
            scrollResourceToVisible(*node->resource());
            break;
        }
        if (extending)
            setNodeSelected(*node, true);
    }
    m_affinity = 1;
    endSelectionChange();
}

void QXCardList::moveUp(bool extending)
{
    beginSelectionChange();
    const std::vector<QXCardListNode*> selected = selectedNodes();
    if (extending && selected.size() >= 2 && m_affinity == 1) {
        const QRectF anchor = selected.back()->frame();
        // The reverse of the shrinking in moveDown: with 2 to 5 selected by moving down, 5, 4 and
        // 3 are deselected and 2 stays. The walk must stop at the root, which has a frame and a
        // flag but is no item.
        for (QXCardListNode* node = selected.back(); node && node != m_layoutTree.get() && !liesAbove(node->frame(), anchor); node = node->previous())
            setNodeSelected(*node, false);
        endSelectionChange();
        return;
    }
    QXCardListNode* anchor = selected.empty() ? (m_layoutTree ? m_layoutTree->lastDescendant() : nullptr) : selected.front();
    const QRectF a = anchor ? anchor->frame() : QRectF();
    // The root lies above everything: reaching it selects nothing more.
    for (QXCardListNode* node = anchor; node; node = node->previous()) {
        if (node == m_layoutTree.get())
            break;
        if (liesAbove(node->frame(), a)) {
            selectResource(node->resource(), extending);
            scrollResourceToVisible(*node->resource());
            break;
        }
        // Passed nodes join the selection as in moveDown, here from the anchor back to the one
        // above it.
        if (extending)
            setNodeSelected(*node, true);
    }
    m_affinity = 0;
    endSelectionChange();
}

void QXCardList::keyPressEvent(QKeyEvent* event)
{
    const bool extending = event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier);
    // The delegate sees a key with Ctrl before anything else does, so it can take over Ctrl with
    // an arrow, and also copy and select-all where they use Ctrl.
    if ((event->modifiers() & Qt::ControlModifier) && m_delegate && m_delegate->performKeyEquivalent(*this, *event))
        return;
    switch (event->key()) {
    case Qt::Key_Right:
        moveRight(extending);
        return;
    case Qt::Key_Left:
        moveLeft(extending);
        return;
    case Qt::Key_Down:
        // Ctrl+Down opens the last selected item.
        if (event->modifiers() & Qt::ControlModifier) {
            const std::vector<QXCardListNode*> selected = selectedNodes();
            // The last selected item is opened through ensureView, since a node may have no view
            // yet.
            if (m_delegate && !selected.empty())
                m_delegate->didDoubleClickView(*this, ensureView(*selected.back()));
            return;
        }
        moveDown(extending);
        return;
    case Qt::Key_Up:
        moveUp(extending);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return either edits or opens, never both: a delegate that edits labels gets one item to
        // edit, and if it declines nothing is opened instead.
        if (m_delegate && m_delegate->editsLabels()) {
            const std::vector<QXCardListNode*> selected = selectedNodes();
            if (selected.empty())
                return;
            // The label is edited where it can be seen.
            scrollResourceToVisible(*selected.front()->resource());
            QXCardListItemView& first = ensureView(*selected.front());
            if (m_delegate->shouldBeginEditingForView(*this, first))
                first.setEditing(true);
        } else if (m_delegate) {
            // The list of nodes is taken once before the loop, so selection changes made by the
            // delegate do not alter which nodes are visited.
            for (QXCardListNode* node : selectedNodes())
                m_delegate->didDoubleClickView(*this, ensureView(*node));
        }
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (m_delegate)
            m_delegate->deleteSelection(*this);
        // The key is used up even without a delegate and does not reach the base class.
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    // The base class ignores keys it does not use, which lets the parent widget have them.
    QWidget::keyPressEvent(event);
}

void QXCardList::itemViewDidEndEditing(QXCardListItemView& view, const QString& text)
{
    // Editing is closed first, so the delegate is called with the view no longer in editing and
    // may change the item's title from there.
    view.setEditing(false);
    if (m_delegate)
        m_delegate->didEndEditingForView(*this, view, text);
}

void QXCardList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Coming to the list by keyboard selects its first item; a click selects what it hits (the toolkit
    // gives the focus before the press arrives, so the reason tells).
    if (!m_mouseDownInView && event->reason() != Qt::MouseFocusReason && selectedNodes().empty() && m_layoutTree && m_layoutTree->firstChild())
        selectResource(m_layoutTree->firstChild()->resource(), false);
    noteKeyStateDidChange();
}

void QXCardList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    noteKeyStateDidChange();
}

void QXCardList::noteKeyStateDidChange()
{
    // Only selected views look different with and without focus, so only these are repainted.
    for (QXCardListNode* node : selectedNodes()) {
        if (node->view())
            node->view()->update();
    }
}

void QXCardList::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared before the selection is looked at: copying with nothing selected, or with a data
    // source that returns null, leaves the clipboard empty.
    clipboard->clear();
    const std::vector<qv::Object*> items = selectedResources();
    if (m_dataSource && !items.empty()) {
        // The clipboard takes ownership of the data, so it must not be deleted here.
        if (QMimeData* data = m_dataSource->pasteboardWriterForItems(*this, items))
            clipboard->setMimeData(data);
    }
}

// Mouse ---------------------------------------------------------------------------------------------------

QXCardListNode* QXCardList::itemNodeAt(QPointF point) const
{
    for (QXCardListNode* node : allNodes()) {
        // The frame is widened to whole pixels before the test, so a fractional edge still counts
        // as part of the item. Where frames overlap, the first in tree order wins.
        if (shownFrame(*node).toAlignedRect().contains(point.toPoint()))
            return node;
    }
    return nullptr;
}

void QXCardList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position();
    // The reference keeps the node alive until the release, even if the tree is rebuilt while the
    // button is down. The press itself does not select; clickItem does that on release.
    m_pressedNode = qv::RefPtr<QXCardListNode>(itemNodeAt(event->position()));
    if (m_pressedNode) {
        if (!hasFocus()) {
            // focusInEvent can run inside setFocus, and the flag keeps it from selecting the first
            // item when the click is on another.
            m_mouseDownInView = true;
            setFocus(Qt::MouseFocusReason);
            m_mouseDownInView = false;
        }
        return;
    }
    // Empty space: the selection goes and a band starts, whether or not a drag follows.
    m_isTrackingBand = true;
    m_bandStart = event->position();
    m_bandRect = QRectF(m_bandStart, QSizeF(0, 0));
    // A band left over from an earlier press is removed before its pointer is overwritten.
    delete m_selectionView;
    m_selectionView = new QXSelectionView(this);
    m_selectionView->setGeometry(m_bandRect.toRect());
    // A child widget created after its parent was shown stays hidden until it is shown itself.
    m_selectionView->show();
    deselectAll();
}

void QXCardList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isTrackingBand) {
        trackBand(event->position());
        return;
    }
    if (!m_pressedNode || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF moved = event->position() - m_pressPoint;
    // Moving more than DragDistance along either axis is enough; exactly that distance is still a
    // click.
    if (std::abs(moved.x()) > DragDistance || std::abs(moved.y()) > DragDistance) {
        // The local reference holds the node through startDrag, while the member is cleared first
        // so that later moves do not start a second drag and the release is not taken for a click.
        const qv::RefPtr<QXCardListNode> pressed = m_pressedNode;
        m_pressedNode = nullptr;
        startDrag(*pressed);
    }
}

void QXCardList::mouseReleaseEvent(QMouseEvent* event)
{
    // A band ends here before the pressed node is looked at, so its release never counts as a
    // click.
    if (m_isTrackingBand) {
        endBand();
        return;
    }
    const qv::RefPtr<QXCardListNode> pressed = m_pressedNode;
    m_pressedNode = nullptr;
    if (pressed && event->button() == Qt::LeftButton)
        clickItem(*pressed, event->modifiers());
}

void QXCardList::clickItem(QXCardListNode& node, Qt::KeyboardModifiers modifiers)
{
    // The delegate is asked first, and when it takes the click neither selection nor scrolling
    // follows.
    if (m_delegate && m_delegate->didSelectView(*this, ensureView(node)))
        return;
    // Shift and Ctrl extend, and extending only ever adds.
    selectResource(node.resource(), modifiers.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier));
    scrollResourceToVisible(*node.resource());
}

void QXCardList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click has selected the item already.
    QXCardListNode* node = itemNodeAt(event->position());
    // No pressed node is recorded for the second press, so the release after it does not run
    // clickItem again.
    if (node && m_delegate)
        m_delegate->didDoubleClickView(*this, ensureView(*node));
}

void QXCardList::trackBand(QPointF point)
{
    // The area of the old band is repainted before the rectangle changes, and that of the new one
    // afterwards, each a pixel larger on all sides.
    update(m_bandRect.toAlignedRect().adjusted(-1, -1, 1, 1));
    // Dragging up or left gives a negative size, which normalized turns round: from (100, 100) to
    // (40, 160) becomes x 40, y 100, 60 wide and 60 high.
    m_bandRect = QRectF(m_bandStart, point).normalized();
    if (m_selectionView)
        m_selectionView->setGeometry(m_bandRect.toAlignedRect());
    // Modifier keys do not extend a band: it selects exactly what it meets.
    selectResourcesInRect(m_bandRect, false);
    update(m_bandRect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void QXCardList::endBand()
{
    // Only the band goes; the selection stays as the last mouse move left it.
    delete m_selectionView;
    m_selectionView = nullptr;
    m_bandRect = QRectF();
    m_isTrackingBand = false;
}

void QXCardList::contextMenuEvent(QContextMenuEvent* event)
{
    // Unlike itemNodeAt, this also returns a node for a point in a gap, namely the one that
    // follows, so the selection is cleared only past the last cell.
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForPoint(event->pos().toPointF()) : nullptr;
    // An item already selected keeps the whole selection, so a menu opened on one of several
    // applies to them all.
    if (node && !node->isSelected())
        selectResource(node->resource(), false);
    else if (!node)
        selectResource(nullptr, false);
    QMenu* menu = m_delegate ? m_delegate->menuForEvent(*this, *event) : nullptr;
    // popup returns at once, so the menu is still open when this method ends and must not be
    // deleted here.
    if (menu)
        menu->popup(event->globalPos());
}
