#pragma once

// One search over a list of result providers: `startSearch` asks each provider, in order, for its results
// for `searchString` and collects what they answer (a provider answering nothing adds nothing).

#include "QVAppKit/views/search/QVSearchResult.h"

#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

#include <optional>

// What answers a search: the project document's search facet, in this program.
class QVSearchResultProvider {
public:
    virtual ~QVSearchResultProvider() = default;
    // The results (top-level results and groups), or none when nothing matches.
    virtual std::optional<QList<qv::Ref<QVSearchResult>>> search(const QString& searchString) = 0;
};

class QVSearch final : public qv::Object {
public:
    QVSearch() = default;

    const QString& searchString() const { return m_searchString; }
    void setSearchString(const QString& string) { m_searchString = string; }
    // Providers are not owned: each must outlive the search or be taken out first.
    const QList<QVSearchResultProvider*>& searchResultProviders() const { return m_providers; }
    void setSearchResultProviders(const QList<QVSearchResultProvider*>& providers) { m_providers = providers; }
    const QList<qv::Ref<QVSearchResult>>& searchResults() const { return m_searchResults; }

    void startSearch();

    QString className() const override { return QStringLiteral("QVSearch"); }

private:
    QString m_searchString;
    QList<QVSearchResultProvider*> m_providers;
    QList<qv::Ref<QVSearchResult>> m_searchResults;
};
