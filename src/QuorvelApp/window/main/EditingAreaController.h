#pragma once

// The editing area of a project window: a split tree of editor panes (QXSplittableViewController), one
// pane at first. The area is the tree's delegate: it makes the new panes when a pane splits (the new one
// shows what the split one showed) and keeps the window's current editor when panes close or are
// replaced. Its workspace node is the split tree with each pane's own dictionary.

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "platform/foundation/Value.h"
#include "platform/ui/window/ViewController.h"

class MainWindowController;
class QXHistoryViewController;

class EditingAreaController final : public qv::ViewController, public QXSplittableViewControllerDelegate {
public:
    explicit EditingAreaController(MainWindowController& window);
    ~EditingAreaController() override;

    // The root of the split tree.
    QXSplittableViewController& splittableViewController();
    // The panes shown, in the tree's order.
    QList<QXHistoryViewController*> visiblePanes() const;
    // The innermost node holding the pane, or null.
    QXSplittableViewController* splittableViewControllerOfPane(const QXHistoryViewController& pane) const;

    // The first pane in tree order, or null.
    QXHistoryViewController* firstPane() const;
    // Layout commands. Two panes side by side (`vertical`) or one above the other: the current pane and
    // the first other visible one (a copy of the current one, or two new panes, when there are fewer);
    // every other pane goes.
    void splitWorkspaceVertically(bool vertical);
    // Only the current pane (else the first one) stays; nothing happens while the area is not split.
    void singleViewWorkspace();

    void encodeWorkspace(qv::ValueDictionary& node) const;
    void decodeWorkspace(const qv::ValueDictionary& node);

    // QXSplittableViewControllerDelegate
    qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController& controller, qv::SplitViewItem* item) override;
    bool splitViewControllerShouldSplitItem(QXSplittableViewController& controller, qv::SplitViewItem& item) override;
    // The split pane stays the current one with the focus, which moving its view may have taken away.
    void splitViewControllerDidSplitItem(QXSplittableViewController& controller, qv::SplitViewItem* item) override;
    void splitViewControllerWillCloseItem(QXSplittableViewController& controller, qv::SplitViewItem& item) override;
    void splitViewControllerDidReplaceItem(QXSplittableViewController& controller, qv::SplitViewItem& oldItem, qv::SplitViewItem& newItem) override;

    QString className() const override { return QStringLiteral("EditingAreaController"); }

protected:
    void loadView() override;

private:
    // Takes the pane out of the node that holds it (the node stays as it is otherwise).
    void detachPane(QXHistoryViewController& pane);
    qv::Ref<QXHistoryViewController> copyOfPane(QXHistoryViewController& pane);

    qv::WeakPtr<MainWindowController> m_window;
    // The current pane when a split began.
    qv::WeakPtr<QXHistoryViewController> m_currentBeforeSplit;
    qv::RefPtr<QXSplittableViewController> m_splittable;
};
