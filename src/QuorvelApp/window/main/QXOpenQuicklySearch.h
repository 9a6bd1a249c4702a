#pragma once

// What Open Quickly finds: every item below a project's root, text headings of texts that show their
// outline included, whose title holds the typed characters in order (case ignored), best first.
//
// One title is matched by taking each typed character at its earliest place after the previous one; the
// rank is the longest run of adjacent matched characters in that match ("cho" in "Chapter One": 0, 1 and
// 8, rank 2). Each result carries the titles above its item (the root's first, joined by " ▸ ").

#include "QVRDF/RDFResource.h"

#include "platform/foundation/IndexSet.h"

struct QXOpenQuicklyResult {
    qv::Ref<RDFResource> resource;
    QString path;
    qv::IndexSet matchResultIndices;
    quint64 rank { 0 };
};

namespace QXOpenQuicklySearch {

// The match of one title, or none (an empty search text or title, a character not found in order).
std::optional<QXOpenQuicklyResult> resultForResource(RDFResource& resource, const QString& path, const QString& searchText);
// The results below the root (never the root itself), sorted by rank, highest first; items of equal rank
// keep the tree's order. Each item is visited once, however the tree is linked.
QList<QXOpenQuicklyResult> resultsBelow(RDFResource& root, const QString& searchText);

} // namespace QXOpenQuicklySearch
