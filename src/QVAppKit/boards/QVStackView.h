#pragma once

// The board: the items of one container as stacks (cards, notes, photos, images, icons) laid out in a
// grid of equal columns (style 0) or at stored frames (style 1), every change of place, size and opacity
// animated. It is the document view of a scroll area, whose visible width drives the grid; coordinates
// are flipped (origin top left). The board never changes the model: it reads stacks from its data
// source and reports what the user does back to it.

#include "QVAppKit/boards/QVAnimatedCellLayout.h"
#include "QVAppKit/boards/QVStackViewDataSource.h"
#include "QVAppKit/boards/QVStackViewItemContainer.h"
#include "platform/foundation/IndexSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakInterface.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractScrollArea;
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
    bool isTrackingSelection() const { return m_isTrackingSelection; }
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

    qint64 stackIndexForCell(const QVStackCell& cell) const;
    QVStackCell& cellForStackIndex(qint64 index) const;
    QRectF gridRectForIndex(qint64 index) const;
    qint64 gridIndexForPoint(QPointF point, QRectF* gridRect = nullptr) const;

    QVAnimatedCellLayout& cellLayout() { return m_cellLayout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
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
    QAbstractScrollArea* enclosingScrollArea() const;
    QVStackViewItem* itemForObject(const qv::Object& object) const;
    void setSelection(const qv::IndexSet& indexes, qint64 lastSelected);
    void postSelectionChanged();
    void endEditingUnless(const QVStackCell* cell);
    void endEditingIfFocusLeft();
    bool mayBeginEditing();
    bool editorCommand(QKeyEvent* event);
    void layoutEditView();
    void stopTracking();
    void showSelectionInCells();
    void watchParent();

    qv::WeakInterface<QVStackViewDataSource> m_dataSource;
    QVStackViewDataSourceMethods m_methods;
    bool m_dataSourceIsValid { false };
    bool m_dataSourceSupportsPlacement { false };

    std::vector<qv::Ref<QVStackViewItem>> m_items;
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
    std::unique_ptr<QVStackViewItemContainer> m_editView;
    qv::RefPtr<QVStackCell> m_editedCell;
    QPointer<QWidget> m_watchedParent;
    QVAnimatedCellLayout m_cellLayout;
};
