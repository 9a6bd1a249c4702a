/*
 * Holds the items of a book in their arranged order and drives the table that shows them. A change
 * to the list runs between contentsWillChange and contentsDidChange, which reset the table's model
 * if there is one and then announce the change, so the two calls must stay paired around an edit.
 * Removing rows and putting them back register each other as the undo step, while a drop or a
 * replaced list registers nothing. The view, its model and the undo manager are made on first use.
 */
#include "QuorvelApp/window/export/QXDigitalEditionExportController.h"

#include "QuorvelApp/window/export/QXArrangeItemsView.h"

#include "platform/foundation/LocalizedString.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

QXDigitalEditionExportController::QXDigitalEditionExportController(QuorvelDocument* document)
    : QXExportController(document)
{
}

QXDigitalEditionExportController::~QXDigitalEditionExportController()
{
    // A view still shown by a panel goes with the controller that drives it.
    delete m_arrangeItemsView.data();
}

void QXDigitalEditionExportController::setContents(const Items& contents)
{
    // The defaults are filled before the reset ends, so the table reads the new list with them
    // already in place.
    contentsWillChange();
    m_contents = contents;
    ensureContentsDefaults();
    contentsDidChange();
}

void QXDigitalEditionExportController::setExportableItems(const Items& items)
{
    QXExportController::setExportableItems(items);
    Items selected = itemsToExport();
    Items arranged;
    // Items still chosen keep the place the user gave them; newly chosen ones follow in tree order.
    for (const qv::Ref<QXExportItem>& item : std::as_const(m_contents)) {
        // Matched by the identity of the resource, not of the item; the item kept is the one from
        // the new selection.
        const auto found = std::find_if(selected.begin(), selected.end(), [&](const qv::Ref<QXExportItem>& candidate) { return &candidate->resource() == &item->resource(); });
        if (found == selected.end())
            continue;
        arranged.append(*found);
        selected.erase(found);
    }
    arranged.append(selected);
    setContents(arranged);
}

// Dropping A and C of A B C D into gap 4 moves C first, giving A B D C with the gap now at 3, then
// A, giving B D A C. Each item is looked up again by pointer because the earlier moves shift the
// indexes taken when the drag began.
bool QXDigitalEditionExportController::acceptDrop(int row)
{
    QList<QXExportItem*> dragged;
    for (int index : std::as_const(m_dragIndexes)) {
        if (index >= 0 && index < m_contents.size())
            dragged.append(m_contents.at(index).ptr());
    }
    row = std::clamp(row, 0, int(m_contents.size()));
    contentsWillChange();
    // Backwards, each into the same gap: the block lands together in its old order.
    for (auto object = dragged.rbegin(); object != dragged.rend(); ++object) {
        const auto at = std::find_if(m_contents.begin(), m_contents.end(), [&](const qv::Ref<QXExportItem>& item) { return item.ptr() == *object; });
        const int index = int(at - m_contents.begin());
        // This reference holds the item while it is out of the list; `dragged` has only bare
        // pointers.
        qv::Ref<QXExportItem> moved = *at;
        m_contents.removeAt(index);
        if (index < row)
            --row;
        m_contents.insert(row, moved);
    }
    m_dragIndexes.clear();
    contentsDidChange();
    return true;
}

bool QXDigitalEditionExportController::deleteSelectedRows()
{
    if (!m_arrangeItemsTableView)
        return true;
    QList<int> indexes;
    for (const QModelIndex& index : m_arrangeItemsTableView->selectionModel()->selectedRows())
        indexes.append(index.row());
    if (indexes.isEmpty())
        return true;
    // undoableAddObjects needs ascending indexes, and the objects are gathered in the same order
    // so that the two lists pair up.
    std::sort(indexes.begin(), indexes.end());
    Items objects;
    for (int index : std::as_const(indexes))
        objects.append(m_contents.at(index));
    undoManager().beginUndoGrouping();
    undoableRemoveObjects(objects, indexes);
    undoManager().endUndoGrouping();
    return true;
}

// Rows are found by pointer, so a drop made in the meantime cannot make this remove the wrong
// ones; the indexes are only passed on for the undo.
void QXDigitalEditionExportController::undoableRemoveObjects(const Items& objects, const QList<int>& indexes)
{
    qv::WeakPtr<QXDigitalEditionExportController> self(this);
    undoManager().registerUndo(this, [self, objects, indexes] {
        if (QXDigitalEditionExportController* controller = self.get())
            controller->undoableAddObjects(objects, indexes);
    });
    contentsWillChange();
    for (const qv::Ref<QXExportItem>& object : objects)
        m_contents.removeIf([&](const qv::Ref<QXExportItem>& item) { return item.ptr() == object.ptr(); });
    contentsDidChange();
}

void QXDigitalEditionExportController::undoableAddObjects(const Items& objects, const QList<int>& indexes)
{
    qv::WeakPtr<QXDigitalEditionExportController> self(this);
    undoManager().registerUndo(this, [self, objects, indexes] {
        if (QXDigitalEditionExportController* controller = self.get())
            controller->undoableRemoveObjects(objects, indexes);
    });
    // Taking B and C out of A B C D leaves A D; B at 1 and then C at 2 restores the order, while C
    // first would end up behind D. The clamp covers a list that has become shorter since.
    contentsWillChange();
    // Ascending indexes of the arranged list after the insertion.
    for (qsizetype at = 0; at < objects.size() && at < indexes.size(); ++at)
        m_contents.insert(std::clamp<qsizetype>(indexes.at(at), 0, m_contents.size()), objects.at(at));
    contentsDidChange();
}

qv::UndoManager& QXDigitalEditionExportController::undoManager()
{
    if (!m_undoManager) {
        m_undoManager = qv::make<qv::UndoManager>();
        m_undoManager->setGroupsByEvent(false);
    }
    return *m_undoManager;
}

void QXDigitalEditionExportController::undo()
{
    if (canUndo())
        undoManager().undo();
}

void QXDigitalEditionExportController::redo()
{
    if (canRedo())
        undoManager().redo();
}

QWidget* QXDigitalEditionExportController::arrangeItemsView()
{
    if (m_arrangeItemsView)
        return m_arrangeItemsView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("arrangeItemsView"));
    // Model and table are children of the view and go with it.
    m_model = new QXArrangeItemsModel(*this, view);
    m_arrangeItemsTableView = new QXArrangeItemsTableView(*this, *m_model, view);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("Drag the items into the order of the book. Delete removes an item.")), view));
    layout->addWidget(m_arrangeItemsTableView, 1);
    m_arrangeItemsView = view;
    return view;
}

QTableView* QXDigitalEditionExportController::arrangeItemsTableView()
{
    arrangeItemsView();
    return m_arrangeItemsTableView;
}

void QXDigitalEditionExportController::contentsWillChange()
{
    if (m_model)
        m_model->beginReset();
}

void QXDigitalEditionExportController::contentsDidChange()
{
    if (m_model)
        m_model->endReset();
    announceChange();
}
