// The outline editor's keys: in the outline (Return renames, the delete keys trash, Ctrl+Return and Ctrl+/
// add, Ctrl+Down opens the selected item) and in a row's title and summary fields, where Return in a title
// opens the summary below it, Backspace in an empty summary closes it, and the arrows, Tab and Shift+Tab walk
// from field to field and from row to row (past the last row the first follows, and the other way round).

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"

#include "QVAppKit/views/outline/QXMultilineTextField.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QKeyEvent>
#include <QTextBlock>

namespace {

Qt::KeyboardModifiers chordOf(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The caret's place on the screen, for keeping its horizontal position across fields.
int caretScreenX(QPlainTextEdit& field)
{
    return field.viewport()->mapToGlobal(field.cursorRect().topLeft()).x();
}

// Puts the caret on the first or last line of the field at the screen's x.
void placeCaret(QPlainTextEdit& field, int screenX, bool lastLine)
{
    QTextCursor probe(field.document());
    probe.movePosition(lastLine ? QTextCursor::End : QTextCursor::Start);
    const QRect line = field.cursorRect(probe);
    const int x = field.viewport()->mapFromGlobal(QPoint(screenX, 0)).x();
    field.setTextCursor(field.cursorForPosition(QPoint(x, line.center().y())));
}

void moveCaret(QPlainTextEdit& field, QTextCursor::MoveOperation where)
{
    QTextCursor cursor = field.textCursor();
    cursor.movePosition(where);
    field.setTextCursor(cursor);
}

} // namespace

// Keys in the outline --------------------------------------------------------------------------------------

bool QXOutlineController::doEnter()
{
    if (selectedObjects().size() != 1)
        return false;
    renameOutlineItem();
    return true;
}

bool QXOutlineController::doDelete()
{
    if (selectedObjects().isEmpty())
        return false;
    deleteOutlineItem();
    return true;
}

bool QXOutlineController::performKeyEquivalent(const QKeyEvent& event)
{
    if (chordOf(event) == Qt::ControlModifier && event.key() == Qt::Key_Down) {
        moveToEndOfDocument();
        return true;
    }
    return QXRDFOutlineController::performKeyEquivalent(event);
}

void QXOutlineController::moveToEndOfDocument()
{
    if (QXHistoryViewController* pane = delegate(); pane && !selectedObject().isNull())
        pane->goToChild();
}

void QXOutlineController::renameOutlineItem()
{
    qv::OutlineView* view = outlineView();
    m_rowDelegate->endEditing(true);
    view->setFocus();
    const int row = rowForAction();
    if (row == -1)
        return;
    editRow(row);
    QXOutlineRowEditor* editor = m_rowDelegate->currentEditor();
    if (!editor)
        return;
    QPlainTextEdit& title = *editor->titleField();
    const QString firstLine = title.document()->firstBlock().text();
    QTextCursor cursor(title.document());
    if (title.toPlainText().isEmpty()) {
        cursor.movePosition(QTextCursor::End);
    } else if (firstLine.startsWith(qv::localizedString(QStringLiteral("Untitled")))) {
        // A new item's default name is selected, so typing replaces it.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (!firstLine.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
    }
    title.setTextCursor(cursor);
}

unsigned QXOutlineController::validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex)
{
    // A sorted outline does not show the model's order: a drop there would land somewhere else.
    if (m_currentSortOrder != 0 || !treeController().sortDescriptors().isEmpty())
        return QXDragOperation::None;
    return QXRDFOutlineController::validateDrop(pasteboard, item, childIndex);
}

QXOutlinePlacement QXOutlineController::bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const
{
    RDFResource* root = rootContainer();
    if (!anchor && root && !isTextFile(root)) {
        const qint64 end = root->children().size();
        if (canMoveResources({ qv::Ref<RDFResource>(const_cast<RDFResource&>(resource)) }, *root, end))
            return { qv::RefPtr<RDFResource>(root), end };
    }
    return QXRDFOutlineController::bestParentForInsertingResource(resource, anchor);
}

// Storing a row's text -------------------------------------------------------------------------------------

void QXOutlineController::commitRowEdit(RDFResource& resource, const QString& title, const std::optional<QString>& summary)
{
    QuorvelDocument* document = this->document();
    if (!document || isReadOnly())
        return;
    if (title != resource.title())
        commitTitle(resource, title);
    const qv::Value old = resource.valueForKey(QStringLiteral("summary"));
    const std::optional<QString> previous = old.isNull() ? std::nullopt : std::optional<QString>(old.toString());
    if (summary != previous)
        ProjectItemEdits::of(*document).undoableSetValue(summary ? qv::Value(*summary) : qv::Value(), QStringLiteral("summary"), resource);
}

void QXOutlineController::fieldTextDidChange()
{
    // The edited row is measured from the typed text, so it grows and shrinks line by line.
    if (m_rowDelegate->currentEditor())
        emit m_rowDelegate->sizeHintChanged(m_rowDelegate->editedIndex());
}

// Keys in a row's fields -------------------------------------------------------------------------------------

void QXOutlineController::editRowField(int row, bool summary, bool caretAtEnd)
{
    m_rowDelegate->endEditing(true);
    RDFResource* item = itemAtRow(row);
    if (!item)
        return;
    setSelectedObjects({ qv::Ref<RDFResource>(*item) });
    editRow(row);
    QXOutlineRowEditor* editor = m_rowDelegate->currentEditor();
    if (!editor)
        return;
    QPlainTextEdit* field = summary && editor->isSummaryVisible() ? editor->summaryField() : editor->titleField();
    field->setFocus();
    moveCaret(*field, caretAtEnd ? QTextCursor::End : QTextCursor::Start);
}

bool QXOutlineController::moveVertically(QWidget& widget, bool down)
{
    auto& field = static_cast<QPlainTextEdit&>(widget);
    QXOutlineRowEditor* editor = m_rowDelegate->currentEditor();
    const int screenX = caretScreenX(field);
    const int lineTop = field.cursorRect().top();
    const QTextCursor before = field.textCursor();
    field.moveCursor(down ? QTextCursor::Down : QTextCursor::Up);
    if (field.cursorRect().top() != lineTop)
        return true; // another line of the same field
    field.setTextCursor(before);
    const bool inTitle = &field == editor->titleField();
    QPlainTextEdit* target = nullptr;
    if (down && inTitle && editor->isSummaryVisible()) {
        target = editor->summaryField();
    } else if (!down && !inTitle) {
        target = editor->titleField();
    } else {
        const int rows = numberOfRows();
        RDFResource* edited = outlineView()->itemModel() ? dynamic_cast<RDFResource*>(outlineView()->itemModel()->objectForIndex(m_rowDelegate->editedIndex())) : nullptr;
        const int row = edited ? rowForItem(*edited) : -1;
        if (rows == 0)
            return true;
        const int next = down ? (row + 1) % rows : (row <= 0 ? rows - 1 : row - 1);
        editRowField(next, !down, false);
        editor = m_rowDelegate->currentEditor();
        if (!editor)
            return true;
        target = !down && editor->isSummaryVisible() ? editor->summaryField() : editor->titleField();
    }
    target->setFocus();
    placeCaret(*target, screenX, !down);
    return true;
}

bool QXOutlineController::moveHorizontally(QWidget& widget, bool forward, bool tab)
{
    auto& field = static_cast<QPlainTextEdit&>(widget);
    QXOutlineRowEditor* editor = m_rowDelegate->currentEditor();
    const QTextCursor cursor = field.textCursor();
    const int length = field.document()->characterCount() - 1;
    // An arrow that can still move inside the field is the field's.
    if (!tab && (cursor.hasSelection() || (forward ? cursor.position() < length : cursor.position() > 0)))
        return false;
    const bool inTitle = &field == editor->titleField();
    if (forward && inTitle && editor->isSummaryVisible()) {
        editor->summaryField()->setFocus();
        moveCaret(*editor->summaryField(), QTextCursor::Start);
        return true;
    }
    if (!forward && !inTitle) {
        editor->titleField()->setFocus();
        moveCaret(*editor->titleField(), QTextCursor::End);
        return true;
    }
    // Only the outline column is editable: the search for the next editable column ends in the next row.
    const int rows = numberOfRows();
    if (rows == 0)
        return true;
    RDFResource* edited = dynamic_cast<RDFResource*>(outlineView()->itemModel()->objectForIndex(m_rowDelegate->editedIndex()));
    const int row = edited ? rowForItem(*edited) : -1;
    const int next = forward ? (row + 1) % rows : (row <= 0 ? rows - 1 : row - 1);
    editRowField(next, !forward, !forward);
    return true;
}

bool QXOutlineController::handleFieldKey(QWidget& widget, QKeyEvent& key)
{
    auto& field = static_cast<QPlainTextEdit&>(widget);
    QXOutlineRowEditor* editor = m_rowDelegate->currentEditor();
    if (!editor)
        return false;
    if (isReadOnly())
        return true;
    const Qt::KeyboardModifiers chord = chordOf(key);
    const bool inTitle = &field == editor->titleField();
    if (chord == Qt::ControlModifier) {
        // The outline's key equivalents, after the row's text is stored.
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Slash || key.key() == Qt::Key_Down) {
            m_rowDelegate->endEditing(true);
            outlineView()->setFocus();
            return performKeyEquivalent(key);
        }
        return false;
    }
    if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && chord == Qt::ShiftModifier))
        return moveHorizontally(field, false, true);
    if (chord != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!inTitle)
            return false; // a line break in the summary
        if (!m_shouldShowSummary) {
            m_rowDelegate->endEditing(true);
            outlineView()->setFocus();
            return true;
        }
        {
            // A new first line of the summary, the caret at its start.
            RDFResource* resource = dynamic_cast<RDFResource*>(outlineView()->itemModel()->objectForIndex(m_rowDelegate->editedIndex()));
            const QString old = editor->isSummaryVisible() ? editor->summaryField()->toPlainText() : QString();
            const QString summary = editor->isSummaryVisible() ? QStringLiteral("\n") + old : QString();
            if (resource && document())
                ProjectItemEdits::of(*document()).undoableSetValue(summary, QStringLiteral("summary"), *resource);
            editor->summaryField()->setPlainText(summary);
            editor->setSummaryVisible(true);
            editor->summaryField()->setFocus();
            moveCaret(*editor->summaryField(), QTextCursor::Start);
            fieldTextDidChange();
        }
        return true;
    case Qt::Key_Backspace:
        if (inTitle || !field.toPlainText().isEmpty())
            return false;
        {
            // An empty summary goes altogether: the item has no summary any more.
            RDFResource* resource = dynamic_cast<RDFResource*>(outlineView()->itemModel()->objectForIndex(m_rowDelegate->editedIndex()));
            if (resource && document())
                ProjectItemEdits::of(*document()).undoableSetValue(qv::Value(), QStringLiteral("summary"), *resource);
            editor->setSummaryVisible(false);
            editor->titleField()->setFocus();
            moveCaret(*editor->titleField(), QTextCursor::End);
            fieldTextDidChange();
        }
        return true;
    case Qt::Key_Down:
        return moveVertically(field, true);
    case Qt::Key_Up:
        return moveVertically(field, false);
    case Qt::Key_Right:
        return moveHorizontally(field, true, false);
    case Qt::Key_Left:
        return moveHorizontally(field, false, false);
    case Qt::Key_Tab:
        return moveHorizontally(field, true, true);
    case Qt::Key_Escape:
        m_rowDelegate->endEditing(true);
        outlineView()->setFocus();
        return true;
    default:
        return false;
    }
}
