#pragma once

// The attribute runs of a text: a sequence of (length, attribute dictionary) covering the text, with no
// empty run and no two neighbours holding equal dictionaries (equal ones merge).
//
// The runs live in a B+ tree: leaves hold up to 32 runs as 32-bit end offsets and slot numbers into the
// table of the text's distinct dictionaries (RunDictionaryTable.h), with links to their neighbour
// leaves; inner nodes up to 32 children with the running lengths of their children. Compact leaves keep
// a large text's tree small enough to stay in the processor's caches. Finding the run at an index reads
// one node per level and searches it without branches: O(log n) with a small, shallow tree. An edit
// gathers the leaves that hold the character before the edited range to the character after it, rebuilds
// them from a flat list (joining equal neighbours) and splices the new leaves in, splitting or dropping
// inner nodes on the way up: O(log n + k) for k runs touched, never a pass over the whole text.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/RunDictionaryTable.h"

#include <functional>
#include <vector>

namespace qv {

class RunArray {
    struct Leaf;

public:
    struct Run {
        qint64 length;
        ValueDictionary attributes;
    };
    struct Found {
        Range range;
        const ValueDictionary* attributes;
    };
    // Where the last look-up through it ended, kept by the caller between look-ups: one at or after that
    // run, in its leaf or the next, is found there without descending the tree, so walking the runs in
    // order costs a step per run. Any edit of the runs makes every cursor over them stale; a stale cursor,
    // or one of other runs, descends and starts over.
    class Cursor {
    private:
        friend class RunArray;
        const RunArray* m_owner { nullptr };
        quint64 m_stamp { 0 };
        const Leaf* m_leaf { nullptr };
        qint64 m_leafStart { 0 };
        int m_run { 0 };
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
    // The same, starting from `cursor`, which is left at the run found.
    Found runAt(qint64 index, Cursor& cursor) const;

    // Replaces what covers `range` (inside 0..length(), checked by the caller) by `runs`, whose lengths may
    // add up to anything; empty runs are dropped and equal neighbours merge.
    void replace(Range range, std::vector<Run> runs);

    // The runs over `range`, clipped to it.
    std::vector<Run> runs(Range range) const;
    // Calls `visit` with each run over `range` (inside 0..length()), clipped to it, first to last: one
    // lookup, then the leaves in order.
    void forEachRun(Range range, const std::function<void(Range, const ValueDictionary&)>& visit) const;

    // Checks every structural rule (for tests): parents, running lengths, leaf links, no empty or equal
    // neighbouring runs, the run count, the dictionary slots' use counts.
    bool isConsistent() const;

private:
    struct Node;
    struct Leaf;
    struct Inner;
    using Slot = RunDictionaryTable::Slot;
    // A run inside the tree: its length and the slot of its dictionary, holding one use of the slot.
    struct SlotRun {
        qint64 length;
        Slot slot;
    };

    static qint64 lengthOf(const Node* node);
    static void destroy(Node* node);
    static void refreshUpwards(Node* node);
    // Adds `delta` to the running lengths above `node`, whose length changed by it.
    static void shiftUpwards(Node* node, qint64 delta);
    Leaf* findLeaf(qint64 index, qint64* leafStart) const;
    void replaceRuns(Range range, std::vector<Run> runs);
    // Up to this many runs, builds with debug assertions check the whole tree after every replace; above,
    // what the replace rewrote (isLocallyConsistent).
    static constexpr qint64 FullCheckRunLimit = 2000;
    // Appending to the text or replacing its end inside the last leaf, the commonest edit while a text is
    // read or typed, changes that leaf's tail in place; false when the edit is not of that kind.
    bool replaceTail(Range range, std::vector<Run>& runs);
    // Leaves for `runs`; `packLeft` fills them from the left (for runs at the end of the text, where
    // appending goes on).
    static std::vector<Leaf*> makeLeaves(const std::vector<SlotRun>& runs, bool packLeft);
    void replaceChild(Node* old, const std::vector<Node*>& replacements);
    // Every structural rule; neighbouring dictionaries are compared by value where either run meets
    // `compared`, by slot elsewhere.
    bool isConsistent(Range compared) const;
    bool checkNode(const Node* node, const Inner* parent, qint64 start, Range compared, const Leaf*& previousLeaf,
        qint64& runs, std::vector<quint32>* uses) const;
    bool checkLeaf(const Leaf* leaf, const Leaf* previousLeaf, qint64 start, Range compared, std::vector<quint32>* uses) const;
    bool checkInner(const Inner* inner) const;
    // The leaves around `edited`, the range a replace rewrote, with a leaf more on each side, and every
    // inner node above them: all that the replace changed.
    bool isLocallyConsistent(Range edited) const;

    // A value no other state of any run array had: taken by every edit and move, so that a cursor knows
    // whether the runs it points into are still as it saw them.
    static quint64 freshStamp();

    Node* m_root { nullptr };
    qint64 m_runCount { 0 };
    quint64 m_stamp { 0 };
    RunDictionaryTable m_dictionaries;
};

} // namespace qv
