/*
 * Keeps three lists in one order: the items, the child view controllers and the split view's
 * panes, so an item's index is also its pane's index. Inserting and removing an item update all
 * three. An item's collapsed state rests in m_collapsed until the panes have sizes; from then on
 * it is read from the pane. Each item's m_owner leads back to its controller and is set on
 * insertion and cleared on removal.
 */
#include "platform/ui/views/SplitViewController.h"

#include "platform/ui/views/SplitView.h"

namespace qv {

namespace {

// Before the split view is laid out every pane reads as size 0, which says nothing about collapsing.
bool isLaidOut(const SplitView& view)
{
    const QList<int> sizes = view.sizes();
    return std::any_of(sizes.begin(), sizes.end(), [](int size) { return size > 0; });
}

} // namespace

SplitViewItem::SplitViewItem(const Ref<ViewController>& viewController)
    : m_viewController(viewController)
{
}

void SplitViewItem::setCanCollapse(bool canCollapse)
{
    // Kept in the item as well, so an item without an owner carries the rule to its later
    // insertion.
    m_canCollapse = canCollapse;
    if (SplitViewController* owner = m_owner.get())
        owner->splitView()->setCanCollapse(int(owner->indexOfItem(*this)), canCollapse);
}

bool SplitViewItem::isCollapsed() const
{
    SplitViewController* owner = m_owner.get();
    // The loaded test comes before splitView(), so a mere query does not ask for the view.
    if (!owner || !owner->isViewLoaded() || !isLaidOut(*owner->splitView()))
        return m_collapsed;
    // The user can drag a pane shut or open without setCollapsed being called, so the pane's size
    // decides here, not the stored flag.
    return owner->splitView()->isSubviewCollapsed(int(owner->indexOfItem(*this)));
}

void SplitViewItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    SplitViewController* owner = m_owner.get();
    // collapseSubview ignores the drag rule, so code can collapse even an item whose canCollapse
    // is false.
    if (owner && isLaidOut(*owner->splitView()))
        owner->splitView()->collapseSubview(int(owner->indexOfItem(*this)), collapsed);
}

SplitViewController::SplitViewController() = default;

SplitViewController::~SplitViewController()
{
    // Items may outlive the controller through other references and must not point back at it.
    for (const Ref<SplitViewItem>& item : std::as_const(m_items))
        item->m_owner = nullptr;
    // Deletes only a split view that was handed over but never loaded; loadView clears this
    // pointer when it uses one.
    delete m_pendingSplitView.data();
}

SplitView* SplitViewController::splitView()
{
    // The cast relies on the view being the SplitView that loadView installs.
    return static_cast<SplitView*>(view());
}

void SplitViewController::setSplitView(SplitView* splitView)
{
    // Too late once the view is loaded. Passing the same pending view again must also stop here,
    // or the delete below would destroy the view being set.
    if (isViewLoaded() || m_pendingSplitView == splitView)
        return;
    delete m_pendingSplitView.data();
    m_pendingSplitView = splitView;
}

void SplitViewController::loadView()
{
    SplitView* view = m_pendingSplitView ? m_pendingSplitView.data() : new SplitView;
    m_pendingSplitView = nullptr;
    setView(view);
}

void SplitViewController::insertSplitViewItem(const Ref<SplitViewItem>& item, qsizetype index)
{
    // An item belongs to one controller at a time. Removing it first also covers a move within
    // this one: with three items, moving the first to index 3 leaves two, and the clamp below puts
    // it at the end, index 2.
    if (SplitViewController* previous = item->m_owner.get())
        previous->removeSplitViewItem(*item);
    index = std::clamp<qsizetype>(index, 0, m_items.size());
    m_items.insert(index, item);
    // The owner must be set before the collapse below, which finds the pane through it.
    item->m_owner = this;
    insertChildViewController(Ref(item->viewController()), index);
    SplitView* split = splitView();
    split->insertArrangedSubview(int(index), item->viewController().view(), item->minimumThickness(), item->canCollapse());
    item->viewController().view()->show();
    if (item->m_collapsed)
        item->setCollapsed(true);
}

void SplitViewController::removeSplitViewItem(SplitViewItem& item)
{
    const qsizetype index = indexOfItem(item);
    if (index < 0)
        return;
    // Read while the item still has its index and pane, so inserting it again can bring the state
    // back.
    item.m_collapsed = item.isCollapsed();
    // Keeps the item alive until it has left the view.
    const Ref<SplitViewItem> held = m_items.takeAt(index);
    splitView()->removeArrangedSubview(held->viewController().view());
    held->viewController().removeFromParentViewController();
    held->m_owner = nullptr;
}

SplitViewItem* SplitViewController::splitViewItemForViewController(const ViewController& controller) const
{
    for (const Ref<SplitViewItem>& item : m_items) {
        // Compared by identity; the result is null when no item holds this controller.
        if (&item->viewController() == &controller)
            return item.ptr();
    }
    return nullptr;
}

qsizetype SplitViewController::indexOfItem(const SplitViewItem& item) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ptr() == &item)
            return i;
    }
    // The split view's collapse methods ignore a negative index, so item code passes this on
    // unchecked.
    return -1;
}

} // namespace qv
