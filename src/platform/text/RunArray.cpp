#include "platform/text/RunArray.h"

#include "platform/foundation/Assertions.h"

#include <algorithm>

namespace qv {

namespace {

constexpr int LeafCapacity = 32;
constexpr int InnerCapacity = 32;
// Rebuilt nodes are filled to three quarters so that the next edits rarely split them.
constexpr int LeafFill = LeafCapacity * 3 / 4;
constexpr int InnerFill = InnerCapacity * 3 / 4;

// The number of entries of the ascending `ends` that are at most `x`: the index of the entry holding x.
// Branch-free, so random lookups do not pay for mispredictions.
int countAtMost(const qint64* ends, int count, qint64 x)
{
    if (count == 0)
        return 0;
    const qint64* base = ends;
    int n = count;
    while (n > 1) {
        int half = n / 2;
        base = base[half - 1] <= x ? base + half : base;
        n -= half;
    }
    return int(base - ends) + (*base <= x ? 1 : 0);
}

// Splits `total` items into the fewest parts of at most `capacity`, as even as possible, filling to `fill`.
std::vector<int> partSizes(int total, int capacity, int fill)
{
    std::vector<int> sizes;
    if (total == 0)
        return sizes;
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
    constexpr int PerLine = 64 / int(sizeof(T)) > 0 ? 64 / int(sizeof(T)) : 1;
    for (int i = 0; i < count; i += PerLine)
        __builtin_prefetch(entries + i);
}

} // namespace

struct RunArray::Node {
    explicit Node(bool leaf)
        : isLeaf(leaf) { }
    Inner* parent { nullptr };
    const bool isLeaf;
    int count { 0 };
};

struct RunArray::Leaf : Node {
    Leaf()
        : Node(true) { }
    Leaf* previous { nullptr };
    Leaf* next { nullptr };
    qint64 ends[LeafCapacity]; // run ends relative to the leaf's start
    ValueDictionary attributes[LeafCapacity];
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
    return node->isLeaf ? static_cast<const Leaf*>(node)->ends[node->count - 1] : static_cast<const Inner*>(node)->ends[node->count - 1];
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

RunArray::RunArray(RunArray&& other) noexcept
    : m_root(std::exchange(other.m_root, nullptr)), m_runCount(std::exchange(other.m_runCount, 0))
{
}

RunArray& RunArray::operator=(RunArray&& other) noexcept
{
    std::swap(m_root, other.m_root);
    std::swap(m_runCount, other.m_runCount);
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
    prefetchLines(leaf->attributes, leaf->count);
    int i = std::min(countAtMost(leaf->ends, leaf->count, index - start), leaf->count - 1);
    qint64 runStart = i ? leaf->ends[i - 1] : 0;
    return { Range { start + runStart, leaf->ends[i] - runStart }, &leaf->attributes[i] };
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

std::vector<RunArray::Leaf*> RunArray::makeLeaves(std::vector<Run>& runs) const
{
    std::vector<Leaf*> leaves;
    size_t next = 0;
    for (int size : partSizes(int(runs.size()), LeafCapacity, LeafFill)) {
        auto* leaf = new Leaf;
        qint64 position = 0;
        for (int i = 0; i < size; ++i, ++next) {
            position += runs[next].length;
            leaf->ends[i] = position;
            leaf->attributes[i] = std::move(runs[next].attributes);
        }
        leaf->count = size;
        if (!leaves.empty()) {
            leaves.back()->next = leaf;
            leaf->previous = leaves.back();
        }
        leaves.push_back(leaf);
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
    const int last = countAtMost(leaf->ends, leaf->count, cut - 1); // the run holding the character before
    const bool joins = leaf->attributes[last] == runs.front().attributes;
    if (!joins && last + 1 == LeafCapacity)
        return false;
    const qint64 oldLength = leaf->ends[leaf->count - 1];
    for (int i = last + 1; i < leaf->count; ++i)
        leaf->attributes[i] = ValueDictionary();
    m_runCount -= leaf->count - (last + 1);
    leaf->count = last + 1;
    leaf->ends[last] = cut;
    if (joins) {
        leaf->ends[last] += runs.front().length;
    } else {
        leaf->ends[leaf->count] = cut + runs.front().length;
        leaf->attributes[leaf->count] = std::move(runs.front().attributes);
        ++leaf->count;
        ++m_runCount;
    }
    shiftUpwards(leaf, leaf->ends[leaf->count - 1] - oldLength);
    return true;
}

void RunArray::replace(Range range, std::vector<Run> runs)
{
    qint64 expectedLength = length() - range.length;
    for (const Run& run : runs)
        expectedLength += run.length;
    replaceRuns(range, std::move(runs));
    // Every edit of a text passes here, so the randomized and fuzz tests check the tree on each step. The
    // whole-tree walk is skipped for very large tables, where it would make debug builds quadratic; the
    // same code runs on small ones.
    QV_DEBUG_ASSERT(length() == expectedLength);
    QV_DEBUG_ASSERT(m_runCount > FullCheckRunLimit || isConsistent());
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

    std::vector<Run> old;
    for (Leaf* leaf : gathered) {
        qint64 previous = 0;
        for (int i = 0; i < leaf->count; ++i) {
            old.push_back({ leaf->ends[i] - previous, std::move(leaf->attributes[i]) });
            previous = leaf->ends[i];
        }
    }

    // Old runs already differ from their neighbours, so only the new runs and the first old run after
    // them can join what precedes them: comparing dictionaries is the costly part of an edit.
    std::vector<Run> flat;
    flat.reserve(old.size() + runs.size() + 2);
    auto push = [&flat](qint64 length, ValueDictionary&& attributes, bool mayJoin) {
        if (length <= 0)
            return;
        if (mayJoin && !flat.empty() && flat.back().attributes == attributes)
            flat.back().length += length;
        else
            flat.push_back({ length, std::move(attributes) });
    };
    qint64 position = base;
    for (auto& run : old) {
        if (position < a) {
            const qint64 end = position + run.length;
            // A run that reaches past the range is also needed after it.
            push(std::min(end, a) - position, end > b ? ValueDictionary(run.attributes) : std::move(run.attributes), false);
        }
        position += run.length;
    }
    for (auto& run : runs)
        push(run.length, std::move(run.attributes), true);
    position = base;
    bool firstAfter = true;
    for (auto& run : old) {
        qint64 end = position + run.length;
        if (end > b) {
            push(end - std::max(position, b), std::move(run.attributes), firstAfter);
            firstAfter = false;
        }
        position = end;
    }
    m_runCount += qint64(flat.size()) - qint64(old.size());

    // The common edit stays inside one leaf that can hold the result: rewrite that leaf in place.
    if (gathered.size() == 1 && !flat.empty() && flat.size() <= size_t(LeafCapacity)) {
        Leaf* leaf = gathered.front();
        const qint64 oldLength = lengthOf(leaf);
        qint64 end = 0;
        for (size_t i = 0; i < flat.size(); ++i) {
            end += flat[i].length;
            leaf->ends[i] = end;
            leaf->attributes[i] = std::move(flat[i].attributes);
        }
        for (int i = int(flat.size()); i < leaf->count; ++i)
            leaf->attributes[i] = ValueDictionary();
        leaf->count = int(flat.size());
        shiftUpwards(leaf, end - oldLength);
        return;
    }

    std::vector<Leaf*> leaves = makeLeaves(flat);
    Leaf* before = gathered.empty() ? nullptr : gathered.front()->previous;
    Leaf* after = gathered.empty() ? nullptr : gathered.back()->next;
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
    int i = std::min(countAtMost(leaf->ends, leaf->count, range.location - leafStart), leaf->count - 1);
    for (; leaf; leaf = leaf->next, i = 0) {
        for (; i < leaf->count; ++i) {
            const qint64 start = std::max(leafStart + (i ? leaf->ends[i - 1] : 0), range.location);
            if (start >= range.end())
                return;
            const qint64 end = std::min(leafStart + leaf->ends[i], range.end());
            visit({ start, end - start }, leaf->attributes[i]);
        }
        leafStart += leaf->ends[leaf->count - 1];
    }
}

bool RunArray::checkNode(const Node* node, const Inner* parent, const Leaf*& previousLeaf, qint64& runs) const
{
    if (node->parent != parent || node->count <= 0)
        return false;
    if (node->isLeaf) {
        auto* leaf = static_cast<const Leaf*>(node);
        if (leaf->previous != previousLeaf || (previousLeaf && previousLeaf->next != leaf))
            return false;
        qint64 previousEnd = 0;
        for (int i = 0; i < leaf->count; ++i) {
            if (leaf->ends[i] <= previousEnd)
                return false;
            previousEnd = leaf->ends[i];
            const ValueDictionary* before = i ? &leaf->attributes[i - 1]
                                              : (previousLeaf ? &previousLeaf->attributes[previousLeaf->count - 1] : nullptr);
            if (before && *before == leaf->attributes[i])
                return false;
        }
        runs += leaf->count;
        previousLeaf = leaf;
        return true;
    }
    auto* inner = static_cast<const Inner*>(node);
    qint64 total = 0;
    for (int i = 0; i < inner->count; ++i) {
        if (!checkNode(inner->children[i], inner, previousLeaf, runs))
            return false;
        total += lengthOf(inner->children[i]);
        if (inner->ends[i] != total)
            return false;
    }
    return true;
}

bool RunArray::isConsistent() const
{
    if (!m_root)
        return m_runCount == 0;
    const Leaf* previous = nullptr;
    qint64 runs = 0;
    return checkNode(m_root, nullptr, previous, runs) && !previous->next && runs == m_runCount;
}

} // namespace qv
