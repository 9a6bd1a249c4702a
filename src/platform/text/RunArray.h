#pragma once

// The attribute runs of a text: a sequence of (length, attribute dictionary) covering the text, with no
// empty run and no two neighbours holding equal dictionaries (equal ones merge).
//
// The runs live in a B+ tree: leaves hold up to 32 runs (their end offsets and dictionaries in arrays,
// and links to their neighbour leaves), inner nodes up to 32 children with the running lengths of their
// children; small nodes keep a lookup to a few cache lines per level. Finding the run at an index reads one node per level and searches it without branches:
// O(log n) with a small, shallow tree. An edit gathers the leaves that hold the character before the
// edited range to the character after it, rebuilds them from a flat list (joining equal neighbours) and
// splices the new leaves in, splitting or dropping inner nodes on the way up: O(log n + k) for k runs
// touched, never a pass over the whole text.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <vector>

namespace qv {

class RunArray {
public:
    struct Run {
        qint64 length;
        ValueDictionary attributes;
    };
    struct Found {
        Range range;
        const ValueDictionary* attributes;
    };

    RunArray() = default;
    RunArray(const RunArray&) = delete;
    RunArray(RunArray&& other) noexcept;
    RunArray& operator=(const RunArray&) = delete;
    RunArray& operator=(RunArray&& other) noexcept;
    ~RunArray();

    qint64 length() const;
    qint64 runCount() const { return m_runCount; }

    // The run holding `index`; 0 <= index < length() (checked by the caller).
    Found runAt(qint64 index) const;

    // Replaces what covers `range` (inside 0..length(), checked by the caller) by `runs`, whose lengths may
    // add up to anything; empty runs are dropped and equal neighbours merge.
    void replace(Range range, std::vector<Run> runs);

    // The runs over `range`, clipped to it.
    std::vector<Run> runs(Range range) const;
    // Calls `visit` with each run over `range` (inside 0..length()), clipped to it, first to last: one
    // lookup, then the leaves in order.
    void forEachRun(Range range, const std::function<void(Range, const ValueDictionary&)>& visit) const;

    // Checks every structural rule (for tests): parents, running lengths, leaf links, no empty or equal
    // neighbouring runs, the run count.
    bool isConsistent() const;

private:
    struct Node;
    struct Leaf;
    struct Inner;

    static qint64 lengthOf(const Node* node);
    static void destroy(Node* node);
    static void refreshUpwards(Node* node);
    // Adds `delta` to the running lengths above `node`, whose length changed by it.
    static void shiftUpwards(Node* node, qint64 delta);
    Leaf* findLeaf(qint64 index, qint64* leafStart) const;
    void replaceRuns(Range range, std::vector<Run> runs);
    // Up to this many runs, builds with debug assertions check the whole tree after every replace.
    static constexpr qint64 FullCheckRunLimit = 20000;
    // Appending to the text or replacing its end inside the last leaf, the commonest edit while a text is
    // read or typed, changes that leaf's tail in place; false when the edit is not of that kind.
    bool replaceTail(Range range, std::vector<Run>& runs);
    std::vector<Leaf*> makeLeaves(std::vector<Run>& runs) const;
    void replaceChild(Node* old, const std::vector<Node*>& replacements);
    bool checkNode(const Node* node, const Inner* parent, const Leaf*& previousLeaf, qint64& runs) const;

    Node* m_root { nullptr };
    qint64 m_runCount { 0 };
};

} // namespace qv
