#pragma once

// A view controller whose view is a split view, one pane per item. Each item wraps one child view
// controller (the item's controller becomes a child of the split controller) and carries the pane's
// rules: whether the user may collapse it by dragging, its minimum thickness and whether it is collapsed
// now.
//
// Items may be added, inserted and removed at any time; a removed item's view leaves the split view and
// goes back to its controller (which then owns and deletes it). Collapsing an item in code works whatever
// its drag rule says. The split view is a plain `SplitView` unless one is given before the view loads.
//
// Make controllers and items with qv::make. Main thread only.

#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>

namespace qv {

class SplitView;
class SplitViewController;

class SplitViewItem : public Object {
public:
    explicit SplitViewItem(const Ref<ViewController>& viewController);
    static Ref<SplitViewItem> splitViewItemWithViewController(const Ref<ViewController>& viewController)
    {
        return make<SplitViewItem>(viewController);
    }

    ViewController& viewController() const { return *m_viewController; }
    // The split controller holding the item, or null.
    SplitViewController* owner() const { return m_owner.get(); }

    bool canCollapse() const { return m_canCollapse; }
    void setCanCollapse(bool canCollapse);
    int minimumThickness() const { return m_minimumThickness; }
    void setMinimumThickness(int thickness) { m_minimumThickness = thickness; }
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);

    QString className() const override { return QStringLiteral("SplitViewItem"); }

private:
    friend class SplitViewController;
    Ref<ViewController> m_viewController;
    WeakPtr<SplitViewController> m_owner;
    bool m_canCollapse { false };
    bool m_collapsed { false };
    int m_minimumThickness { 0 };
};

class SplitViewController : public ViewController {
public:
    SplitViewController();
    ~SplitViewController() override;

    // The split view (loads the view).
    SplitView* splitView();
    // Uses `splitView` as the view; only before the view has loaded. The controller takes it.
    void setSplitView(SplitView* splitView);

    const QList<Ref<SplitViewItem>>& splitViewItems() const { return m_items; }
    void addSplitViewItem(const Ref<SplitViewItem>& item) { insertSplitViewItem(item, m_items.size()); }
    // `index` is clamped to the items.
    void insertSplitViewItem(const Ref<SplitViewItem>& item, qsizetype index);
    void removeSplitViewItem(SplitViewItem& item);
    // The item of a child controller, or null.
    SplitViewItem* splitViewItemForViewController(const ViewController& controller) const;
    qsizetype indexOfItem(const SplitViewItem& item) const;

    QString className() const override { return QStringLiteral("SplitViewController"); }

protected:
    void loadView() override;

private:
    QList<Ref<SplitViewItem>> m_items;
    QPointer<SplitView> m_pendingSplitView;
};

} // namespace qv
