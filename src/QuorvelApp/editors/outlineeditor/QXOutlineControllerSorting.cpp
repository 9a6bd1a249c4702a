// Sorting the outline by a column: a click on a column's header sorts every level by that column,
// ascending; a second click descending; a third puts the model's own order back. While sorted the rows
// no longer show where items stand, so drops are refused (QXOutlineControllerEditing.cpp).

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "platform/ui/itemviews/ItemViewModel.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QHeaderView>

void QXOutlineController::sortByColumn(int column)
{
    if (column < 0 || column >= outlineColumns().size())
        return;
    qint64 order = 1;
    if (column == m_sortColumn)
        order = m_currentSortOrder > 0 ? -1 : m_currentSortOrder < 0 ? 0
                                                                     : 1;
    setSortOrder(column, order);
}

void QXOutlineController::setSortOrder(int column, qint64 order)
{
    const QList<qv::TableColumn> columns = outlineColumns();
    if (column < 0 || column >= columns.size())
        order = 0;
    m_sortColumn = order == 0 ? -1 : column;
    m_currentSortOrder = order == 0 ? 0 : (order > 0 ? 1 : -1);
    QList<qv::SortDescriptor> descriptors;
    if (m_currentSortOrder != 0)
        descriptors.append({ columns[column].keyPath, m_currentSortOrder > 0 });
    treeController().setSortDescriptors(descriptors);
    if (qv::OutlineView* view = outlineView()) {
        QHeaderView* header = view->header();
        header->setSortIndicatorShown(m_currentSortOrder != 0);
        if (m_currentSortOrder != 0)
            header->setSortIndicator(column, m_currentSortOrder > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    noteRowsChanged();
}
