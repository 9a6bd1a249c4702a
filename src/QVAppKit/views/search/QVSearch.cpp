/*
 * Runs a search across providers and exposes its results through key-value coding. startSearch
 * gathers the providers' answers into one flat list, keeping provider order. The key tables let
 * generic code, such as a tree controller, read a result's fields and a group's subgroups by name.
 */
#include "QVAppKit/views/search/QVSearch.h"

#include "platform/foundation/KeyValueCoding.h"

void QVSearch::startSearch()
{
    // Cleared first, so running the same search again replaces the old results instead of adding
    // to them.
    m_searchResults.clear();
    for (QVSearchResultProvider* provider : m_providers) {
        // Null entries in the provider list are tolerated and skipped.
        if (!provider)
            continue;
        if (std::optional<QList<qv::Ref<QVSearchResult>>> results = provider->search(m_searchString))
            m_searchResults.append(*results);
    }
}

void QVSearchResultGroup::setSubgroups(const QList<qv::Ref<QVSearchResult>>& subgroups)
{
    m_subgroups = subgroups;
}

const qv::KeyTable& QVSearchResult::keyTable() const
{
    // Built once, on first use, and shared by all results; it extends the base object's table, so
    // the keys defined there stay available.
    static const qv::KeyTable table = qv::KeyTableBuilder<QVSearchResult>(qv::Object::keyTable())
                                          .readOnly(QStringLiteral("propertyValue"), [](const QVSearchResult& r) { return qv::Value(r.propertyValue()); })
                                          .readOnly(QStringLiteral("title"), [](const QVSearchResult& r) { return qv::Value(r.title()); })
                                          .readOnly(QStringLiteral("propertyName"), [](const QVSearchResult& r) { return qv::Value(r.propertyName()); })
                                          .readOnly(QStringLiteral("range"), [](const QVSearchResult& r) { return qv::Value(r.range()); })
                                          .readOnly(QStringLiteral("url"), [](const QVSearchResult& r) { return qv::Value(r.url()); })
                                          .readOnly(QStringLiteral("isLeaf"), [](const QVSearchResult& r) { return qv::Value(r.isLeaf()); })
                                          .build();
    return table;
}

const qv::KeyTable& QVSearchResultGroup::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<QVSearchResultGroup>(QVSearchResult::keyTable())
                                          .readOnly(QStringLiteral("subgroups"), [](const QVSearchResultGroup& g) {
                                              // The array is built anew on each read, so it
                                              // reflects the subgroups held at that moment.
                                              qv::ValueArray values;
                                              for (const qv::Ref<QVSearchResult>& result : g.subgroups())
                                                  values.append(qv::Value(result));
                                              return qv::Value(values);
                                          })
                                          .build();
    return table;
}
