/*
 * Builds the window's split tree of panes and settles which pane is the window's current editor
 * when the tree changes. The tree exists only after the view has loaded, so methods that use it
 * call view() first. Layout commands and restored workspaces reshape the tree directly, while
 * splits, closings and replacements arrive through the delegate calls. A new pane takes over
 * another's content by way of a dictionary: the old pane encodes its state and the new one decodes
 * it.
 */
#include "QuorvelApp/window/main/EditingAreaController.h"

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "platform/foundation/Assertions.h"
#include "platform/ui/views/SplitViewController.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// The narrowest a pane gets.
constexpr int PaneMinimumThickness = 57;

} // namespace

EditingAreaController::EditingAreaController(MainWindowController& window)
    : m_window(&window)
{
}

EditingAreaController::~EditingAreaController() = default;

QXSplittableViewController& EditingAreaController::splittableViewController()
{
    view();
    return *m_splittable;
}

void EditingAreaController::loadView()
{
    m_splittable = QXSplittableViewController::configuredSplittableViewController();
    m_splittable->setDelegate(this);
    addChildViewController(qv::Ref<qv::ViewController>(*m_splittable));
    // The root node's split view inside a view of the area's own, so each view names its own controller.
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splittable->view());
    setView(area);
    MainWindowController* window = m_window.get();
    // Without a window the area still gets its tree, only with no pane in it.
    if (!window)
        return;
    qv::Ref<QXHistoryViewController> pane = window->newHistoryViewController();
    qv::Ref<qv::SplitViewItem> item = qv::SplitViewItem::splitViewItemWithViewController(qv::Ref<qv::ViewController>(*pane));
    item->setMinimumThickness(PaneMinimumThickness);
    m_splittable->addSplitViewItem(item);
    window->setCurrentEditor(pane.ptr());
}

QList<QXHistoryViewController*> EditingAreaController::visiblePanes() const
{
    const_cast<EditingAreaController*>(this)->view();
    return m_splittable->visibleItemsOfClass<QXHistoryViewController>();
}

QXSplittableViewController* EditingAreaController::splittableViewControllerOfPane(const QXHistoryViewController& pane) const
{
    // Nodes can be nested; walking up from the pane meets the nearest one first.
    for (qv::ViewController* parent = pane.parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto* node = dynamic_cast<QXSplittableViewController*>(parent))
            return node;
    }
    return nullptr;
}

QXHistoryViewController* EditingAreaController::firstPane() const
{
    const QList<QXHistoryViewController*> panes = visiblePanes();
    return panes.isEmpty() ? nullptr : panes.first();
}

void EditingAreaController::detachPane(QXHistoryViewController& pane)
{
    // Removing the item may drop the last reference to the pane, so both callers hold a Ref across
    // this call. A new pane, which no node holds yet, is left alone.
    if (QXSplittableViewController* node = splittableViewControllerOfPane(pane)) {
        if (qv::SplitViewItem* item = node->splitViewItemForViewController(pane))
            node->removeSplitViewItem(*item);
    }
}

qv::Ref<QXHistoryViewController> EditingAreaController::copyOfPane(QXHistoryViewController& pane)
{
    // The window must be alive here; splitWorkspaceVertically checks it before calling.
    qv::Ref<QXHistoryViewController> copy = m_window.get()->newHistoryViewController();
    qv::ValueDictionary state;
    pane.encodeWorkspace(state);
    copy->decodeWorkspace(state);
    return copy;
}

void EditingAreaController::splitWorkspaceVertically(bool vertical)
{
    MainWindowController* window = m_window.get();
    if (!window)
        return;
    view();
    QList<qv::Ref<QXHistoryViewController>> panes;
    if (QXHistoryViewController* current = window->currentEditor())
        panes << qv::Ref<QXHistoryViewController>(*current);
    // With panes A, B and C and B current, the result is B, then A. With no current editor it is
    // A, then B.
    for (QXHistoryViewController* pane : visiblePanes()) {
        if (panes.size() < 2 && pane != window->currentEditor())
            panes << qv::Ref<QXHistoryViewController>(*pane);
    }
    // A lone pane A is paired with a copy of itself. With no pane at all, a new one is made first
    // and the second round copies that one.
    while (panes.size() < 2)
        panes << (panes.isEmpty() ? window->newHistoryViewController() : copyOfPane(*panes.first()));
    for (const auto& pane : panes)
        detachPane(*pane);
    m_splittable->splitUsingFirstController(panes[0].ptr(), panes[1].ptr(), vertical);
    window->setCurrentEditor(panes[0].ptr());
    panes[0]->setIsActiveController(true);
}

void EditingAreaController::singleViewWorkspace()
{
    MainWindowController* window = m_window.get();
    view();
    if (!window || !m_splittable->isSplit())
        return;
    QXHistoryViewController* kept = window->currentEditor() ? window->currentEditor() : firstPane();
    if (!kept)
        return;
    const qv::Ref<QXHistoryViewController> held(*kept);
    // Taken before the new item goes in, so the loop below does not remove that one. These are the
    // root's direct items: a nested node leaves as a whole, with the panes in it.
    const QList<qv::Ref<qv::SplitViewItem>> before = m_splittable->splitViewItems();
    detachPane(*kept);
    // The kept pane's item comes in before the others go: the area never stands empty.
    qv::Ref<qv::SplitViewItem> item = qv::SplitViewItem::splitViewItemWithViewController(qv::Ref<qv::ViewController>(*kept));
    item->setMinimumThickness(PaneMinimumThickness);
    m_splittable->insertSplitViewItem(item, 0);
    for (const qv::Ref<qv::SplitViewItem>& old : before)
        m_splittable->removeSplitViewItem(*old);
    window->setCurrentEditor(kept);
    kept->setIsActiveController(true);
}

void EditingAreaController::encodeWorkspace(qv::ValueDictionary& node) const
{
    const_cast<EditingAreaController*>(this)->view();
    m_splittable->encodeWorkspace(node);
}

void EditingAreaController::decodeWorkspace(const qv::ValueDictionary& node)
{
    view();
    m_splittable->decodeWorkspace(node);
    // The panes the tree was rebuilt with: the first one is current unless a kept one still is.
    MainWindowController* window = m_window.get();
    const QList<QXHistoryViewController*> panes = visiblePanes();
    // A null current editor is not in the list either, so the first pane is also chosen when there
    // was none. An empty tree clears the current editor.
    if (window && !panes.contains(window->currentEditor()))
        window->setCurrentEditor(panes.isEmpty() ? nullptr : panes.first());
}

qv::RefPtr<qv::SplitViewItem> EditingAreaController::splitViewControllerSplitViewItemForItem(QXSplittableViewController&, qv::SplitViewItem* item)
{
    MainWindowController* window = m_window.get();
    if (!window)
        return nullptr;
    qv::Ref<QXHistoryViewController> pane = window->newHistoryViewController();
    // Without an item, or with one that holds no pane, the new pane stays as the window made it.
    if (item) {
        auto* old = dynamic_cast<QXHistoryViewController*>(&item->viewController());
        QV_DEBUG_ASSERT(old != nullptr);
        // The new pane shows what the split one shows, in the same modes and zoom.
        if (old) {
            qv::ValueDictionary state;
            old->encodeWorkspace(state);
            pane->decodeWorkspace(state);
        }
    }
    qv::Ref<qv::SplitViewItem> made = qv::SplitViewItem::splitViewItemWithViewController(qv::Ref<qv::ViewController>(*pane));
    made->setMinimumThickness(PaneMinimumThickness);
    made->setCanCollapse(true);
    return made;
}

bool EditingAreaController::splitViewControllerShouldSplitItem(QXSplittableViewController&, qv::SplitViewItem& item)
{
    MainWindowController* window = m_window.get();
    // Noted before the split moves any view, because a change of focus could alter the current
    // editor by the time splitViewControllerDidSplitItem compares it.
    m_currentBeforeSplit = window ? window->currentEditor() : nullptr;
    return dynamic_cast<QXHistoryViewController*>(&item.viewController()) != nullptr;
}

void EditingAreaController::splitViewControllerDidSplitItem(QXSplittableViewController&, qv::SplitViewItem* item)
{
    MainWindowController* window = m_window.get();
    auto* split = item ? dynamic_cast<QXHistoryViewController*>(&item->viewController()) : nullptr;
    // Tests `split` first, so that two nulls do not count as a match.
    const bool wasCurrent = split && split == m_currentBeforeSplit.get();
    m_currentBeforeSplit = nullptr;
    if (!window || !wasCurrent)
        return;
    if (QXHistoryViewControllerClient* client = split->selectedClient(); client && client->initialFirstResponder())
        client->initialFirstResponder()->setFocus(Qt::OtherFocusReason);
    // Comes after the focus change, so the split pane ends up current whatever that set off.
    window->setCurrentEditor(split);
}

void EditingAreaController::splitViewControllerWillCloseItem(QXSplittableViewController&, qv::SplitViewItem& item)
{
    MainWindowController* window = m_window.get();
    if (!window)
        return;
    auto* closing = dynamic_cast<QXHistoryViewController*>(&item.viewController());
    if (closing && closing == window->currentEditor()) {
        // The neighbour before it takes over (the next one when it was first).
        const QList<QXHistoryViewController*> panes = visiblePanes();
        const qsizetype index = panes.indexOf(closing);
        // With A, B and C shown, closing A gives 1, so B; closing C gives 1, also B. A lone pane
        // gives 1, past the end, so there is no successor. A closing pane that is not among the
        // visible ones gives 0, the first.
        const qsizetype next = index == 0 ? 1 : (index < 0 ? 0 : index - 1);
        QXHistoryViewController* successor = next < panes.size() ? panes[next] : nullptr;
        // Asked before setCurrentEditor, which may itself move the focus. isViewLoaded is tested
        // first so that the question does not load a view just to close it.
        const bool hadFocus = closing->isViewLoaded() && closing->view()->isAncestorOf(QApplication::focusWidget());
        window->setCurrentEditor(successor);
        if (successor && hadFocus) {
            if (QXHistoryViewControllerClient* client = successor->selectedClient(); client && client->initialFirstResponder())
                client->initialFirstResponder()->setFocus();
        }
    }
    // Read again, since the successor may have just become current. The flag is set to the value
    // it already has, so an inactive pane is not made active.
    if (QXHistoryViewController* current = window->currentEditor())
        current->setIsActiveController(current->isActiveController());
}

void EditingAreaController::splitViewControllerDidReplaceItem(QXSplittableViewController&, qv::SplitViewItem& oldItem, qv::SplitViewItem& newItem)
{
    MainWindowController* window = m_window.get();
    if (!window || &oldItem.viewController() != window->currentEditor())
        return;
    // The item that comes in may hold something other than a pane, such as a nested node; the
    // first visible pane then becomes current.
    if (auto* pane = dynamic_cast<QXHistoryViewController*>(&newItem.viewController())) {
        window->setCurrentEditor(pane);
        return;
    }
    const QList<QXHistoryViewController*> panes = visiblePanes();
    window->setCurrentEditor(panes.isEmpty() ? nullptr : panes.first());
}
