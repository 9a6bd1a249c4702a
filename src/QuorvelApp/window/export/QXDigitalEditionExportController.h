#pragma once

// The common base of the edition exports (ePub, Kindle): keeps the chosen items in the order of the book
// (`contents`), shows them in the arrange step's table, moves dragged rows and removes rows with the
// Delete key, undoably on the controller's own undo manager (the project's undo history is not touched).
// When the user goes back to the item chooser and changes the choice, items still chosen keep their
// place and new ones follow in tree order. It writes nothing itself.
//
// Main thread only.

#include "QuorvelApp/window/export/QXExportController.h"

#include "platform/foundation/UndoManager.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;
class QXArrangeItemsModel;

class QXDigitalEditionExportController : public QXExportController {
public:
    // The private type of row drags inside the arrange table; its data is always empty.
    inline static const QString DragType = QStringLiteral("QXDigitalEditionDragType");

    explicit QXDigitalEditionExportController(QuorvelDocument* document = nullptr);
    ~QXDigitalEditionExportController() override;

    const Items& contents() const { return m_contents; }
    void setContents(const Items& contents);
    void setExportableItems(const Items& items) override;

    // The arrange step (made on first use) and its table.
    QWidget* arrangeItemsView();
    QTableView* arrangeItemsTableView();

    // A row drag: the rows taken, then the gap (before `row`) they are dropped into. The dragged rows land
    // together there in their old order; the move is not undoable.
    void writeRows(const QList<int>& rows) { m_dragIndexes = rows; }
    bool acceptDrop(int row);
    // Delete in the table: removes the selected rows (undoably); the key is always consumed.
    bool deleteSelectedRows();
    void undoableRemoveObjects(const Items& objects, const QList<int>& indexes);
    void undoableAddObjects(const Items& objects, const QList<int>& indexes);

    qv::UndoManager& undoManager();
    void undo();
    void redo();
    bool canUndo() { return undoManager().canUndo(); }
    bool canRedo() { return undoManager().canRedo(); }

    // The roles the arrange table offers for a row, as labels; none in the base.
    virtual QStringList roleLabels() const { return {}; }
    virtual QString roleLabelOfItem(const QXExportItem&) const { return {}; }
    virtual void setRoleLabelOfItem(QXExportItem&, const QString&) { }

    QString className() const override { return QStringLiteral("QXDigitalEditionExportController"); }

protected:
    // Fills per-item defaults each time the arranged list is replaced.
    virtual void ensureContentsDefaults() { }

private:
    Items m_contents;
    QList<int> m_dragIndexes;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    QPointer<QWidget> m_arrangeItemsView;
    QTableView* m_arrangeItemsTableView = nullptr;
    QXArrangeItemsModel* m_model = nullptr;

    void contentsWillChange();
    void contentsDidChange();
};
