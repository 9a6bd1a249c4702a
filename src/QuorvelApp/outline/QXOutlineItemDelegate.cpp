/*
 * Draws the rows of an outline with the icons its controller supplies and hands edited titles back
 * to that controller. It keeps no item state: each call finds the row's resource through the model
 * index, and rows without one get the standard delegate's behaviour.
 */
#include "QuorvelApp/outline/QXOutlineItemDelegate.h"

#include "QuorvelApp/outline/QXRDFOutlineController.h"

#include "platform/ui/itemviews/ItemViewModel.h"

#include <QLineEdit>

QXOutlineItemDelegate::QXOutlineItemDelegate(QXRDFOutlineController& controller, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

static RDFResource* resourceAtIndex(const QModelIndex& index)
{
    // Null for an invalid index, for a model of another kind and for a row whose object is not a
    // resource; callers must check.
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
    // Without this flag the style ignores the icon and reserves no room for it.
    option->features |= QStyleOptionViewItem::HasDecoration;
}

void QXOutlineItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    RDFResource* item = resourceAtIndex(index);
    if (!field || !item) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An unchanged title is not committed, so merely opening and closing the editor changes
    // nothing.
    if (field->text() != item->title())
        m_controller.commitTitle(*item, field->text());
}
