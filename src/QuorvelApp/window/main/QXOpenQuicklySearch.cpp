/*
 * Finds items by title and ranks them. resultsBelow() walks the tree with its own stack, passes
 * each new item to resultForResource(), and lets keepIfAmongTheBest() hold a short sorted list.
 * Containers met on the way go into one shared trail, from which pathTo() later climbs by index to
 * build a result's path.
 */
#include "QuorvelApp/window/main/QXOpenQuicklySearch.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

QXOpenQuicklyTrail::QXOpenQuicklyTrail(RDFResource& root)
    : m_places { { qv::Ref<RDFResource>(root), -1 } }
{
}

qsizetype QXOpenQuicklyTrail::add(RDFResource& container, qsizetype above)
{
    m_places.append({ qv::Ref<RDFResource>(container), above });
    return m_places.size() - 1;
}

QString QXOpenQuicklyTrail::pathTo(qsizetype place) const
{
    if (place < 0 || place >= m_places.size())
        return QString();
    QStringList titles;
    qsizetype length = 0;
    // The length is tested before a title is added, so the last one may overshoot: titles of 250
    // and 200 characters are both kept, 450 in all. Place 0, the root, ends the climb and is added
    // separately below.
    for (; place > 0 && length < MaximumPathLength; place = m_places[place].above) {
        titles.prepend(m_places[place].container->title());
        length += titles.first().size();
    }
    // A place still above 0 means the limit stopped the climb with containers left out.
    if (place > 0)
        titles.prepend(QStringLiteral("…"));
    titles.prepend(m_places.first().container->title());
    return titles.join(QStringLiteral(" %1 ").arg(QChar(0x25B8)));
}

namespace QXOpenQuicklySearch {

std::optional<QXOpenQuicklyResult> resultForResource(RDFResource& resource, const QString& searchText)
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
        // previousEnd starts at -1, which no found index equals, so the first character starts a
        // run of 1. For "chp" in "Chapter" the hits are 0, 1 and 3, the runs 1, 2, 1, and the rank
        // 2.
        run = found == previousEnd ? run + 1 : 1;
        best = std::max(best, run);
        matched.addIndex(found);
        position = found + 1;
        previousEnd = position;
    }
    if (matched.isEmpty())
        return std::nullopt;
    return QXOpenQuicklyResult { qv::Ref<RDFResource>(resource), matched, best, nullptr, 0 };
}

namespace {

// Keeps `best` sorted by rank, highest first, and at most `MaximumResults` long; a result goes after those
// of its rank, so equals keep the order they were found in.
void keepIfAmongTheBest(QList<QXOpenQuicklyResult>& best, QXOpenQuicklyResult&& result)
{
    // In a full list a tie with the last entry loses, as the earlier find has precedence.
    if (best.size() >= MaximumResults && best.last().rank >= result.rank)
        return;
    // With kept ranks 3, 2, 2, 1, a new rank 2 goes in at index 3, after its equals.
    const auto at = std::upper_bound(best.begin(), best.end(), result.rank, [](quint64 rank, const QXOpenQuicklyResult& kept) { return rank > kept.rank; });
    best.insert(at, std::move(result));
    if (best.size() > MaximumResults)
        best.removeLast();
}

} // namespace

QList<QXOpenQuicklyResult> resultsBelow(RDFResource& root, const QString& searchText)
{
    QList<QXOpenQuicklyResult> best;
    if (searchText.isEmpty())
        return best;
    auto trail = std::make_shared<QXOpenQuicklyTrail>(root);
    // Depth first in the tree's order. A text's headings are its children while it shows its outline.
    struct Frame {
        RDFResourceList children;
        qsizetype next;
        qsizetype place; // of the resource whose children these are
    };
    QList<Frame> stack { { root.children(), 0, 0 } };
    // Starting with the root keeps it out of the results and stops a link back to it from looping.
    QSet<const RDFResource*> visited { &root };
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next == frame.children.size()) {
            stack.removeLast();
            continue;
        }
        // The index moves on before any descent, so the walk resumes at the next sibling once the
        // child frame is popped.
        RDFResource& item = *frame.children[frame.next++];
        if (visited.contains(&item))
            continue;
        visited.insert(&item);
        // Copied out because `frame` refers into the stack, and the append below may move its
        // storage.
        const qsizetype above = frame.place;
        if (auto result = resultForResource(item, searchText)) {
            result->place = above;
            keepIfAmongTheBest(best, std::move(*result));
        }
        if (RDFResourceList children = item.children(); !children.isEmpty())
            stack.append({ std::move(children), 0, trail->add(item, above) });
    }
    // Only the kept results get the trail; they share it, so it lives as long as the last of them.
    for (QXOpenQuicklyResult& result : best)
        result.trail = trail;
    return best;
}

} // namespace QXOpenQuicklySearch
