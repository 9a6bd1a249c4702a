#include "QuorvelApp/window/main/QXOpenQuicklySearch.h"

#include <QSet>

#include <algorithm>

namespace QXOpenQuicklySearch {

std::optional<QXOpenQuicklyResult> resultForResource(RDFResource& resource, const QString& path, const QString& searchText)
{
    if (searchText.isEmpty())
        return std::nullopt;
    const QString title = resource.title();
    qsizetype position = 0;
    qsizetype previousEnd = -1;
    quint64 run = 1;
    quint64 best = 1;
    qv::IndexSet matched;
    for (const QChar character : searchText) {
        const qsizetype found = title.indexOf(character, position, Qt::CaseInsensitive);
        if (found < 0)
            return std::nullopt;
        run = found == previousEnd ? run + 1 : 1;
        best = std::max(best, run);
        matched.addIndex(found);
        position = found + 1;
        previousEnd = position;
    }
    if (matched.isEmpty())
        return std::nullopt;
    return QXOpenQuicklyResult { qv::Ref<RDFResource>(resource), path, matched, best };
}

namespace {

// A text's headings are its items while it shows its outline, and it has no children otherwise.
RDFResourceList childrenOf(const RDFResource& resource)
{
    return resource.children();
}

void walk(RDFResource& resource, const QString& path, const QString& searchText, QSet<const RDFResource*>& visited, QList<QXOpenQuicklyResult>& results)
{
    if (visited.contains(&resource))
        return;
    visited.insert(&resource);
    if (auto result = resultForResource(resource, path, searchText))
        results.append(std::move(*result));
    const QString childPath = QStringLiteral("%1 %2 %3").arg(path, QChar(0x25B8), resource.title());
    for (const qv::Ref<RDFResource>& child : childrenOf(resource))
        walk(*child, childPath, searchText, visited, results);
}

} // namespace

QList<QXOpenQuicklyResult> resultsBelow(RDFResource& root, const QString& searchText)
{
    QList<QXOpenQuicklyResult> results;
    if (searchText.isEmpty())
        return results;
    QSet<const RDFResource*> visited { &root };
    for (const qv::Ref<RDFResource>& child : root.children())
        walk(*child, root.title(), searchText, visited, results);
    std::stable_sort(results.begin(), results.end(), [](const QXOpenQuicklyResult& a, const QXOpenQuicklyResult& b) { return a.rank > b.rank; });
    return results;
}

} // namespace QXOpenQuicklySearch
