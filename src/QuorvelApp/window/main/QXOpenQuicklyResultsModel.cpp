/*
 * Feeds a ranked result list to a Qt view: setResults() swaps in the rows and the icon source
 * together, then data() answers role by role, building a row's icon and path only when asked.
 */
#include "QuorvelApp/window/main/QXOpenQuicklyResultsModel.h"

#include "QVAppKit/views/themes/views/QXOutlineCells.h"

QXOpenQuicklyResultsModel::QXOpenQuicklyResultsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void QXOpenQuicklyResultsModel::setResults(const QList<QXOpenQuicklyResult>& results, IconProvider icons)
{
    // The reset makes attached views drop their old indexes, current row included, so a choice has
    // to be set again afterwards.
    beginResetModel();
    m_results = results;
    m_icons = std::move(icons);
    endResetModel();
}

int QXOpenQuicklyResultsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invisible top index has rows.
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant QXOpenQuicklyResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const QXOpenQuicklyResult& result = m_results[index.row()];
    switch (role) {
    case Qt::DisplayRole: return result.resource->title();
    // An empty std::function would throw if called, hence the test first.
    case Qt::DecorationRole: return m_icons ? QVariant(m_icons(*result.resource)) : QVariant();
    case Qt::ToolTipRole:
    case PathRole: return result.path();
    case QXHighlightingCellDelegate::MatchResultIndicesRole: return QVariant::fromValue(result.matchResultIndices);
    default: return {};
    }
}
