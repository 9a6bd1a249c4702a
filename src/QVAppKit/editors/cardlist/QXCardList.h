#pragma once

// The card list: a tree of items shown as rows of item views that wrap at the view's width, the way a
// file browser shows icons; groups become full-width headings followed by their members, and a
// container that is no group is followed inline by its own items. It is the document view of a scroll
// area and spreads its columns evenly whenever the area's width changes. It knows nothing about the
// items: a data source gives the tree and makes the views, a delegate decides groups and hears what the
// user does. Selection is kept in tree order; extending only ever adds. Inside a scroll area only the items
// in or near its visible part have views, made as they come near and let go of far away, so a list of
// a hundred thousand items holds a few dozen views. Main thread only.

#include "QVAppKit/editors/cardlist/QXCardListNode.h"
#include "QVAppKit/editors/cardlist/QXCardListProtocols.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QXCardListItemView;
class QXSelectionView;
class QXStackDropIndicator;

class QXCardList : public QWidget {
public:
    // Headings are this high and as wide as the layout.
    static constexpr double HeadingHeight = 32;
    // The even spread never leaves less than this between columns while dropping one helps.
    static constexpr double MinimumGap = 16;
    // A press that moves farther than this on either axis drags.
    static constexpr double DragDistance = 3;
    // A drop indicator stands this far left or right of an item's image.
    static constexpr double DropIndicatorOffset = 8;
    // Inside a scroll area, items within this many visible heights above or below the visible part get
    // views; views of items farther than KeptScreens are let go. The gap between the two keeps a view
    // from being made and let go again as the list scrolls back and forth.
    static constexpr double MadeScreens = 1;
    static constexpr double KeptScreens = 3;

    explicit QXCardList(QWidget* parent = nullptr);
    ~QXCardList() override;

    QXCardListDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(QXCardListDataSource* source) { m_dataSource = source; }
    QXCardListDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXCardListDelegate* delegate) { m_delegate = delegate; }
    // The item whose children are shown; takes effect at the next full reload.
    qv::Object* rootResource() const { return m_rootResource.get(); }
    void setRootResource(qv::Object* resource) { m_rootResource = qv::RefPtr<qv::Object>(resource); }

    QSizeF cellSize() const { return m_cellSize; }
    void setCellSize(QSizeF size) { m_cellSize = size; }
    // Width: the left margin of every row (set again by every resize); height: top and bottom margin.
    QSizeF margin() const { return m_margin; }
    void setMargin(QSizeF margin) { m_margin = margin; }
    // Width: between cells (set again by every resize); height: between rows.
    QSizeF intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(QSizeF spacing) { m_spacing = spacing; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // Without body cards, leaves are left out of the tree.
    bool showBodyCards() const { return m_showBodyCards; }
    void setShowBodyCards(bool show) { m_showBodyCards = show; }

    // For a data source that draws containers as index cards; a change drops every container's view,
    // and the next layout asks for new ones.
    bool useIndexCardsForHeadings() const { return m_useIndexCardsForHeadings; }
    void setUseIndexCardsForHeadings(bool use);

    QXCardListNode* layoutTree() const { return m_layoutTree.get(); }
    QSizeF contentSize() const { return m_contentSize; }

    // Builds the whole tree anew and views for the items in or near view; nothing is selected afterwards
    // and the delegate is not told.
    void reloadData();
    // Keeps the nodes (selection, frames) and views of items still there; returns the content height.
    double reloadDataPreservingLayout();
    // Lays out the whole tree for a width, gives the items in or near view their views and returns the
    // content height.
    double layoutItemsInWidth(double width);
    // The columns that fit `width` and the gap left between them and at the margins (see README).
    struct EvenColumns {
        int columns;
        double gap;
    };
    static EvenColumns evenColumns(double width, double cellWidth);
    // Spreads the columns for the width, lays out and sizes the view to its content.
    void resizeWithWidth(double width);
    // The view fills the scroll area and grows down with its rows.
    void noteContentSizeChanged();

    // The item's view, made now when the item had none (it is let go again once far from view).
    QXCardListItemView* viewForResource(const qv::Object& resource);
    // The views there are, in no order: those of the items in or near view, and any made on request.
    std::vector<QXCardListItemView*> itemViews() const;
    // Makes views for the items in or near the visible part of the scroll area and lets go of those far
    // from it; without a scroll area every item gets a view. Layouts and scrolling call it.
    void tileVisibleArea();
    // The item's frame; a null rectangle when it has no node.
    QRectF rectForResource(const qv::Object& resource) const;
    qv::Object* resourceForPoint(QPointF point) const;

    // Views no longer shown, kept by identifier for the data source to take again.
    QXCardListItemView* dequeueReusableView(const QString& identifier);
    // Gives the children of `node` that meet `rect` views, and pools the views of those that do not.
    void tileSubviewsOfNode(QXCardListNode& node, const QRectF& rect);
    void releaseReusableSubviews();
    qsizetype reusableViewCount(const QString& identifier) const;

    // Selection.
    std::vector<qv::Object*> selectedResources() const;
    void selectResource(qv::Object& resource);
    void deselectResource(qv::Object& resource);
    // Unless extending (and multiple selection is allowed) everything else is deselected first.
    void selectResource(const qv::Object* resource, bool byExtendingSelection);
    void selectResourcesInRect(const QRectF& rect, bool byExtendingSelection);
    void selectAll();
    void deselectAll();
    void scrollResourceToVisible(const qv::Object& resource);
    // Puts the data source's drag data for the selection on the clipboard (Ctrl+C).
    void copy();
    // The selected items are drawn strong only while the list has the focus: they redraw when it moves.
    void noteKeyStateDidChange();
    // Nested changes tell the delegate once, when the outermost one ends.
    void beginSelectionChange();
    void endSelectionChange();

    // Keyboard movement; extending grows the selection, or shrinks it from the end the last move left.
    void moveRight(bool extending);
    void moveLeft(bool extending);
    // Down and Up go to the first item in tree order below and not left (above and not right) of the last
    // (first) selected; extending selects every item passed on the way.
    void moveDown(bool extending);
    void moveUp(bool extending);
    // 1 after a move right or down, 0 after a move left or up.
    int selectionAffinity() const { return m_affinity; }

    // An item view's label editor ended with this text: the view stops editing, then the delegate hears.
    void itemViewDidEndEditing(QXCardListItemView& view, const QString& text);

    // The rubber band while one is dragged out.
    QXSelectionView* selectionView() const { return m_selectionView; }

    // The nodes a drag from this item takes: the selection when it is selected, else the item alone.
    std::vector<QXCardListNode*> nodesToDrag(QXCardListNode& pressed) const;
    // While a drag out of this list lasts.
    std::vector<QXCardListNode*> draggedNodes() const;
    // Drops: where one at `point` would go, and the bar that shows it.
    void moveDropIndicatorToPoint(QPointF point);
    qv::Object* dropItem() const { return m_dropItem.get(); }
    qint64 dropChildIndex() const { return m_dropChildIndex; }
    QXStackDropIndicator* dropIndicator() const { return m_dropIndicator; }
    // The keys held and the actions the source offers, as the last drag event over the list had them:
    // the data source chooses between moving and copying by them.
    Qt::KeyboardModifiers draggingModifiers() const { return m_draggingModifiers; }
    Qt::DropActions draggingSourceActions() const { return m_draggingSourceActions; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadChildren(QXCardListNode& node, std::vector<QXCardListNode*>* candidates);
    void removeViews(QXCardListNode& node);
    QPointF layoutNode(QXCardListNode& node, QPointF position, double width);
    void moveView(QXCardListNode& node);
    void placeView(QXCardListNode& node);
    // The node's view, made when it has none: for the delegate, which hears of items by their views.
    QXCardListItemView& ensureView(QXCardListNode& node);
    // Where the item is drawn: its view's geometry, or its frame while it has no view.
    QRectF shownFrame(const QXCardListNode& node) const;
    // The part of the list its scroll area shows; none without a scroll area.
    std::optional<QRectF> visibleArea() const;
    // Lets go of the views of items outside the rows from keptTop to keptBottom.
    void letGoOfFarViews(double keptTop, double keptBottom);
    bool isBeingDragged(const QXCardListNode& node) const;
    QAbstractScrollArea* enclosingScrollArea() const;
    void watchParent();
    QXCardListNode* nodeOfView(const QWidget* view) const;
    QXCardListNode* itemNodeAt(QPointF point) const;
    std::vector<QXCardListNode*> allNodes() const;
    std::vector<QXCardListNode*> selectedNodes() const;
    // Sets a node's flag and its view's; reports whether a node with a view changed.
    bool setNodeSelected(QXCardListNode& node, bool selected);
    void noteSelectionChanged();
    void clickItem(QXCardListNode& node, Qt::KeyboardModifiers modifiers);
    void startDrag(QXCardListNode& pressed);
    void trackBand(QPointF point);
    void endBand();
    // The data source's action for the drop the event offers; Qt::IgnoreAction when refused.
    Qt::DropAction validateDrop(const QDropEvent& event);
    void takeDropResult(QDropEvent& event, Qt::DropAction action);
    void removeDropIndicator();

    QXCardListDataSource* m_dataSource { nullptr };
    QXCardListDelegate* m_delegate { nullptr };
    qv::RefPtr<qv::Object> m_rootResource;
    QSizeF m_cellSize { 256, 256 };
    QSizeF m_margin { 32, 32 };
    QSizeF m_spacing { 0, 0 };
    bool m_allowsMultipleSelection { true };
    bool m_showBodyCards { true };
    bool m_useIndexCardsForHeadings { false };
    qv::RefPtr<QXCardListNode> m_layoutTree;
    // Every node in layout order: frames only ever go down the list in it, so the nodes in view are found
    // by bisection.
    std::vector<QXCardListNode*> m_layoutOrder;
    // The nodes given views, so that views far from view are found without a walk of the tree.
    std::vector<qv::Ref<QXCardListNode>> m_nodesWithViews;
    QSizeF m_contentSize;
    QHash<QString, QList<QXCardListItemView*>> m_reusableViews;
    QPointer<QWidget> m_watchedParent;

    int m_selectionChangeDepth { 0 };
    int m_affinity { 0 };
    bool m_mouseDownInView { false };
    QPointF m_pressPoint;
    qv::RefPtr<QXCardListNode> m_pressedNode;
    bool m_isTrackingBand { false };
    QPointF m_bandStart;
    QRectF m_bandRect;
    QXSelectionView* m_selectionView { nullptr };

    std::vector<qv::Ref<QXCardListNode>> m_draggedNodes;
    qv::RefPtr<qv::Object> m_dropItem;
    qint64 m_dropChildIndex { 0 };
    QXStackDropIndicator* m_dropIndicator { nullptr };
    Qt::KeyboardModifiers m_draggingModifiers;
    Qt::DropActions m_draggingSourceActions;
};
