#pragma once

// The editing area of a project window: a split tree of editor panes (QXSplittableViewController), one
// pane at first. The area is the tree's delegate: it makes the new panes when a pane splits (the new one
// shows what the split one showed) and keeps the window's current editor when panes close or are
// replaced. Its workspace node is the split tree with each pane's own dictionary.

#include "QVAppKit/workspace/QXSplittableViewController.h"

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

    void encodeWorkspace(qv::ValueDictionary& node) const;
    void decodeWorkspace(const qv::ValueDictionary& node);

    // QXSplittableViewControllerDelegate
    qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController& controller, qv::SplitViewItem* item) override;
    bool splitViewControllerShouldSplitItem(QXSplittableViewController& controller, qv::SplitViewItem& item) override;
    void splitViewControllerWillCloseItem(QXSplittableViewController& controller, qv::SplitViewItem& item) override;
    void splitViewControllerDidReplaceItem(QXSplittableViewController& controller, qv::SplitViewItem& oldItem, qv::SplitViewItem& newItem) override;

    QString className() const override { return QStringLiteral("EditingAreaController"); }

protected:
    void loadView() override;

private:
    qv::WeakPtr<MainWindowController> m_window;
    qv::RefPtr<QXSplittableViewController> m_splittable;
};
