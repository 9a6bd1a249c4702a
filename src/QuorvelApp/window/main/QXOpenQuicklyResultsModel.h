#pragma once

// The rows of Open Quickly's list over its results: the title with the typed letters marked, the icon
// and the titles above the item. What a row shows is made when the list asks for it, so only the rows on
// screen cost their path text and icon.

#include "QuorvelApp/window/main/QXOpenQuicklySearch.h"

#include <QAbstractListModel>
#include <QIcon>

#include <functional>

class QXOpenQuicklyResultsModel final : public QAbstractListModel {
public:
    // The titles above the item (QString).
    static constexpr int PathRole = Qt::UserRole + 0x4F51;

    using IconProvider = std::function<QIcon(const RDFResource&)>;

    explicit QXOpenQuicklyResultsModel(QObject* parent);

    // The results shown, in order; an empty icon provider shows none.
    void setResults(const QList<QXOpenQuicklyResult>& results, IconProvider icons);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QXOpenQuicklyResult> m_results;
    IconProvider m_icons;
};
