/*
 * Copies a split tree depth first in written order, with one pane budget shared by the whole walk,
 * and counts what is left out so that an uncut tree can be returned as it came.
 */
#include "QVAppKit/views/workspace/QXSplitTreeBounds.h"

#include "QVAppKit/views/workspace/QXSplittableViewController.h"

namespace {

struct TreeCutter {
    qsizetype panesLeft = QXSplitTreeBounds::MaximumPanes;
    qsizetype dropped = 0;

    // A child without the split view key counts as a pane, whatever kind of value it is.
    static bool isNode(const qv::Value& child)
    {
        return child.kind() == qv::Value::Kind::Dictionary && child.toDictionary().contains(QXSplitTreeSplitViewKey);
    }

    // The node with the children that fit; `depth` counts the node itself.
    qv::ValueDictionary cut(const qv::ValueDictionary& node, qsizetype depth)
    {
        qv::ValueDictionary result = node;
        qv::ValueArray kept;
        for (const qv::Value& child : node.value(QXSplitTreeSubviewsKey).toArray()) {
            if (!isNode(child)) {
                keepPane(child, kept);
                continue;
            }
            // A node below the depth limit, or met once the budget is spent, is replaced by an
            // empty one and counts as one drop, however many panes it holds.
            qv::ValueDictionary nested = depth < QXSplitTreeBounds::MaximumDepth && panesLeft > 0 ? cut(child.toDictionary(), depth + 1) : qv::ValueDictionary {};
            if (nested.value(QXSplitTreeSubviewsKey).toArray().isEmpty())
                ++dropped;
            else
                kept.append(nested);
        }
        if (node.contains(QXSplitTreeSubviewsKey))
            result[QXSplitTreeSubviewsKey] = kept;
        return result;
    }

    void keepPane(const qv::Value& pane, qv::ValueArray& kept)
    {
        if (panesLeft == 0) {
            ++dropped;
            return;
        }
        --panesLeft;
        kept.append(pane);
    }
};

} // namespace

QXSplitTreeBounds::Bounded QXSplitTreeBounds::bounded(const qv::ValueDictionary& tree)
{
    TreeCutter cutter;
    qv::ValueDictionary result = cutter.cut(tree, 1);
    // A root with 18 panes comes back with the first 16 and a count of 2.
    return { cutter.dropped == 0 ? tree : std::move(result), cutter.dropped };
}
