/*
 * Lets the rows of a book's item list be dragged and lets drops land between them. The model turns
 * rows into pasteboard data and passes drops to the editor, which accepts or refuses them; the
 * view starts the drag and sets the drop action to match the editor's answer. Both hold a plain
 * reference to the editor, so it must stay alive while they are in use. The editor is told the
 * dragged rows before the drag runs and is cleared of them afterwards.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFilesTable.h"

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

#include "QVRDF/RDFConstants.h"

#include "platform/ui/itemviews/Pasteboard.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

QXPDFEditionFilesModel::QXPDFEditionFilesModel(QXPDFEditionEditor& editor, QObject* parent)
    : QStandardItemModel(0, 2, parent), m_editor(editor)
{
}

Qt::ItemFlags QXPDFEditionFilesModel::flags(const QModelIndex& index) const
{
    // Rows take drops as far as the list is concerned, so that a drop onto one is seen (and refused)
    // rather than turned into a drop beside it.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList QXPDFEditionFilesModel::mimeTypes() const
{
    return { qv::Pasteboard::mimeTypeForType(QXPDFEditionRowsPboardType), qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType),
        qv::Pasteboard::mimeTypeForType(qv::PasteboardTypeFileURL) };
}

QMimeData* QXPDFEditionFilesModel::mimeData(const QModelIndexList& indexes) const
{
    QList<qsizetype> rows;
    for (const QModelIndex& index : indexes) {
        // A selection may hold several cells of one row, and in any order: cells (3,0), (3,1) and
        // (1,0) give rows 3 and 1, sorted below to 1 and 3.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return nullptr;
    qv::Pasteboard pasteboard;
    m_editor.writeRows(rows, pasteboard);
    return pasteboard.takeMimeData();
}

bool QXPDFEditionFilesModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    // A valid parent is a drop onto a row, which flags() lets through so that it can be refused
    // here.
    if (!data || parent.isValid())
        return false;
    return m_editor.validateDrop(qv::Pasteboard(const_cast<QMimeData*>(data))) != QXPDFEditionEditor::DropOperation::None;
}

bool QXPDFEditionFilesModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return m_editor.acceptDrop(qv::Pasteboard(const_cast<QMimeData*>(data)), row);
}

QXPDFEditionFilesTable::QXPDFEditionFilesTable(QXPDFEditionEditor& editor, QWidget* parent)
    : QVTableView(parent), m_editor(editor)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Aims drops at the gaps between rows instead of at the contents of cells.
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
}

void QXPDFEditionFilesTable::mousePressEvent(QMouseEvent* event)
{
    m_pressedPosition = event->position().toPoint();
    QVTableView::mousePressEvent(event);
}

void QXPDFEditionFilesTable::startDrag(Qt::DropActions)
{
    // The rows come from the editor's selection; the actions passed in are not used.
    const QList<qsizetype> rows = m_editor.selectedRows();
    if (rows.isEmpty())
        return;
    QModelIndexList indexes;
    QRect shown;
    for (const qsizetype row : rows) {
        indexes.append(model()->index(int(row), 0));
        // Joining the first and last cells covers the whole width of the row.
        shown |= visualRect(model()->index(int(row), 0)) | visualRect(model()->index(int(row), model()->columnCount() - 1));
    }
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The dragged rows as they show, held where they were pressed.
    shown &= viewport()->rect();
    // Rows scrolled out of view are not in the picture. The hot spot is relative to its corner: a
    // press at (40, 70) with the picture starting at (0, 60) gives (40, 10).
    if (!shown.isEmpty()) {
        drag->setPixmap(viewport()->grab(shown));
        drag->setHotSpot(m_pressedPosition - shown.topLeft());
    }
    // exec runs its own event loop, in which the table may be deleted. Members are touched
    // afterwards only if it still exists.
    const QPointer<QXPDFEditionFilesTable> self(this);
    m_editor.setIndexesOfFilesBeingDragged(rows);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self)
        m_editor.setIndexesOfFilesBeingDragged({});
}

void QXPDFEditionFilesTable::setDropAction(QDropEvent& event) const
{
    const QXPDFEditionEditor::DropOperation operation = m_editor.validateDrop(qv::Pasteboard(const_cast<QMimeData*>(event.mimeData())));
    const Qt::DropAction action = operation == QXPDFEditionEditor::DropOperation::Move ? Qt::MoveAction : Qt::CopyAction;
    // If the source does not offer the action, the event stays as the base class left it.
    if (event.possibleActions() & action) {
        event.setDropAction(action);
        event.accept();
    }
}

void QXPDFEditionFilesTable::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class goes first, since it decides whether the position takes the drop; the action
    // is then set over its choice.
    QVTableView::dragMoveEvent(event);
    if (event->isAccepted())
        setDropAction(*event);
}

void QXPDFEditionFilesTable::dropEvent(QDropEvent* event)
{
    // What the drop is decides before it is done: a move clears the dragged rows.
    const QXPDFEditionEditor::DropOperation operation = m_editor.validateDrop(qv::Pasteboard(const_cast<QMimeData*>(event->mimeData())));
    QVTableView::dropEvent(event);
    if (event->isAccepted() && operation != QXPDFEditionEditor::DropOperation::None) {
        // Set after the base class, which may put its own action on the event. This is the action
        // the drag's source is told.
        const Qt::DropAction action = operation == QXPDFEditionEditor::DropOperation::Move ? Qt::MoveAction : Qt::CopyAction;
        if (event->possibleActions() & action)
            event->setDropAction(action);
    }
}
