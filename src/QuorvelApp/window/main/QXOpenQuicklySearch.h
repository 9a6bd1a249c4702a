#pragma once

// What Open Quickly finds: every item below a project's root, text headings of texts that show their
// outline included, whose title holds the typed characters in order (case ignored), best first.
//
// One title is matched by taking each typed character at its earliest place after the previous one; the
// rank is the longest run of adjacent matched characters in that match ("cho" in "Chapter One": 0, 1 and
// 8, rank 2). Each result knows the titles above its item (the root's first, joined by " ▸ ").
//
// A search keeps only the best `MaximumResults` (a list shows a handful; more letters narrow it) and makes
// no text per result while it walks: a result's path is made from the walk's trail when it is asked for,
// when its row shows. The walk keeps its own stack, so a chain of folders as deep as its file is long
// costs time and memory in proportion to the items, never the square of the depth.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/IndexSet.h"

#include <memory>

// The containers a search went through, each with the one above it, so that a result's path can be made
// afterwards from its item's container up to the root.
class QXOpenQuicklyTrail {
public:
    // The most characters of titles a path keeps: past them it keeps the root's title and the titles
    // nearest the item, with "…" for those between (a row shows the end of a path).
    static constexpr qsizetype MaximumPathLength = 400;

    // The root's place is 0; `above` is the place of the container that holds `container`.
    explicit QXOpenQuicklyTrail(RDFResource& root);
    qsizetype add(RDFResource& container, qsizetype above);
    // The titles from the root down to the container at `place`.
    QString pathTo(qsizetype place) const;

private:
    struct Place {
        qv::Ref<RDFResource> container;
        qsizetype above;
    };
    QList<Place> m_places;
};

struct QXOpenQuicklyResult {
    qv::Ref<RDFResource> resource;
    qv::IndexSet matchResultIndices;
    quint64 rank { 0 };
    // Where the search met the item's container; a result matched alone has no path.
    std::shared_ptr<const QXOpenQuicklyTrail> trail;
    qsizetype place { 0 };

    // The titles above the item, as a row shows them ("Project ▸ Drafts").
    QString path() const { return trail ? trail->pathTo(place) : QString(); }
};

namespace QXOpenQuicklySearch {

// The most results a search keeps, the best ones.
inline constexpr qsizetype MaximumResults = 200;

// The match of one title, or none (an empty search text or title, a character not found in order).
std::optional<QXOpenQuicklyResult> resultForResource(RDFResource& resource, const QString& searchText);
// The best results below the root (never the root itself), at most `MaximumResults`, sorted by rank,
// highest first; items of equal rank keep the tree's order. Each item is visited once, however the tree is
// linked.
QList<QXOpenQuicklyResult> resultsBelow(RDFResource& root, const QString& searchText);

} // namespace QXOpenQuicklySearch
