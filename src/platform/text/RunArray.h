#pragma once

// The attribute runs of a text: a sequence of (length, attribute dictionary) covering the text, with no
// empty run and no two neighbours holding equal dictionaries (equal ones merge).
//
// Runs are kept in chunks of up to 64 runs; the chunks form a treap ordered by position whose nodes know
// the length and run count of their subtree. Finding the run at an index descends the treap and searches
// one chunk: O(log n). An edit cuts out the few chunks around the edited range, rebuilds them from a flat
// list and joins the treap again: O(log n + k) for k runs touched, never a pass over the whole text.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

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
    RunArray(const RunArray& other);
    RunArray(RunArray&& other) noexcept;
    RunArray& operator=(const RunArray& other);
    RunArray& operator=(RunArray&& other) noexcept;
    ~RunArray();

    qint64 length() const;
    qint64 runCount() const;

    // The run holding `index`; 0 <= index < length() (checked by the caller).
    Found runAt(qint64 index) const;

    // Replaces what covers `range` (inside 0..length(), checked by the caller) by `runs`, whose lengths may
    // add up to anything; empty runs are dropped and equal neighbours merge.
    void replace(Range range, std::vector<Run> runs);

    // The runs over `range`, clipped to it.
    std::vector<Run> runs(Range range) const;

private:
    struct Node;
    static qint64 lengthOf(const Node* node);
    static qint64 runsOf(const Node* node);
    static void update(Node* node);
    static Node* merge(Node* a, Node* b);
    static std::pair<Node*, Node*> splitByEnd(Node* node, qint64 x, qint64 offset);
    static std::pair<Node*, Node*> splitByStart(Node* node, qint64 x, qint64 offset);
    static void flatten(Node* node, std::vector<Run>& out, bool move);
    static void destroy(Node* node);
    static Node* clone(const Node* node);
    Node* makeChunk(std::vector<Run>::iterator begin, std::vector<Run>::iterator end);
    quint32 nextPriority();

    Node* m_root { nullptr };
    quint32 m_seed { 0x9E3779B9u };
};

} // namespace qv
