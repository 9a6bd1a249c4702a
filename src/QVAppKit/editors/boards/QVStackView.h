#pragma once

// The board: the items of one container as stacks (cards, notes, photos, images, icons) laid out in a
// grid of equal columns (style 0) or at stored frames (style 1), every change of place, size and opacity
// animated. It is the document view of a scroll area, whose visible width drives the grid; coordinates
// are flipped (origin top left). The board never changes the model: it reads stacks from its data
// source and reports what the user does back to it.

#include "QVAppKit/editors/boards/QVAnimatedCellLayout.h"
#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "QVAppKit/editors/boards/QVStackViewCopyPool.h"
#include "QVAppKit/editors/boards/QVStackViewDataSource.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "platform/foundation/IndexSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakInterface.h"

#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QAbstractScrollArea;
class QDropEvent;
class QVStackCell;
class QVStackViewItem;

inline const QString QVStackViewSelectionDidChangeNotification = QStringLiteral("QVStackViewSelectionDidChange");

class QVStackView : public QWidget, public qv::Object {
public:
    enum Style : quint64 { GridStyle = 0,
        FreeFormStyle = 1 };
    static constexpr int BoardMotion = 2;
    static constexpr double BoardDuration = 0.4;
    // A press released within this distance on both axes is a click; beyond it the press is a drag.
    static constexpr double ClickTolerance = 12;

    explicit QVStackView(QWidget* parent = nullptr, QVAnimatedCellLayout::Clock clock = {});
    ~QVStackView() override;

    QString className() const override { return QStringLiteral("QVStackView"); }

    // The data source is not owned; `object` is the object implementing `dataSource` (null clears).
    void setDataSource(qv::Object* object, QVStackViewDataSource* dataSource);
    QVStackViewDataSource* dataSource() const { return m_dataSource.get(); }
    QVStackViewDataSourceMethods dataSourceMethods() const { return m_methods; }
    bool dataSourceIsValid() const { return m_dataSourceIsValid; }

    void reloadData();
    void reloadDataWithAnimation();
    void reloadStack(qv::Object& object);
    void updateStack(qv::Object& object);
    void updateAllStacks();

    const std::vector<qv::Ref<QVStackViewItem>>& stackViewItems() const { return m_items; }
    QPointF originForStack(qv::Object& object) const;

    QVStackViewItemContainer* itemPrototype() const { return m_itemPrototype.data(); }
    void setItemPrototype(QVStackViewItemContainer* prototype);
    QVStackViewItemContainer* prototypeViewForStack(qv::Object& object);
    // Told by a cell before it draws its stack's picture anew; the data source hears of it.
    void stackWillBePictured(qv::Object& object);

    // Geometry in unscaled points; the setters take effect at the next recomputation.
    QSizeF cellSize() const { return m_cellSize; }
    void setCellSize(QSizeF size) { m_cellSize = size; }
    QSizeF intercellSpacing() const { return m_intercellSpacing; }
    void setIntercellSpacing(QSizeF spacing) { m_intercellSpacing = spacing; }
    QSizeF margin() const { return m_margin; }
    void setMargin(QSizeF margin) { m_margin = margin; }
    QSizeF scaledCellSize() const { return m_scaledCellSize; }
    QSizeF scaledMargin() const { return m_scaledMargin; }
    QSizeF scaledSpacing() const { return m_scaledSpacing; }
    QSizeF contentSize() const { return m_contentSize; }

    quint64 numberOfColumns() const { return m_numberOfColumns; }
    void setNumberOfColumns(quint64 columns);
    Style stackViewStyle() const { return m_style; }
    void setStackViewStyle(Style style);
    bool canResizeStacks() const { return m_canResizeStacks; }
    void setCanResizeStacks(bool canResize) { m_canResizeStacks = canResize; }
    double scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(double scale);
    // From a change of scale until no other follows for ZoomSettleInterval: cells stretch the pictures
    // they have instead of drawing new ones. Settling repaints the board with pictures at the new scale.
    static constexpr int ZoomSettleInterval = 150;
    bool isZoomSettling() const { return m_zoomSettleTimer.isActive(); }
    void settleZoom();
    int motion() const { return m_motion; }
    double duration() const { return m_duration; }

    double layoutWidth() const;
    // Also stores the stack's unscaled frame in the item.
    QRectF scaledFrameForStackViewItem(QVStackViewItem& item, QPointF point);

    // Selection. Every call announces QVStackViewSelectionDidChangeNotification once, except a rubber-band
    // pass that leaves the selection as it was. Extending only ever adds.
    const qv::IndexSet& selectionIndexes() const { return m_selectionIndexes; }
    qint64 lastSelectedIndex() const { return m_lastSelectedIndex; }
    std::vector<qv::Object*> selectedObjects() const;
    void selectStackAtIndex(qint64 index);
    void setSelectionIndexes(const qv::IndexSet& indexes, bool extend);
    void selectCell(QVStackCell* cell, bool extend);
    void selectCellsInRect(const QRectF& rect, bool extend);
    void deselectCells();
    void selectAll();
    // What a right-click does before its menu opens: the stack under the point is selected alone unless it
    // is selected already; empty board selects nothing.
    void selectForContextClick(QPointF point);
    bool isTrackingSelection() const { return m_isTrackingSelection; }
    // The stack whose resize handle is being dragged (QVStackViewResizing.cpp), the handle (0 for
    // none) and the cell frame as resized so far.
    QVStackCell* trackingCell() const { return m_trackingCell.get(); }
    int trackingCellHandle() const { return m_trackingCellHandle; }
    QRectF trackingCellFrame() const { return m_trackingCellFrame; }
    // The rubber band in board coordinates; empty when none.
    QRectF selectionRect() const { return m_selectionRect; }

    // Keyboard navigation; `extend` is the Shift key. Up and Down move by the columns the board's width holds.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveUp(bool extend);
    void moveDown(bool extend);
    void insertTab();
    void insertBacktab();
    void insertNewline();
    // Delete and Backspace: the data source takes the selected stacks away; a beep when it does not.
    void deleteSelection();
    quint64 navigationColumns() const;
    void scrollIndexToVisible(qint64 index);

    // In-place editing with a private copy of the stack's view laid over the stack.
    void editStack(qv::Object& object);
    void editCell(QVStackCell& cell);
    bool isEditing() const { return m_editView != nullptr; }
    bool isEditingStack(const qv::Object& object) const;
    QVStackViewItemContainer* editView() const { return m_editView.get(); }
    QVStackCell* editedCell() const { return m_editedCell.get(); }
    void commitEditing();
    // Removes the editor without writing; whether an edit was in progress.
    bool discardEditing();
    void endEditing();
    // The stacks a drag carries: they slide to their new place even across rows.
    void setDraggedStackIndexes(const qv::IndexSet& indexes) { m_draggedIndexes = indexes; }

    // Drag and drop (QVStackViewDragging.cpp). The board is a drag source and destination; what is
    // moved, copied or imported is the data source's business.
    bool dataSourceSupportsDragAndDrop() const;
    // Besides its own stacks, text and files, the MIME types a drag may carry for the board to offer it to
    // the data source (pictures, a program's own items).
    void registerForDraggedTypes(const QStringList& mimeTypes) { m_registeredDragTypes = mimeTypes; }
    const QStringList& registeredDraggedTypes() const { return m_registeredDragTypes; }
    // Copy plus move, wherever the drop goes.
    static unsigned draggingSourceOperationMask() { return QVDragOperation::Copy | QVDragOperation::Move; }
    // The selection when it holds `index`, else `index` alone.
    qv::IndexSet identifyStacksToDrag(qint64 index) const;
    // The translucent picture of the dragged stacks and its top-left corner in board coordinates.
    QImage dragImageForStacks(const qv::IndexSet& indexes, QPointF* location);
    // The stacks of a drag that started here; empty when none is in progress.
    const qv::IndexSet& dragIndexes() const { return m_draggedIndexes; }
    bool isDraggingCell(const QVStackCell& cell) const;
    unsigned draggingEntered(const QVStackDraggingInfo& info);
    unsigned draggingUpdated(const QVStackDraggingInfo& info);
    void draggingExited();
    bool performDragOperation(const QVStackDraggingInfo& info);
    // The end notice of a drag that started here, with the operation it performed.
    void draggedImageEnded(unsigned operation);
    // The stack whose cell centre is nearest to `point` (ties: the lower index) and its drawing
    // rectangle; NotFound when none is near.
    qint64 closestStackIndexToPoint(QPointF point, QRectF* rect) const;
    // The drop position: NotFound when none is shown.
    qint64 dropIndex() const { return m_dropIndex; }
    QVStackDropOperation dropOperation() const { return m_dropOperation; }
    unsigned dragOperation() const { return m_dragOperation; }
    QRectF indicatorRect() const { return m_indicatorRect; }
    bool isSlowMotion() const { return m_slowMotion; }
    QPointF dragStartLocation() const { return m_dragStartLocation; }
    static constexpr double SlowMotionDuration = 4.0;

    // Zoom (QVStackViewZoom.cpp): ten steps from 0.1 to 1.0. The commands go through the data source's
    // setScaleFactor when it takes one.
    void zoomIn();
    void zoomOut();
    void zoomActualSize();
    void zoomFitWidth();
    void zoomFitPage();
    // The neighbouring steps of a factor; none beyond the ends.
    static std::optional<double> zoomStepAbove(double factor);
    static std::optional<double> zoomStepBelow(double factor);
    // The largest factor at which `count` stacks fit `visible` (unscaled geometry); never below 0.1.
    static double fitPageScaleFactor(QSizeF visible, QSizeF cell, QSizeF margin, QSizeF spacing, qint64 count);
    static double fitWidthScaleFactor(QSizeF visible, QSizeF cell, QSizeF margin);
    // The scroll area's visible size less 16 on each axis (the board's size when it has no scroll area).
    QSizeF fitVisibleSize() const;

    // The navigation guide: the area that was in view before zooming out to the overview.
    void navigateOut();
    void navigateIn();
    void toggleNavigationGuide();
    // Board coordinates; empty when no guide is shown.
    QRectF navigationGuide() const { return m_navigationGuide; }
    bool isMovingNavigationGuide() const { return m_isMovingNavigationGuide; }

    // The background: a tile repeated and scaled with the board, or a plain colour.
    static inline const QString BuiltInBackgroundTile = QStringLiteral("Cork.jpg");
    bool shouldUseBackgroundImage() const { return m_useBackgroundImage; }
    void setShouldUseBackgroundImage(bool use);
    QString backgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString& path);
    // The tile in use and where it came from (the path, or BuiltInBackgroundTile); null before it is built.
    const QImage& backgroundTile() const { return m_backgroundTile; }
    QString backgroundTileSource() const { return m_backgroundTileSource; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    void drawBackgroundInRect(QPainter& painter, const QRectF& rect);
    // Whether the background covers every pixel it is drawn on (no colour or tile pixel lets through).
    bool backgroundIsOpaque();

    qint64 stackIndexForCell(const QVStackCell& cell) const;
    QVStackCell& cellForStackIndex(qint64 index) const;
    QRectF gridRectForIndex(qint64 index) const;
    qint64 gridIndexForPoint(QPointF point, QRectF* gridRect = nullptr) const;

    QVAnimatedCellLayout& cellLayout() { return m_cellLayout; }
    // The private copies the cells picture stacks with.
    QVStackViewCopyPool& copyPool() { return m_copyPool; }

protected:
    // Called in every reload once the stacks have their target frames, before they are laid out.
    virtual void placeStacks() { }
    // A drop of this board's own stacks on a free-form board, before the data source hears of it.
    virtual void moveDroppedStacks(const QVStackDraggingInfo&) { }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Up (-1) or down (1) by whole rows, beeping at the board's top or end.
    void moveByRows(int rows, bool extend);
    qv::Ref<QVStackViewItem> newItemForRepresentedObject(qv::Object& object);
    void refreshStack(QVStackViewItem& item);
    void reload(double duration, int motion);
    void recomputeDerivedValues();
    void layoutStacks(double width, double duration, int motion);
    void updateFrameSize();
    // Asks for a repaint of `area` when it can be seen.
    void redrawArea(const QRectF& area);
    QAbstractScrollArea* enclosingScrollArea() const;
    QVStackViewItem* itemForObject(const qv::Object& object) const;
    void setSelection(const qv::IndexSet& indexes, qint64 lastSelected);
    void postSelectionChanged();
    void endEditingUnless(const QVStackCell* cell);
    void endEditingIfFocusLeft();
    bool mayBeginEditing();
    bool editorCommand(QKeyEvent* event);
    void layoutEditView();
    // Tells the data source what an ended edit changed of its object.
    void reportEditedValues();
    void stopTracking();
    // Handle tracking for the press handlers; whether the event was a resize's.
    bool pressResizeHandle(QMouseEvent* event);
    bool dragResizeHandle(QMouseEvent* event);
    bool releaseResizeHandle(QMouseEvent* event);
    void resizeTrackingCell(QPointF point, Qt::KeyboardModifiers modifiers);
    void showSelectionInCells();
    void watchParent();
    // Starts a drag of the stack under the event when the press has left the click square.
    void startDrag(QMouseEvent* event);
    void clearDropItem();
    void updateIndicatorArea();
    void drawDropIndicator(QPainter& painter) const;
    QVStackDraggingInfo draggingInfo(const QDropEvent& event) const;
    void applyZoom(double factor);
    void removeNavigationGuide();
    void drawNavigationGuide(QPainter& painter, const QRect& area) const;
    // Guide tracking for the press handlers; whether the event was the guide's.
    bool pressNavigationGuide(QMouseEvent* event);
    bool dragNavigationGuide(QMouseEvent* event);
    bool releaseNavigationGuide(QMouseEvent* event);
    void rebuildBackgroundImage();
    void followBaseOpacity();

    qv::WeakInterface<QVStackViewDataSource> m_dataSource;
    QVStackViewDataSourceMethods m_methods;
    bool m_dataSourceIsValid { false };
    bool m_dataSourceSupportsPlacement { false };

    std::vector<qv::Ref<QVStackViewItem>> m_items;
    // The first item of each object, for lookups on boards of thousands of stacks.
    std::unordered_map<const qv::Object*, size_t> m_itemIndex;
    QPointer<QVStackViewItemContainer> m_itemPrototype;
    Style m_style { GridStyle };
    qv::IndexSet m_selectionIndexes;
    qint64 m_lastSelectedIndex;
    qv::IndexSet m_draggedIndexes;

    QSizeF m_cellSize { 128, 128 };
    QSizeF m_intercellSpacing { 16, 16 };
    QSizeF m_margin { 16, 16 };
    QSizeF m_scaledCellSize;
    QSizeF m_scaledSpacing;
    QSizeF m_scaledMargin;
    QSizeF m_contentSize { 256, 256 };
    quint64 m_numberOfColumns { 0 };
    bool m_canResizeStacks { false };
    double m_scaleFactor { 1.0 };
    int m_motion { BoardMotion };
    double m_duration { BoardDuration };

    std::optional<QPointF> m_pressPoint;
    bool m_isTrackingSelection { false };
    bool m_disableSelectionNotifications { false };
    bool m_abortingEditing { false };
    QPointF m_mouseDownLocation;
    QRectF m_selectionRect;
    qv::RefPtr<QVStackCell> m_trackingCell;
    int m_trackingCellHandle { 0 };
    QRectF m_trackingCellFrame;
    std::unique_ptr<QVStackViewItemContainer> m_editView;
    qv::RefPtr<QVStackCell> m_editedCell;
    // The edited object and what the editor may write of it, as they were when the edit began.
    qv::RefPtr<qv::Object> m_editedObject;
    qv::ValueDictionary m_valuesBeforeEditing;
    QPointer<QWidget> m_watchedParent;

    qint64 m_dropIndex;
    QStringList m_registeredDragTypes;
    QVStackDropOperation m_dropOperation { QVStackDropOperation::Before };
    unsigned m_dragOperation { QVDragOperation::None };
    QRectF m_indicatorRect;
    bool m_slowMotion { false };
    QPointF m_dragStartLocation;

    QRectF m_navigationGuide;
    bool m_isMovingNavigationGuide { false };
    QPointF m_lastMouseLocation;
    bool m_useBackgroundImage { true };
    // Built at the first paint, so a board at full size shows its tile from the start.
    bool m_needsScaleBackgroundImage { true };
    bool m_needsReadBackgroundImage { false };
    QString m_backgroundImagePath;
    QImage m_backgroundTile;
    QString m_backgroundTileSource;
    QBrush m_backgroundBrush;
    bool m_backgroundBrushIsOpaque { false };
    QColor m_backgroundColor { Qt::white };
    QVAnimatedCellLayout m_cellLayout;
    QVStackViewCopyPool m_copyPool;
    QTimer m_zoomSettleTimer;
};
