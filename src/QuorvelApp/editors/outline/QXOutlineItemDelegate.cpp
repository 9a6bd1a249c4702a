#include "QuorvelApp/editors/outline/QXOutlineItemDelegate.h"

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "platform/ui/itemviews/ItemViewModel.h"

#include <QEvent>
#include <QLineEdit>

QXOutlineItemDelegate::QXOutlineItemDelegate(QXRDFOutlineController& controller, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

static RDFResource* resourceAtIndex(const QModelIndex& index)
{
    const auto* model = dynamic_cast<const qv::ItemViewModel*>(index.model());
    return model ? dynamic_cast<RDFResource*>(model->objectForIndex(index)) : nullptr;
}

void QXOutlineItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The row's selection band says which row is chosen; no focus frame is drawn over it.
    option->state &= ~QStyle::State_HasFocus;
    RDFResource* item = resourceAtIndex(index);
    if (!item || index.column() != 0 || !m_controller.showsIconForItem(*item))
        return;
    const QIcon icon = m_controller.imageForItem(*item);
    if (icon.isNull())
        return;
    option->icon = icon;
    option->decorationSize = QSize(16, 16);
    option->features |= QStyleOptionViewItem::HasDecoration;
}

bool QXOutlineItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The view selects the whole title before it shows the field, which leaves the cursor, and so the
    // field's view, at the end of a title too long for the row. The selection is kept (typing replaces
    // the title) with the cursor at its start, so the title reads from its first letter.
    if (event->type() == QEvent::Show) {
        auto* field = qobject_cast<QLineEdit*>(object);
        if (field && !field->text().isEmpty() && field->selectedText() == field->text())
            field->setSelection(int(field->text().size()), -int(field->text().size()));
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void QXOutlineItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    RDFResource* item = resourceAtIndex(index);
    if (!field || !item) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (field->text() != item->title())
        m_controller.commitTitle(*item, field->text());
}
