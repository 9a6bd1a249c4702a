/*
 * Builds the tree of export items depth first, with an explicit stack in place of recursion. A
 * folder gets its children when its level is popped, so `finished` sees inner folders before the
 * ones around them.
 */
#include "QuorvelApp/model/goals/QXExportItemTree.h"

namespace QXExportItemTree {

qv::Ref<QXExportItem> make(RDFResource& root, const std::function<qv::Ref<QXExportItem>(RDFResource&)>& makeItem,
    const std::function<bool(const RDFResource&)>& takes, const std::function<void(QXExportItem&)>& finished)
{
    struct Level {
        qv::Ref<QXExportItem> item;
        RDFResourceList items;
        qsizetype next;
        QList<qv::Ref<QXExportItem>> children;
    };
    const qv::Ref<QXExportItem> top = makeItem(root);
    QList<Level> stack;
    if (!top->isLeaf())
        stack.append({ top, root.items(), 0, {} });
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next < level.items.size()) {
            RDFResource& child = *level.items[level.next++];
            if (!takes(child))
                continue;
            const qv::Ref<QXExportItem> made = makeItem(child);
            level.children.append(made);
            // `made` is already in its parent's list here. `level` must not be used after this
            // append, which can reallocate the stack and leave the reference dangling.
            if (!made->isLeaf())
                stack.append({ made, child.items(), 0, {} });
            continue;
        }
        const Level done = stack.takeLast();
        done.item->setChildren(done.children);
        if (finished)
            finished(*done.item);
    }
    return top;
}

} // namespace QXExportItemTree
