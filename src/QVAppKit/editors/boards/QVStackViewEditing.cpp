// Editing a stack in place: a private copy of the stack's view laid over the stack, with Tab, Backtab,
// Escape and (in a single-line editor) Return handled by the board. When the edit ends the data source
// hears which of the object's values it changed.

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>

namespace {

// What the item views write of the object they edit.
const QStringList InPlaceEditedKeys { QStringLiteral("title"), QStringLiteral("summary") };

qv::Value editedValue(const qv::Object& object, const QString& key)
{
    return object.keyTable().knows(key) ? object.valueForKey(key) : qv::Value();
}

} // namespace

bool QVStackView::mayBeginEditing()
{
    QVStackViewDataSource* source = m_dataSource.get();
    return !source || !m_methods.testFlag(QVStackViewDataSourceMethod::ShouldBeginEditing) || source->stackViewShouldBeginEditing(*this);
}

void QVStackView::editStack(qv::Object& object)
{
    if (QVStackViewItem* item = itemForObject(object))
        editCell(item->cell());
}

void QVStackView::editCell(QVStackCell& cell)
{
    const qint64 index = stackIndexForCell(cell);
    if (index == qv::NotFound || !mayBeginEditing())
        return;
    QVStackViewItem& item = *m_items[static_cast<size_t>(index)];
    selectCell(&cell, false);
    scrollIndexToVisible(index);
    endEditing();
    QVStackViewItemContainer* prototype = item.view();
    if (!prototype)
        return;
    cell.setHighlighted(false);
    cell.setHidden(true);
    m_editedObject = qv::RefPtr<qv::Object>(&item.representedObject());
    m_valuesBeforeEditing.clear();
    for (const QString& key : InPlaceEditedKeys)
        m_valuesBeforeEditing.insert(key, editedValue(*m_editedObject, key));
    m_editView = prototype->makeCopy();
    m_editView->setParent(this);
    m_editView->setObjectValue(&item.representedObject());
    m_editedCell = qv::RefPtr<QVStackCell>(&cell);
    for (QWidget* widget : m_editView->findChildren<QWidget*>())
        widget->installEventFilter(this);
    m_editView->installEventFilter(this);
    layoutEditView();
    m_editView->show();
    m_editView->setFocus(Qt::OtherFocusReason);
    m_editView->beginEditing();
}

void QVStackView::layoutEditView()
{
    if (!m_editView || !m_editedCell || !m_cellLayout.containsCell(*m_editedCell))
        return;
    m_editView->setGeometry(m_editedCell->drawingRectForBounds(m_cellLayout.frameOfCell(*m_editedCell)).toAlignedRect());
}

bool QVStackView::isEditingStack(const qv::Object& object) const
{
    return m_editView && m_editView->objectValue() == &object;
}

void QVStackView::commitEditing()
{
    if (!m_editView)
        return;
    m_editView->commitEditing();
    if (m_editedCell) {
        m_editedCell->invalidateCache();
        update();
    }
}

bool QVStackView::discardEditing()
{
    m_abortingEditing = true;
    const bool wasEditing = m_editView != nullptr;
    if (m_editView) {
        // Detached first, so the focus leaving it commits nothing again; deleted later, as the edit may
        // end inside one of the editor's own key events.
        QVStackViewItemContainer* view = m_editView.release();
        view->hide();
        view->setObjectValue(nullptr);
        view->deleteLater();
        if (m_editedCell) {
            m_editedCell->invalidateCache();
            m_editedCell->setHidden(false);
            const qint64 index = stackIndexForCell(*m_editedCell);
            m_editedCell->setHighlighted(index != qv::NotFound && m_selectionIndexes.containsIndex(index));
        }
        m_editedCell = nullptr;
        update();
    }
    m_abortingEditing = false;
    reportEditedValues();
    return wasEditing;
}

void QVStackView::reportEditedValues()
{
    const qv::RefPtr<qv::Object> object = std::exchange(m_editedObject, nullptr);
    const qv::ValueDictionary before = std::exchange(m_valuesBeforeEditing, {});
    QVStackViewDataSource* source = m_dataSource.get();
    if (!object || !source || !m_methods.testFlag(QVStackViewDataSourceMethod::DidEditStack))
        return;
    qv::ValueDictionary changed;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!(editedValue(*object, it.key()) == it.value()))
            changed.insert(it.key(), it.value());
    if (!changed.isEmpty())
        source->stackViewDidEditStack(*this, *object, changed);
}

void QVStackView::endEditing()
{
    commitEditing();
    discardEditing();
}

void QVStackView::endEditingIfFocusLeft()
{
    QWidget* focus = QApplication::focusWidget();
    if (m_editView && focus != m_editView.get() && !m_editView->isAncestorOf(focus))
        endEditing();
}

void QVStackView::endEditingUnless(const QVStackCell* cell)
{
    if (m_editView && m_editedCell.get() != cell)
        endEditing();
}

// Keys typed in the editor that move the edit or hand the focus back to the board.
bool QVStackView::editorCommand(QKeyEvent* event)
{
    const qint64 index = m_editedCell ? stackIndexForCell(*m_editedCell) : qv::NotFound;
    const auto count = static_cast<qint64>(m_items.size());
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (index == qv::NotFound)
            return true;
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        endEditing();
        editCell(cellForStackIndex(forward ? (index + 1) % count : (index + count - 1) % count));
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return is text in a multi-line editor; Escape keeps what was typed.
        if (event->key() != Qt::Key_Escape && !m_editView->editsSingleLine())
            return false;
        endEditing();
        if (index != qv::NotFound)
            selectCell(&cellForStackIndex(index), false);
        setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}
