#include "platform/text/RunArray.h"

#include <algorithm>

namespace qv {

namespace {
constexpr size_t MaximumChunkRuns = 64;
constexpr size_t TargetChunkRuns = 48;
}

struct RunArray::Node {
    Node* left { nullptr };
    Node* right { nullptr };
    quint32 priority { 0 };
    qint64 length { 0 };          // characters in this chunk
    qint64 subtreeLength { 0 };
    qint64 subtreeRuns { 0 };
    std::vector<qint64> ends;     // run ends relative to the chunk's start, ascending
    std::vector<ValueDictionary> attributes;
};

RunArray::RunArray(const RunArray& other) : m_root(clone(other.m_root)), m_seed(other.m_seed) { }

RunArray::RunArray(RunArray&& other) noexcept : m_root(std::exchange(other.m_root, nullptr)), m_seed(other.m_seed) { }

RunArray& RunArray::operator=(const RunArray& other)
{
    if (this != &other) {
        Node* copy = clone(other.m_root);
        destroy(m_root);
        m_root = copy;
    }
    return *this;
}

RunArray& RunArray::operator=(RunArray&& other) noexcept
{
    std::swap(m_root, other.m_root);
    return *this;
}

RunArray::~RunArray() { destroy(m_root); }

qint64 RunArray::lengthOf(const Node* node) { return node ? node->subtreeLength : 0; }
qint64 RunArray::runsOf(const Node* node) { return node ? node->subtreeRuns : 0; }

void RunArray::update(Node* node)
{
    node->subtreeLength = lengthOf(node->left) + node->length + lengthOf(node->right);
    node->subtreeRuns = runsOf(node->left) + qint64(node->ends.size()) + runsOf(node->right);
}

qint64 RunArray::length() const { return lengthOf(m_root); }
qint64 RunArray::runCount() const { return runsOf(m_root); }

RunArray::Node* RunArray::merge(Node* a, Node* b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->priority > b->priority) {
        a->right = merge(a->right, b);
        update(a);
        return a;
    }
    b->left = merge(a, b->left);
    update(b);
    return b;
}

// Left: the chunks that end at or before x.
std::pair<RunArray::Node*, RunArray::Node*> RunArray::splitByEnd(Node* node, qint64 x, qint64 offset)
{
    if (!node)
        return { nullptr, nullptr };
    qint64 start = offset + lengthOf(node->left);
    qint64 end = start + node->length;
    if (end <= x) {
        auto [l, r] = splitByEnd(node->right, x, end);
        node->right = l;
        update(node);
        return { node, r };
    }
    auto [l, r] = splitByEnd(node->left, x, offset);
    node->left = r;
    update(node);
    return { l, node };
}

// Left: the chunks that start before x.
std::pair<RunArray::Node*, RunArray::Node*> RunArray::splitByStart(Node* node, qint64 x, qint64 offset)
{
    if (!node)
        return { nullptr, nullptr };
    qint64 start = offset + lengthOf(node->left);
    if (start < x) {
        auto [l, r] = splitByStart(node->right, x, start + node->length);
        node->right = l;
        update(node);
        return { node, r };
    }
    auto [l, r] = splitByStart(node->left, x, offset);
    node->left = r;
    update(node);
    return { l, node };
}

void RunArray::flatten(Node* node, std::vector<Run>& out, bool move)
{
    if (!node)
        return;
    flatten(node->left, out, move);
    qint64 previous = 0;
    for (size_t i = 0; i < node->ends.size(); ++i) {
        out.push_back({ node->ends[i] - previous, move ? std::move(node->attributes[i]) : node->attributes[i] });
        previous = node->ends[i];
    }
    flatten(node->right, out, move);
}

void RunArray::destroy(Node* node)
{
    if (!node)
        return;
    destroy(node->left);
    destroy(node->right);
    delete node;
}

RunArray::Node* RunArray::clone(const Node* node)
{
    if (!node)
        return nullptr;
    Node* copy = new Node(*node);
    copy->left = clone(node->left);
    copy->right = clone(node->right);
    return copy;
}

quint32 RunArray::nextPriority()
{
    // xorshift32: deterministic, so a text built the same way has the same shape.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}

RunArray::Node* RunArray::makeChunk(std::vector<Run>::iterator begin, std::vector<Run>::iterator end)
{
    Node* node = new Node;
    node->priority = nextPriority();
    node->ends.reserve(size_t(end - begin));
    node->attributes.reserve(size_t(end - begin));
    qint64 position = 0;
    for (auto it = begin; it != end; ++it) {
        position += it->length;
        node->ends.push_back(position);
        node->attributes.push_back(std::move(it->attributes));
    }
    node->length = position;
    update(node);
    return node;
}

RunArray::Found RunArray::runAt(qint64 index) const
{
    const Node* node = m_root;
    qint64 offset = 0;
    while (node) {
        qint64 leftLength = lengthOf(node->left);
        if (index < leftLength) {
            node = node->left;
            continue;
        }
        qint64 local = index - leftLength;
        if (local < node->length) {
            auto it = std::upper_bound(node->ends.begin(), node->ends.end(), local);
            size_t i = size_t(it - node->ends.begin());
            qint64 start = i ? node->ends[i - 1] : 0;
            qint64 chunkStart = offset + leftLength;
            return { Range { chunkStart + start, node->ends[i] - start }, &node->attributes[i] };
        }
        offset += leftLength + node->length;
        index = local - node->length;
        node = node->right;
    }
    return { Range { 0, 0 }, nullptr };
}

void RunArray::replace(Range range, std::vector<Run> runs)
{
    const qint64 a = range.location;
    const qint64 b = range.end();

    // Cut out the chunks that hold the character before the range, the range and the character after
    // it, so that merging with the neighbours happens inside the cut.
    auto [left, rest] = splitByEnd(m_root, a - 1, 0);
    const qint64 base = lengthOf(left);
    auto [middle, right] = splitByStart(rest, b + 1, base);

    std::vector<Run> old;
    flatten(middle, old, true);
    destroy(middle);

    std::vector<Run> flat;
    flat.reserve(old.size() + runs.size() + 2);
    auto push = [&flat](qint64 length, ValueDictionary attributes) {
        if (length <= 0)
            return;
        if (!flat.empty() && flat.back().attributes == attributes)
            flat.back().length += length;
        else
            flat.push_back({ length, std::move(attributes) });
    };
    qint64 position = base;
    for (auto& run : old) {
        if (position < a)
            push(std::min(position + run.length, a) - position, run.attributes);
        position += run.length;
    }
    for (auto& run : runs)
        push(run.length, std::move(run.attributes));
    position = base;
    for (auto& run : old) {
        qint64 end = position + run.length;
        if (end > b)
            push(end - std::max(position, b), std::move(run.attributes));
        position = end;
    }

    Node* rebuilt = nullptr;
    size_t count = flat.size();
    size_t chunks = count <= MaximumChunkRuns ? 1 : (count + TargetChunkRuns - 1) / TargetChunkRuns;
    size_t begin = 0;
    for (size_t c = 0; c < chunks && begin < count; ++c) {
        size_t end = begin + (count - begin) / (chunks - c);
        rebuilt = merge(rebuilt, makeChunk(flat.begin() + qsizetype(begin), flat.begin() + qsizetype(end)));
        begin = end;
    }
    m_root = merge(merge(left, rebuilt), right);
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

} // namespace qv
