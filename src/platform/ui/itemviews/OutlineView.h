#pragma once

// Outline and table views bound to a tree controller (ItemViewModel.h).
//
//     auto controller = qv::make<qv::TreeController>();
//     controller->bindContent(*project, "items");          // roots, followed as they change
//     view->bind(controller, { { "title", "Title", "title", true } });
//
// The views select several rows (Shift and Ctrl), edit editable cells in place (double-click, F2 or a
// click on a selected row; the value goes to the object at the column's key path), and keep their
// selection and expanded rows across the controller's insertions, removals and resets, by object.
// With a drag delegate, rows drag within and between views and files drop in from the file manager.
// `TableView` is the flat form (no disclosure triangles; its controller has no children key path).
// Bound to an `ArrayController`, a view shares the controller's selection both ways.

#include "platform/ui/itemviews/ItemViewModel.h"
#include "platform/ui/responder/Responder.h"

#include <QTreeView>

namespace qv {

class ArrayController;

class OutlineView : public QTreeView, public Responder {
public:
    explicit OutlineView(QWidget* parent = nullptr);
    ~OutlineView() override;

    void bind(const Ref<TreeController>& controller, const QList<TableColumn>& columns);
    ItemViewModel* itemModel() const { return m_model; }
    TreeController* treeController() const;
    void setDragDelegate(ItemViewDragDelegate* delegate);

    QList<Object*> selectedObjects() const;
    void selectObjects(const QList<Object*>& objects);
    QList<Object*> expandedObjects() const;
    void expandObject(Object* object);
    void collapseObject(Object* object);
    bool isObjectExpanded(Object* object) const;
    // Starts editing the object's cell in `column` in place.
    void editObject(Object* object, int column);
    Object* objectAtPoint(const QPoint& point) const;

private:
    void rememberState();
    void restoreState();
    // Bound to an array controller, the view and the controller share one selection.
    void bindSelection(ArrayController* controller);

    ItemViewModel* m_model { nullptr };
    KeyValueObservation m_selectionObservation;
    bool m_modelChanging { false };
    bool m_followingController { false };
    QList<WeakPtr<Object>> m_savedSelection;
    QList<WeakPtr<Object>> m_savedExpansion;
};

class TableView : public OutlineView {
public:
    explicit TableView(QWidget* parent = nullptr);
};

} // namespace qv
