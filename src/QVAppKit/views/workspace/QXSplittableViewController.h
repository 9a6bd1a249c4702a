#pragma once

// The editing area of a project window is a tree of these controllers whose leaves are editor panes.
// A node splits its active pane (the one holding the window's focus) beside or below, closes it,
// flattens nested nodes that are no longer needed, drops panes the user collapses by dragging a divider,
// lists the visible panes, and writes and reads the whole tree into the window's workspace.
//
// It makes no pane itself: every new pane's item comes from the delegate (the window controller), which
// every node of one tree shares. Splitting never gives a node a third item; a split of a pane in an
// already split node nests a new node at that pane's place, so the other panes keep their sizes.
//
// The saved split tree, one dictionary per node: "subviews" (always) holds one child per item in order:
// a nested node's own dictionary, or for a pane {"subviews": [the pane's own dictionary]}. A split node
// adds "splitView" (the saved-state line), "isVertical" and "splitPosition" (the first divider's place,
// written for readers of the file and never read back).
//
// In the responder chain it answers "splitViewHorizontally", "splitViewVertically" and
// "closeSplitView" (enabled while `canCloseSplitView`). Main thread only.

#include "QVAppKit/views/workspace/QXSplitView.h"
#include "QVAppKit/views/workspace/QXSplitViewController.h"
#include "QVAppKit/views/workspace/QXWorkspaceCoding.h"

#include "platform/foundation/WeakInterface.h"

#include <functional>

class QXSplittableViewController;

inline const QString QXSplitTreeSplitViewKey = QStringLiteral("splitView");
inline const QString QXSplitTreeIsVerticalKey = QStringLiteral("isVertical");
inline const QString QXSplitTreeSplitPositionKey = QStringLiteral("splitPosition");
inline const QString QXSplitTreeSubviewsKey = QStringLiteral("subviews");

class QXSplittableViewControllerDelegate {
public:
    virtual ~QXSplittableViewControllerDelegate() = default;
    // The item of a new pane: beside `item` when splitting (null: no split), or an empty pane for a
    // decoded one (`item` null; an item must come back).
    virtual qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController& controller, qv::SplitViewItem* item) = 0;
    // False stops a split before anything else is asked or told.
    virtual bool splitViewControllerShouldSplitItem(QXSplittableViewController&, qv::SplitViewItem&) { return true; }
    // After every split attempt, with the item that was active (also when no new item came).
    virtual void splitViewControllerDidSplitItem(QXSplittableViewController&, qv::SplitViewItem*) { }
    virtual void splitViewControllerWillCloseItem(QXSplittableViewController&, qv::SplitViewItem&) { }
    // After the removal and any flattening.
    virtual void splitViewControllerDidCloseItem(QXSplittableViewController&, qv::SplitViewItem&) { }
    virtual void splitViewControllerDidReplaceItem(QXSplittableViewController&, qv::SplitViewItem& /*oldItem*/, qv::SplitViewItem& /*newItem*/) { }
};

class QXSplittableViewController : public QXSplitViewController, public QXSplitViewDelegate, public QXWorkspaceCoding {
public:
    QXSplittableViewController();
    ~QXSplittableViewController() override;
    // A node whose split view is the themed one with thin dividers: the root of an editing area and the
    // nodes splitting makes.
    static qv::Ref<QXSplittableViewController> configuredSplittableViewController();

    // Held weakly: `object` is the delegate's lifetime (null clears).
    QXSplittableViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(qv::Object* object, QXSplittableViewControllerDelegate* delegate) { m_delegate.set(object, delegate); }
    template<typename T>
    void setDelegate(T* delegate)
    {
        setDelegate(delegate, delegate);
    }

    bool isSplit() const { return splitViewItems().size() > 1; }
    // Split, or a nested node (closing flattens it into its parent).
    bool canCloseSplitView() const;
    // The item whose view holds the window's focus; else the last item; null without items.
    qv::SplitViewItem* activeSplitViewItem();
    qsizetype indexOfSplitViewItem(const qv::SplitViewItem& item) const { return indexOfItem(item); }

    // Actions.
    void splitViewHorizontally(QObject* sender = nullptr) { splitActiveItem(false); }
    void splitViewVertically(QObject* sender = nullptr) { splitActiveItem(true); }
    void closeSplitView(QObject* sender = nullptr);
    bool validateMenuItem(qv::MenuItem& item) override;

    // Puts `item` beside (vertical) or below the active item; see the class comment for nesting.
    void splitVertically(bool vertical, const qv::Ref<qv::SplitViewItem>& item);
    // Replaces every item by two new ones for the given controllers (no delegate message).
    void splitUsingFirstController(qv::ViewController* firstController, qv::ViewController* secondController, bool vertical);
    // Flattens nested nodes left with one item, and takes over a lone nested node's items, recursively.
    void cullSplitViewControllers();
    void replaceSplitItemAtIndex(qsizetype index, const qv::Ref<qv::SplitViewItem>& item);
    // A fresh item for position `index` while decoding: a nested node, or the delegate's empty pane.
    qv::Ref<qv::SplitViewItem> ensureSpitViewItemAtIndex(qsizetype index, bool isSplitView);
    // Visible controllers of a kind, depth first in item order; collapsed items are skipped whole.
    void addVisibleItemsOfClass(const std::function<bool(const qv::ViewController&)>& isOfClass, QList<qv::ViewController*>& orderedSet);
    template<typename T>
    QList<T*> visibleItemsOfClass()
    {
        QList<qv::ViewController*> found;
        addVisibleItemsOfClass([](const qv::ViewController& controller) { return dynamic_cast<const T*>(&controller) != nullptr; }, found);
        QList<T*> result;
        for (qv::ViewController* controller : found)
            result.append(static_cast<T*>(controller));
        return result;
    }

    // A divider drag collapsed a pane: its item goes (no delegate message, no flattening).
    void splitViewDidCollapseSubview(QXSplitView& splitView, QWidget& subview) override;

    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    void logSplitViewTree() { logSplitViewTreeWithIndent(0); }
    void logSplitViewTreeWithIndent(quint64 indent);
    // The lines `logSplitViewTreeWithIndent` writes.
    QStringList splitViewTreeLines(quint64 indent);

    QString className() const override { return QStringLiteral("QXSplittableViewController"); }

private:
    void splitActiveItem(bool vertical);
    void moveFirstDividerToMiddle();
    qv::Ref<QXSplittableViewController> makeNestedController(bool themed);
    void absorb(QXSplittableViewController& nested, qsizetype index);

    qv::WeakInterface<QXSplittableViewControllerDelegate> m_delegate;
};
