/*
 * Shows a tree of resources as cards flowing in rows, with group headings on rows of their own.
 * Loading asks the data source for children and builds nodes; layout walks the nodes in order,
 * gives them frames and moves the views they have; tiling then creates views for nodes inside a
 * rectangle and pools the others by identifier for reuse. A resize of the watched parent
 * recomputes the gaps, lays out again and resizes the list, while scrolling arrives as a move and
 * only tiles. The data source must be set before loading.
 */
#include "QVAppKit/editors/cardlist/QXCardList.h"

#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Range.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include <algorithm>
#include <cmath>

QXCardList::QXCardList(QWidget* parent)
    : QWidget(parent)
    , m_dropChildIndex(0)
{
    setFocusPolicy(Qt::StrongFocus);
    // No ParentChange event can reach this class's event() while the QWidget base is being
    // constructed, so the first parent is hooked here.
    watchParent();
}

QXCardList::~QXCardList()
{
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    // Pooled views have no parent, so Qt would not delete them along with the list.
    releaseReusableSubviews();
}

// Tree ----------------------------------------------------------------------------------------------------

void QXCardList::removeViews(QXCardListNode& node)
{
    for (QXCardListItemView* view : node.viewsIncludingChildren())
        delete view;
}

void QXCardList::reloadData()
{
    m_layoutOrder.clear();
    if (m_layoutTree)
        removeViews(*m_layoutTree);
    m_nodesWithViews.clear();
    auto root = qv::make<QXCardListNode>(m_rootResource.get());
    loadChildren(*root, nullptr);
    m_layoutTree = qv::RefPtr<QXCardListNode>(root.ptr());
    layoutItemsInWidth(width());
}

double QXCardList::reloadDataPreservingLayout()
{
    // Without a tree made by a full reload there is nothing to preserve, and nothing is shown.
    if (!m_layoutTree)
        return m_contentSize.height();
    const double oldHeight = height();
    m_layoutOrder.clear();
    std::vector<QXCardListNode*> candidates;
    m_layoutTree->addDescendants(candidates);
    // The candidates stay alive while the tree is rebuilt around them.
    std::vector<qv::Ref<QXCardListNode>> kept;
    // If a card moves from container A to container B, reloading A drops it from A's children
    // before B asks for it; this reference keeps it alive in between.
    for (QXCardListNode* node : candidates)
        kept.emplace_back(*node);
    loadChildren(*m_layoutTree, &candidates);
    // What is left over belongs to items that are gone.
    for (QXCardListNode* gone : candidates) {
        if (QXCardListItemView* view = gone->view())
            delete view;
    }
    const double height = layoutItemsInWidth(width());
    if (height != oldHeight)
        noteContentSizeChanged();
    return height;
}

void QXCardList::loadChildren(QXCardListNode& node, std::vector<QXCardListNode*>* candidates)
{
    QV_ASSERT_PARAMETER(m_dataSource);
    std::vector<qv::Ref<QXCardListNode>> children;
    const qint64 count = m_dataSource->numberOfChildrenOfItem(*this, node.resource());
    for (qint64 index = 0; index < count; ++index) {
        qv::Ref<qv::Object> item = m_dataSource->childOfItem(*this, index, node.resource());
        QXCardListNode* reused = nullptr;
        if (candidates) {
            // Nodes are matched by the identity of their item, not by equality.
            const auto found = std::find_if(candidates->begin(), candidates->end(), [&](QXCardListNode* c) { return c->resource() == item.ptr(); });
            if (found != candidates->end()) {
                reused = *found;
                // A node taken here cannot be taken again, so an item listed twice gets a new node
                // the second time.
                candidates->erase(found);
            }
        }
        if (reused) {
            if (QXCardListNode* parent = reused->parent(); parent && parent != &node)
                parent->removeChild(*reused);
            children.emplace_back(*reused);
            if (!reused->isLeaf())
                loadChildren(*reused, candidates);
            continue;
        }
        auto child = qv::make<QXCardListNode>(item.ptr());
        if (!m_showBodyCards && child->isLeaf())
            continue;
        child->setGroup(m_delegate && m_delegate->isGroupItem(*this, *item));
        children.push_back(child);
        // A preserving reload only descends into containers; a full one asks every new node.
        if (!candidates || !child->isLeaf())
            loadChildren(*child, candidates);
    }
    node.setChildren(std::move(children));
}

void QXCardList::setUseIndexCardsForHeadings(bool use)
{
    if (use == m_useIndexCardsForHeadings)
        return;
    m_useIndexCardsForHeadings = use;
    for (QXCardListNode* node : allNodes()) {
        if (!node->isLeaf() && node->view()) {
            delete node->view();
            node->setView(nullptr);
        }
    }
}

// Layout --------------------------------------------------------------------------------------------------

double QXCardList::layoutItemsInWidth(double width)
{
    const double w = std::round(static_cast<float>(width));
    QPointF position(m_margin.width(), m_margin.height());
    m_layoutOrder.clear();
    if (m_layoutTree) {
        for (const auto& child : m_layoutTree->children())
            position = layoutNode(*child, position, w);
    }
    // The position's y is the top of the last row, so a cell height is added. With cells 100 high
    // and 20 for margin and spacing, a second row starts at 140 and the content is 140 + 100 + 20
    // = 260 high. A last row that is exactly full adds no empty one, since layoutNode wraps only
    // when another node comes.
    m_contentSize = QSizeF(w, position.y() + m_cellSize.height() + m_margin.height());
    tileVisibleArea();
    return m_contentSize.height();
}

QPointF QXCardList::layoutNode(QXCardListNode& node, QPointF position, double width)
{
    double x = position.x(), y = position.y();
    const double mw = m_margin.width(), cw = m_cellSize.width(), ch = m_cellSize.height();
    const double sw = m_spacing.width(), sh = m_spacing.height();
    // While it is dragged, a group is laid out as an ordinary cell and its children follow it in
    // the same flow.
    if (node.isGroup() && !node.isDragging()) {
        // A heading starts a row of its own, unless the row is still empty.
        if (x > mw) {
            x = mw;
            y += ch + sh;
        }
        node.setFrame({ x, y, width, HeadingHeight });
        moveView(node);
        QPointF next(mw, y + sh + HeadingHeight);
        for (const auto& child : node.children())
            next = layoutNode(*child, next, width);
        // A plain card after the group continues on the row of the group's last child if there is
        // room.
        return next;
    }
    // Strict: a cell that ends exactly at the right margin stays, even as the first of its row.
    if (cw + x + mw > width) {
        x = mw;
        y += ch + sh;
    }
    node.setFrame({ x, y, cw, ch });
    moveView(node);
    QPointF next(x + cw + sw, y);
    if (!node.isLeaf()) {
        for (const auto& child : node.children())
            next = layoutNode(*child, next, width);
    }
    return next;
}

// Views are made by tiling once the layout is done; the layout only moves those there are.
void QXCardList::moveView(QXCardListNode& node)
{
    m_layoutOrder.push_back(&node);
    if (QXCardListItemView* view = node.view())
        view->move(node.frame().topLeft().toPoint());
}

void QXCardList::placeView(QXCardListNode& node)
{
    if (QXCardListItemView* view = node.view()) {
        view->move(node.frame().topLeft().toPoint());
        return;
    }
    QV_ASSERT_PARAMETER(m_dataSource && node.resource());
    QXCardListItemView* view = m_dataSource->viewForItem(*this, *node.resource(), node.frame());
    QV_ASSERT_PARAMETER(view);
    view->setParent(this);
    view->setSelected(node.isSelected());
    if (isBeingDragged(node))
        view->setAlphaValue(0.5);
    // setParent hides a widget, so the view has to be shown again, whether it is new or came from
    // the pool.
    view->show();
    node.setView(view);
    // A node whose view was pooled is entered again when it is placed again, and its older entry
    // stays; itemViews filters out the repeats.
    m_nodesWithViews.emplace_back(node);
}

QXCardListItemView& QXCardList::ensureView(QXCardListNode& node)
{
    if (!node.view())
        placeView(node);
    return *node.view();
}

QRectF QXCardList::shownFrame(const QXCardListNode& node) const
{
    return node.view() ? node.view()->geometry().toRectF() : node.frame();
}

QXCardList::EvenColumns QXCardList::evenColumns(double width, double cellWidth)
{
    if (cellWidth <= 0 || width <= 0)
        return { 0, 0 };
    // A width of 700 and cells of 200 give 3 columns and a gap of (700 - 600) / 4 = 25, counting
    // the margins on both sides as gaps.
    const int n = static_cast<int>(width / cellWidth);
    double gap = (width - n * cellWidth) / (n + 1);
    // One column fewer when the gaps would be too narrow, as long as a column is left.
    if (gap < MinimumGap && n > 1)
        return { n - 1, std::floor((width - (n - 1) * cellWidth) / n) };
    // Rounding the gap down keeps n cells and n + 1 gaps within the width; otherwise layoutNode
    // would wrap the last cell of a row.
    return { n, std::max(0.0, std::floor(gap)) };
}

void QXCardList::resizeWithWidth(double width)
{
    const EvenColumns spread = evenColumns(width, m_cellSize.width());
    m_margin.setWidth(spread.gap);
    m_spacing.setWidth(spread.gap);
    layoutItemsInWidth(width);
    noteContentSizeChanged();
}

void QXCardList::noteContentSizeChanged()
{
    QSizeF size = m_contentSize;
    // In a scroll area the list fills at least the viewport: content 260 high in a viewport of 600
    // gives a list of 600, and content of 900 gives 900.
    if (QAbstractScrollArea* area = enclosingScrollArea())
        size = QSizeF(area->viewport()->width(), std::max<double>(area->viewport()->height(), m_contentSize.height()));
    resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

QAbstractScrollArea* QXCardList::enclosingScrollArea() const
{
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    // The parent must be the area's viewport itself; a list nested deeper inside the area gets
    // null.
    return area && area->viewport() == viewport ? area : nullptr;
}

bool QXCardList::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    // The scroll area scrolls by moving the list.
    if (event->type() == QEvent::Move)
        tileVisibleArea();
    return QWidget::event(event);
}

// The card list follows its scroll area's width itself.
void QXCardList::watchParent()
{
    // On ParentChange parentWidget() is already the new parent, so the old one is released through
    // the remembered pointer.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool QXCardList::eventFilter(QObject* watched, QEvent* event)
{
    // The parent has its new width by the time Resize arrives. The base class returns false, so
    // the parent still handles the event itself.
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        resizeWithWidth(m_watchedParent->width());
    return QWidget::eventFilter(watched, event);
}

// Views ---------------------------------------------------------------------------------------------------

QXCardListItemView* QXCardList::viewForResource(const qv::Object& resource)
{
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForResource(&resource) : nullptr;
    if (!node || node == m_layoutTree.get())
        return nullptr;
    if (!node->view()) {
        placeView(*node);
        // The data source may size the view differently from the frame it was given, so the node
        // takes over the view's real geometry.
        node->setFrame(node->view()->geometry().toRectF());
    }
    return node->view();
}

std::vector<QXCardListItemView*> QXCardList::itemViews() const
{
    std::vector<QXCardListItemView*> views;
    for (const auto& node : m_nodesWithViews) {
        if (QXCardListItemView* view = node->view(); view && std::find(views.begin(), views.end(), view) == views.end())
            views.push_back(view);
    }
    return views;
}

QRectF QXCardList::rectForResource(const qv::Object& resource) const
{
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForResource(&resource) : nullptr;
    return node && node != m_layoutTree.get() ? node->frame() : QRectF();
}

qv::Object* QXCardList::resourceForPoint(QPointF point) const
{
    QXCardListNode* node = m_layoutTree ? m_layoutTree->nodeForPoint(point) : nullptr;
    return node ? node->resource() : nullptr;
}

QXCardListItemView* QXCardList::dequeueReusableView(const QString& identifier)
{
    auto pool = m_reusableViews.find(identifier);
    if (pool == m_reusableViews.end() || pool->isEmpty())
        return nullptr;
    // The view comes back hidden and without a parent; placeView puts both right once the data
    // source returns it.
    return pool->takeLast();
}

void QXCardList::tileSubviewsOfNode(QXCardListNode& node, const QRectF& rect)
{
    for (const auto& child : node.children()) {
        if (child->frame().intersects(rect)) {
            if (!child->view()) {
                placeView(*child);
                child->setFrame(child->view()->geometry().toRectF());
            }
        } else if (QXCardListItemView* view = child->view()) {
            view->hide();
            // Without a parent the view belongs to the pool alone, until it is dequeued or
            // releaseReusableSubviews deletes it.
            view->setParent(nullptr);
            m_reusableViews[view->identifier()].append(view);
            child->setView(nullptr);
        }
        // Children are laid out after their parent, not inside its frame, so they are tiled even
        // when the parent is outside the rectangle.
        if (!child->isLeaf())
            tileSubviewsOfNode(*child, rect);
    }
}

void QXCardList::releaseReusableSubviews()
{
    for (const QList<QXCardListItemView*>& pool : std::as_const(m_reusableViews))
        qDeleteAll(pool);
    m_reusableViews.clear();
}

qsizetype QXCardList::reusableViewCount(const QString& identifier) const
{
    return m_reusableViews.value(identifier).size();
}

std::vector<QXCardListNode*> QXCardList::allNodes() const
{
    std::vector<QXCardListNode*> nodes;
    if (m_layoutTree)
        m_layoutTree->addDescendants(nodes);
    return nodes;
}

QXCardListNode* QXCardList::nodeOfView(const QWidget* view) const
{
    for (QXCardListNode* node : allNodes()) {
        // The first test keeps a null argument from matching a node that has no view. A widget
        // inside a card's view matches nothing.
        if (node->view() && node->view() == view)
            return node;
    }
    return nullptr;
}
