#include "platform/text/RunArray.h"

#include "platform/foundation/Assertions.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace qv {

namespace {

constexpr int LeafCapacity = 32;
constexpr int InnerCapacity = 32;
// Rebuilt nodes are filled to three quarters so that the next edits rarely split them.
constexpr int LeafFill = LeafCapacity * 3 / 4;
constexpr int InnerFill = InnerCapacity * 3 / 4;
// A leaf keeps its runs' ends as 32-bit offsets from its start; only its last run may end further.
constexpr qint64 LeafOffsetLimit = std::numeric_limits<quint32>::max();

// The number of entries of the ascending `ends` that are at most `x`: the index of the entry holding x.
// A count over the whole node rather than a binary search: no branch to mispredict and no chain of
// dependent loads, and the compiler turns it into vector compares.
template<typename T>
int countAtMost(const T* ends, int count, T x)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += ends[i] <= x ? 1 : 0;
    return n;
}

// Splits `total` items into the fewest parts of at most `capacity`: as even as possible, filling to
// `fill`, or full from the left with the rest last when `packLeft`.
std::vector<int> partSizes(int total, int capacity, int fill, bool packLeft = false)
{
    std::vector<int> sizes;
    if (total == 0)
        return sizes;
    if (packLeft) {
        for (; total > 0; total -= capacity)
            sizes.push_back(std::min(total, capacity));
        return sizes;
    }
    int parts = total <= capacity ? 1 : (total + fill - 1) / fill;
    for (int p = 0; p < parts; ++p)
        sizes.push_back(total / parts + (p < total % parts ? 1 : 0));
    return sizes;
}

// Asks for every cache line of a node's first `count` entries at once. A search's probes, and the read of
// the entry it finds, depend on each other; without this a node that is not cached costs one memory round
// trip per probe instead of about one for the node.
template<typename T>
void prefetchLines(const T* entries, int count)
{
    constexpr quintptr Line = 64;
    const quintptr end = quintptr(entries + count);
    for (quintptr line = quintptr(entries) & ~(Line - 1); line < end; line += Line)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace

struct RunArray::Node {
    explicit Node(bool leaf)
        : isLeaf(leaf) { }
    Inner* parent { nullptr };
    const bool isLeaf;
    int count { 0 };
};

struct alignas(64) RunArray::Leaf : Node {
    Leaf()
        : Node(true) { }
    Leaf* previous { nullptr };
    Leaf* next { nullptr };
    qint64 length { 0 };
    // Ends of the runs but the last, relative to the leaf's start; the last run ends at `length`.
    quint32 ends[LeafCapacity];
    Slot dictionarySlots[LeafCapacity];

    qint64 runStart(int i) const { return i ? qint64(ends[i - 1]) : 0; }
    qint64 runEnd(int i) const { return i == count - 1 ? length : qint64(ends[i]); }
    // The run holding `offset` (from the leaf's start, inside it).
    int runHolding(qint64 offset) const
    {
        return countAtMost(ends, count - 1, quint32(std::min(offset, LeafOffsetLimit)));
    }
};

struct RunArray::Inner : Node {
    Inner()
        : Node(false) { }
    qint64 ends[InnerCapacity]; // running lengths of the children
    Node* children[InnerCapacity];
};

qint64 RunArray::lengthOf(const Node* node)
{
    if (!node || node->count == 0)
        return 0;
    return node->isLeaf ? static_cast<const Leaf*>(node)->length : static_cast<const Inner*>(node)->ends[node->count - 1];
}

qint64 RunArray::length() const { return lengthOf(m_root); }

void RunArray::destroy(Node* node)
{
    if (!node)
        return;
    if (node->isLeaf) {
        delete static_cast<Leaf*>(node);
        return;
    }
    auto* inner = static_cast<Inner*>(node);
    for (int i = 0; i < inner->count; ++i)
        destroy(inner->children[i]);
    delete inner;
}

quint64 RunArray::freshStamp()
{
    static std::atomic<quint64> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

RunArray::RunArray(RunArray&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr)), m_runCount(std::exchange(other.m_runCount, 0)), m_stamp(freshStamp()), m_dictionaries(std::move(other.m_dictionaries))
{
    other.m_stamp = freshStamp();
}

RunArray& RunArray::operator=(RunArray&& other) noexcept
{
    std::swap(m_root, other.m_root);
    std::swap(m_runCount, other.m_runCount);
    std::swap(m_dictionaries, other.m_dictionaries);
    m_stamp = freshStamp();
    other.m_stamp = freshStamp();
    return *this;
}

RunArray::~RunArray() { destroy(m_root); }

RunArray::Leaf* RunArray::findLeaf(qint64 index, qint64* leafStart) const
{
    const Node* node = m_root;
    qint64 offset = 0;
    while (node && !node->isLeaf) {
        auto* inner = static_cast<const Inner*>(node);
        prefetchLines(inner->ends, inner->count);
        prefetchLines(inner->children, inner->count);
        int i = std::min(countAtMost(inner->ends, inner->count, index - offset), inner->count - 1);
        if (i > 0)
            offset += inner->ends[i - 1];
        node = inner->children[i];
    }
    *leafStart = offset;
    return const_cast<Leaf*>(static_cast<const Leaf*>(node));
}

RunArray::Found RunArray::runAt(qint64 index) const
{
    qint64 start = 0;
    const Leaf* leaf = findLeaf(index, &start);
    if (!leaf)
        return { Range { 0, 0 }, nullptr };
    prefetchLines(leaf->ends, leaf->count);
    prefetchLines(leaf->dictionarySlots, leaf->count);
    const int i = leaf->runHolding(index - start);
    const qint64 runStart = leaf->runStart(i);
    return { Range { start + runStart, leaf->runEnd(i) - runStart }, &m_dictionaries.at(leaf->dictionarySlots[i]) };
}

RunArray::Found RunArray::runAt(qint64 index, Cursor& cursor) const
{
    if (cursor.m_owner == this && cursor.m_stamp == m_stamp && cursor.m_leaf) {
        const Leaf* leaf = cursor.m_leaf;
        qint64 leafStart = cursor.m_leafStart;
        if (index >= leafStart + leaf->length && leaf->next) {
            leafStart += leaf->length;
            leaf = leaf->next;
            cursor.m_run = 0;
        }
        if (index >= leafStart && index < leafStart + leaf->length) {
            // The run the cursor is at, the one after it, or another of the leaf.
            int i = cursor.m_run;
            if (index < leafStart + leaf->runStart(i) || index >= leafStart + leaf->runEnd(i)) {
                if (i + 1 < leaf->count && index >= leafStart + leaf->runStart(i + 1) && index < leafStart + leaf->runEnd(i + 1))
                    ++i;
                else
                    i = leaf->runHolding(index - leafStart);
            }
            cursor.m_leaf = leaf;
            cursor.m_leafStart = leafStart;
            cursor.m_run = i;
            const qint64 runStart = leaf->runStart(i);
            return { Range { leafStart + runStart, leaf->runEnd(i) - runStart }, &m_dictionaries.at(leaf->dictionarySlots[i]) };
        }
    }
    qint64 start = 0;
    const Leaf* leaf = findLeaf(index, &start);
    if (!leaf)
        return { Range { 0, 0 }, nullptr };
    const int i = leaf->runHolding(index - start);
    cursor.m_owner = this;
    cursor.m_stamp = m_stamp;
    cursor.m_leaf = leaf;
    cursor.m_leafStart = start;
    cursor.m_run = i;
    const qint64 runStart = leaf->runStart(i);
    return { Range { start + runStart, leaf->runEnd(i) - runStart }, &m_dictionaries.at(leaf->dictionarySlots[i]) };
}

void RunArray::refreshUpwards(Node* node)
{
    for (Inner* inner = node->parent; inner; inner = inner->parent) {
        qint64 total = 0;
        for (int i = 0; i < inner->count; ++i) {
            total += lengthOf(inner->children[i]);
            inner->ends[i] = total;
        }
    }
}

void RunArray::shiftUpwards(Node* node, qint64 delta)
{
    if (delta == 0)
        return;
    for (Inner* inner = node->parent; inner; node = inner, inner = inner->parent) {
        int i = int(std::find(inner->children, inner->children + inner->count, node) - inner->children);
        for (; i < inner->count; ++i)
            inner->ends[i] += delta;
    }
}

std::vector<RunArray::Leaf*> RunArray::makeLeaves(const std::vector<SlotRun>& runs, bool packLeft)
{
    std::vector<Leaf*> leaves;
    size_t next = 0;
    while (next < runs.size()) {
        // A run ending past 32-bit offsets from where these leaves start must end its leaf: split the
        // runs there first (only texts of billions of characters have such runs).
        size_t segmentEnd = next;
        for (qint64 position = 0; segmentEnd < runs.size();) {
            position += runs[segmentEnd++].length;
            if (position > LeafOffsetLimit)
                break;
        }
        for (int size : partSizes(int(segmentEnd - next), LeafCapacity, LeafFill, packLeft)) {
            auto* leaf = new Leaf;
            qint64 position = 0;
            for (int i = 0; i < size; ++i, ++next) {
                position += runs[next].length;
                if (i + 1 < size)
                    leaf->ends[i] = quint32(position);
                leaf->dictionarySlots[i] = runs[next].slot;
            }
            leaf->count = size;
            leaf->length = position;
            if (!leaves.empty()) {
                leaves.back()->next = leaf;
                leaf->previous = leaves.back();
            }
            leaves.push_back(leaf);
        }
    }
    return leaves;
}

// Puts `replacements` where `old` was (its parent's child, or the root), splitting overfull parents and
// dropping emptied ones on the way up. `old` itself is left to the caller.
void RunArray::replaceChild(Node* old, const std::vector<Node*>& replacements)
{
    // New inner nodes, filled evenly, that take `nodes` in order as their children.
    auto groupUnderInners = [](const std::vector<Node*>& nodes) {
        std::vector<Node*> inners;
        size_t next = 0;
        for (int size : partSizes(int(nodes.size()), InnerCapacity, InnerFill)) {
            auto* inner = new Inner;
            qint64 total = 0;
            for (int i = 0; i < size; ++i, ++next) {
                inner->children[i] = nodes[next];
                nodes[next]->parent = inner;
                total += lengthOf(nodes[next]);
                inner->ends[i] = total;
            }
            inner->count = size;
            inners.push_back(inner);
        }
        return inners;
    };

    Inner* parent = old->parent;
    if (!parent) {
        if (replacements.empty()) {
            m_root = nullptr;
        } else if (replacements.size() == 1) {
            m_root = replacements.front();
            m_root->parent = nullptr;
        } else {
            // A new level: group the replacements under new inner nodes until one is left.
            std::vector<Node*> level = replacements;
            while (level.size() > 1)
                level = groupUnderInners(level);
            m_root = level.front();
            m_root->parent = nullptr;
        }
        return;
    }

    int index = int(std::find(parent->children, parent->children + parent->count, old) - parent->children);
    std::vector<Node*> children(parent->children, parent->children + index);
    children.insert(children.end(), replacements.begin(), replacements.end());
    children.insert(children.end(), parent->children + index + 1, parent->children + parent->count);

    if (children.empty()) {
        replaceChild(parent, {});
        delete parent;
        return;
    }
    if (int(children.size()) <= InnerCapacity) {
        parent->count = int(children.size());
        std::copy(children.begin(), children.end(), parent->children);
        for (Node* child : children)
            child->parent = parent;
        // Running lengths of the parent and everything above it.
        qint64 total = 0;
        for (int i = 0; i < parent->count; ++i) {
            total += lengthOf(parent->children[i]);
            parent->ends[i] = total;
        }
        refreshUpwards(parent);
        return;
    }
    // Too many children: the parent becomes several inner nodes.
    replaceChild(parent, groupUnderInners(children));
    delete parent;
}

bool RunArray::replaceTail(Range range, std::vector<Run>& runs)
{
    if (!m_root || runs.size() != 1 || runs.front().length <= 0 || range.location <= 0 || range.end() != length())
        return false;
    qint64 leafStart = 0;
    Leaf* leaf = findLeaf(range.location - 1, &leafStart);
    if (leaf->next || range.location <= leafStart)
        return false;
    const qint64 cut = range.location - leafStart;
    const int last = leaf->runHolding(cut - 1); // the run holding the character before
    const bool joins = m_dictionaries.at(leaf->dictionarySlots[last]) == runs.front().attributes;
    // A new run needs a free entry, and the run before it an end that fits the leaf's offsets.
    if (!joins && (last + 1 == LeafCapacity || cut > LeafOffsetLimit))
        return false;
    const qint64 oldLength = leaf->length;
    for (int i = last + 1; i < leaf->count; ++i)
        m_dictionaries.release(leaf->dictionarySlots[i]);
    m_runCount -= leaf->count - (last + 1);
    leaf->count = last + 1;
    leaf->length = cut + runs.front().length;
    if (!joins) {
        leaf->ends[last] = quint32(cut);
        leaf->dictionarySlots[leaf->count] = m_dictionaries.acquire(runs.front().attributes);
        ++leaf->count;
        ++m_runCount;
    }
    shiftUpwards(leaf, leaf->length - oldLength);
    return true;
}

void RunArray::replace(Range range, std::vector<Run> runs)
{
    qint64 expectedLength = length() - range.length;
    qint64 inserted = 0;
    for (const Run& run : runs)
        inserted += std::max<qint64>(run.length, 0);
    expectedLength += inserted;
    m_stamp = freshStamp();
    replaceRuns(range, std::move(runs));
    // Every edit of a text passes here, so the randomized and fuzz tests check the tree on each step.
    // Dictionaries are compared by value only around the edit (elsewhere nothing changed, and identical
    // neighbours still show as equal dictionarySlots). The whole-tree walk is skipped for very large tables, where it
    // would make debug builds quadratic; the same code runs on small ones.
    QV_DEBUG_ASSERT(length() == expectedLength);
    QV_DEBUG_ASSERT(m_runCount > FullCheckRunLimit ? isLocallyConsistent({ range.location - 1, inserted + 2 })
                                                   : isConsistent({ range.location - 1, inserted + 2 }));
}

void RunArray::replaceRuns(Range range, std::vector<Run> runs)
{
    if (replaceTail(range, runs))
        return;
    const qint64 a = range.location;
    const qint64 b = range.end();
    const qint64 total = length();

    // Gather the leaves from the one holding the character before the range to the one holding the
    // character after it, so that joining with the neighbours happens inside what is rebuilt.
    std::vector<Leaf*> gathered;
    qint64 base = 0;
    if (total > 0) {
        Leaf* first = findLeaf(std::max<qint64>(a - 1, 0), &base);
        qint64 ignored = 0;
        Leaf* last = findLeaf(std::min(b, total - 1), &ignored);
        for (Leaf* leaf = first;; leaf = leaf->next) {
            gathered.push_back(leaf);
            if (leaf == last)
                break;
        }
        // A small leaf takes in its right neighbour so that leaves do not crumble with many edits.
        int gatheredRuns = 0;
        for (Leaf* leaf : gathered)
            gatheredRuns += leaf->count;
        if (gatheredRuns < LeafCapacity / 4 && last->next)
            gathered.push_back(last->next);
    }

    // The gathered runs, each with its use of its slot.
    std::vector<SlotRun> old;
    for (Leaf* leaf : gathered) {
        for (int i = 0; i < leaf->count; ++i)
            old.push_back({ leaf->runEnd(i) - leaf->runStart(i), leaf->dictionarySlots[i] });
    }

    // Old runs already differ from their neighbours, so only the new runs and the first old run after
    // them can join what precedes them: comparing dictionaries is the costly part of an edit. Each run
    // pushed brings one use of its slot, which a join gives back.
    std::vector<SlotRun> flat;
    flat.reserve(old.size() + runs.size() + 2);
    auto pushOld = [&](qint64 length, Slot slot, bool mayJoin) {
        if (mayJoin && !flat.empty() && m_dictionaries.equal(flat.back().slot, slot)) {
            flat.back().length += length;
            m_dictionaries.release(slot);
        } else {
            flat.push_back({ length, slot });
        }
    };
    qint64 position = base;
    for (const SlotRun& run : old) {
        const qint64 end = position + run.length;
        if (position < a) {
            // A run that reaches past the range is also needed after it.
            if (end > b)
                m_dictionaries.retain(run.slot);
            pushOld(std::min(end, a) - position, run.slot, false);
        } else if (end <= b) {
            m_dictionaries.release(run.slot); // wholly replaced
        }
        position = end;
    }
    for (const Run& run : runs) {
        if (run.length <= 0)
            continue;
        if (!flat.empty() && m_dictionaries.at(flat.back().slot) == run.attributes)
            flat.back().length += run.length;
        else
            flat.push_back({ run.length, m_dictionaries.acquire(run.attributes) });
    }
    position = base;
    bool firstAfter = true;
    for (const SlotRun& run : old) {
        const qint64 end = position + run.length;
        if (end > b) {
            pushOld(end - std::max(position, b), run.slot, firstAfter);
            firstAfter = false;
        }
        position = end;
    }
    m_runCount += qint64(flat.size()) - qint64(old.size());

    // The common edit stays inside one leaf that can hold the result: rewrite that leaf in place.
    if (gathered.size() == 1 && !flat.empty() && flat.size() <= size_t(LeafCapacity)) {
        qint64 allButLast = 0;
        for (size_t i = 0; i + 1 < flat.size(); ++i)
            allButLast += flat[i].length;
        if (allButLast <= LeafOffsetLimit) {
            Leaf* leaf = gathered.front();
            const qint64 oldLength = leaf->length;
            qint64 end = 0;
            for (size_t i = 0; i < flat.size(); ++i) {
                end += flat[i].length;
                if (i + 1 < flat.size())
                    leaf->ends[i] = quint32(end);
                leaf->dictionarySlots[i] = flat[i].slot;
            }
            leaf->count = int(flat.size());
            leaf->length = end;
            shiftUpwards(leaf, end - oldLength);
            return;
        }
    }

    Leaf* before = gathered.empty() ? nullptr : gathered.front()->previous;
    Leaf* after = gathered.empty() ? nullptr : gathered.back()->next;
    std::vector<Leaf*> leaves = makeLeaves(flat, !after);
    if (!leaves.empty()) {
        leaves.front()->previous = before;
        leaves.back()->next = after;
    }
    Leaf* firstNew = leaves.empty() ? after : leaves.front();
    Leaf* lastNew = leaves.empty() ? before : leaves.back();
    if (before)
        before->next = firstNew;
    if (after)
        after->previous = lastNew;

    std::vector<Node*> replacements(leaves.begin(), leaves.end());
    if (gathered.empty()) {
        // An empty text: the new leaves are the whole tree.
        if (!replacements.empty()) {
            auto* placeholder = new Leaf;
            m_root = placeholder;
            replaceChild(placeholder, replacements);
            delete placeholder;
        }
    } else {
        for (size_t i = 1; i < gathered.size(); ++i) {
            replaceChild(gathered[i], {});
            delete gathered[i];
        }
        replaceChild(gathered.front(), replacements);
        delete gathered.front();
    }
    // A root with one child gives way to that child.
    while (m_root && !m_root->isLeaf && m_root->count == 1) {
        auto* inner = static_cast<Inner*>(m_root);
        m_root = inner->children[0];
        m_root->parent = nullptr;
        delete inner;
    }
}

std::vector<RunArray::Run> RunArray::runs(Range range) const
{
    std::vector<Run> result;
    qint64 position = range.location;
    while (position < range.end()) {
        Found found = runAt(position);
        if (!found.attributes)
            break;
        qint64 end = std::min(found.range.end(), range.end());
        result.push_back({ end - position, *found.attributes });
        position = end;
    }
    return result;
}

void RunArray::forEachRun(Range range, const std::function<void(Range, const ValueDictionary&)>& visit) const
{
    if (range.length <= 0 || !m_root)
        return;
    qint64 leafStart = 0;
    const Leaf* leaf = findLeaf(range.location, &leafStart);
    int i = leaf->runHolding(range.location - leafStart);
    for (; leaf; leaf = leaf->next, i = 0) {
        for (; i < leaf->count; ++i) {
            const qint64 start = std::max(leafStart + leaf->runStart(i), range.location);
            if (start >= range.end())
                return;
            const qint64 end = std::min(leafStart + leaf->runEnd(i), range.end());
            visit({ start, end - start }, m_dictionaries.at(leaf->dictionarySlots[i]));
        }
        leafStart += leaf->length;
    }
}

bool RunArray::checkLeaf(const Leaf* leaf, const Leaf* previousLeaf, qint64 start, Range compared, std::vector<quint32>* uses) const
{
    if (leaf->count <= 0 || leaf->count > LeafCapacity || leaf->previous != previousLeaf || (previousLeaf && previousLeaf->next != leaf))
        return false;
    const Slot* before = previousLeaf ? &previousLeaf->dictionarySlots[previousLeaf->count - 1] : nullptr;
    qint64 beforeStart = previousLeaf ? start - previousLeaf->length + previousLeaf->runStart(previousLeaf->count - 1) : 0;
    for (int i = 0; i < leaf->count; ++i) {
        const Slot slot = leaf->dictionarySlots[i];
        if (leaf->runEnd(i) <= leaf->runStart(i) || slot >= m_dictionaries.slotCount())
            return false;
        if (before) {
            // Neighbours holding one dictionary are always wrong; equal ones are looked for where either
            // run meets `compared`.
            const bool near = beforeStart < compared.end() && start + leaf->runEnd(i) > compared.location;
            if (*before == slot || (near && m_dictionaries.equal(*before, slot)))
                return false;
        }
        if (uses) {
            if (uses->size() <= slot)
                uses->resize(slot + 1);
            ++(*uses)[slot];
        }
        before = &leaf->dictionarySlots[i];
        beforeStart = start + leaf->runStart(i);
    }
    return true;
}

bool RunArray::checkInner(const Inner* inner) const
{
    if (inner->count <= 0 || inner->count > InnerCapacity || (!inner->parent && inner != m_root))
        return false;
    qint64 total = 0;
    for (int i = 0; i < inner->count; ++i) {
        if (inner->children[i]->parent != inner)
            return false;
        total += lengthOf(inner->children[i]);
        if (inner->ends[i] != total)
            return false;
    }
    return true;
}

bool RunArray::checkNode(const Node* node, const Inner* parent, qint64 start, Range compared, const Leaf*& previousLeaf,
    qint64& runs, std::vector<quint32>* uses) const
{
    if (node->parent != parent)
        return false;
    if (node->isLeaf) {
        auto* leaf = static_cast<const Leaf*>(node);
        if (!checkLeaf(leaf, previousLeaf, start, compared, uses))
            return false;
        runs += leaf->count;
        previousLeaf = leaf;
        return true;
    }
    auto* inner = static_cast<const Inner*>(node);
    if (!checkInner(inner))
        return false;
    qint64 total = 0;
    for (int i = 0; i < inner->count; ++i) {
        if (!checkNode(inner->children[i], inner, start + total, compared, previousLeaf, runs, uses))
            return false;
        total += lengthOf(inner->children[i]);
    }
    return true;
}

bool RunArray::isConsistent(Range compared) const
{
    std::vector<quint32> uses;
    if (!m_root)
        return m_runCount == 0 && m_dictionaries.isConsistent(uses);
    const Leaf* previous = nullptr;
    qint64 runs = 0;
    return checkNode(m_root, nullptr, 0, compared, previous, runs, &uses) && !previous->next && runs == m_runCount
        && m_dictionaries.isConsistent(uses);
}

bool RunArray::isLocallyConsistent(Range edited) const
{
    if (!m_root)
        return m_runCount == 0;
    if (m_root->parent)
        return false;
    qint64 start = 0;
    const Leaf* leaf = findLeaf(std::clamp<qint64>(edited.location - 1, 0, length() - 1), &start);
    if (leaf->previous) {
        leaf = leaf->previous;
        start -= leaf->length;
    }
    std::vector<const Inner*> ancestors;
    bool pastEdit = false;
    const Leaf* previous = leaf->previous;
    for (; leaf && !pastEdit; previous = leaf, start += leaf->length, leaf = leaf->next) {
        if (!checkLeaf(leaf, previous, start, edited, nullptr))
            return false;
        const Node* top = leaf;
        for (const Inner* inner = leaf->parent; inner; top = inner, inner = inner->parent) {
            if (std::find(ancestors.begin(), ancestors.end(), inner) != ancestors.end()) {
                top = m_root;
                break;
            }
            ancestors.push_back(inner);
        }
        if (top != m_root)
            return false;
        pastEdit = start + leaf->length > edited.end();
    }
    // The leaf after the one holding the end of the edit, when there is one.
    if (leaf && !checkLeaf(leaf, previous, start, edited, nullptr))
        return false;
    return std::ranges::all_of(ancestors, [this](const Inner* inner) { return checkInner(inner); });
}

bool RunArray::isConsistent() const { return isConsistent({ 0, length() }); }

} // namespace qv
