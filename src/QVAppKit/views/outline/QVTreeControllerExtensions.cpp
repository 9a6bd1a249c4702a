/*
 * Answers where a model object sits in a tree controller's content: its index path, its parent, or
 * whether it lies below another object. Nothing is cached; a call reads the keys it needs through
 * key-value coding, starting from the content or from a given ancestor. isLeafObject and
 * childrenOf settle what an unset key path means, and countBelow adds the count key for the index
 * path search. The path and descent searches match with isEqual, while the parent searches match
 * by address.
 */
#include "QVAppKit/views/outline/QVTreeControllerExtensions.h"

#include "platform/foundation/KeyValueCoding.h"

namespace QVAppKitExtensions {

namespace {

// With no leaf key path set nothing is a leaf, so only missing children, or a count of 0 where
// counts are read, end a branch.
bool isLeafObject(const qv::TreeController& controller, const qv::Object& object)
{
    return !controller.leafKeyPath().isEmpty() && object.valueForKey(controller.leafKeyPath()).toBool();
}

qv::ValueArray childrenOf(const qv::TreeController& controller, const qv::Object& object)
{
    return controller.childrenKeyPath().isEmpty() ? qv::ValueArray() : object.valueForKey(controller.childrenKeyPath()).toArray();
}

// The children of a level below which the walk looks, and how many of them count.
qint64 countBelow(const qv::TreeController& controller, const qv::Object& object, qv::ValueArray& children)
{
    if (isLeafObject(controller, object))
        return 0;
    // -1 marks an unset count key path. The cast through quint32 keeps a reported number from
    // being taken for the marker: a reported -1 becomes 4294967295, and the caller still stops at
    // the end of the array.
    qint64 count = controller.countKeyPath().isEmpty() ? -1 : qint64(quint32(object.valueForKey(controller.countKeyPath()).toInteger()));
    if (count != 0) {
        children = childrenOf(controller, object);
        if (count < 0)
            count = children.size();
    }
    return count;
}

} // namespace

// The walks below keep their own stacks: a chain of folders may be as deep as its file is long.
std::optional<qv::IndexPath> indexPathToObject(const qv::TreeController& controller, const qv::Object& object)
{
    struct Level {
        qv::ValueArray children;
        qint64 count;
        qint64 next;
    };
    const qv::ValueArray content = controller.content();
    QList<Level> stack { { content, content.size(), 0 } };
    QList<qint64> path; // the index of each level's child being walked, but the deepest level's
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        // The count may disagree with the array, so the smaller one ends the level: a count of 5
        // over 3 children stops after index 2.
        if (level.next >= level.count || level.next >= level.children.size()) {
            stack.removeLast();
            // The path is one entry shorter than the stack, so the top level has no index to drop.
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        const qint64 index = level.next++;
        const qv::Object* child = level.children[index].objectPointer();
        if (!child)
            continue;
        qv::ValueArray grandchildren;
        const qint64 grandcount = countBelow(controller, *child, grandchildren);
        // With content [A, B] and one leaf in A, a search for B enters A with path [0], drops that
        // entry when A's level runs out, and returns [1].
        if (object.isEqual(*child)) {
            path.append(index);
            return qv::IndexPath(path);
        }
        if (grandcount == 0)
            continue;
        path.append(index);
        stack.append({ std::move(grandchildren), grandcount, 0 });
    }
    return std::nullopt;
}

// Goes down one level per path entry: [1, 0] takes the second top object, reports it as the
// parent, and returns its first child with childIndex 0. After an entry out of range, childIndex
// stays NotFound while parent holds the last object passed. An empty path gives null.
qv::Object* objectAtIndexPath(const qv::TreeController& controller, const qv::IndexPath& path, qv::Object** parent, qint64* childIndex)
{
    if (parent)
        *parent = nullptr;
    if (childIndex)
        *childIndex = qv::NotFound;
    qv::ValueArray children = controller.content();
    for (qsizetype position = 0; position < path.length(); ++position) {
        const qint64 index = path.indexAtPosition(position);
        if (index < 0 || index >= children.size())
            return nullptr;
        qv::Object* child = children[index].objectPointer();
        if (position == path.length() - 1) {
            if (childIndex)
                *childIndex = index;
            return child;
        }
        if (parent)
            *parent = child;
        children = child ? child->valueForKeyPath(controller.childrenKeyPath()).toArray() : qv::ValueArray();
    }
    return nullptr;
}

bool objectIsDescendentOfObject(const qv::TreeController& controller, const qv::Object& object, const qv::Object& ancestor)
{
    if (&object == &ancestor)
        return false;
    // Taken from the end, so not in child order, which does not matter for a yes or no answer.
    QList<const qv::Object*> pending { &ancestor };
    while (!pending.isEmpty()) {
        const qv::Object* node = pending.takeLast();
        if (isLeafObject(controller, *node))
            continue;
        for (const qv::Value& child : childrenOf(controller, *node)) {
            if (const qv::Object* below = child.objectPointer()) {
                if (object.isEqual(*below))
                    return true;
                pending.append(below);
            }
        }
    }
    return false;
}

bool objectIsDescendentOfObjects(const qv::TreeController& controller, const qv::Object& object, const QList<qv::Object*>& ancestors)
{
    return std::any_of(ancestors.begin(), ancestors.end(), [&](const qv::Object* ancestor) { return ancestor && objectIsDescendentOfObject(controller, object, *ancestor); });
}

qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object, const qv::Object& ancestor)
{
    struct Level {
        const qv::Object* parent;
        qv::ValueArray children;
        qsizetype next;
    };
    QList<Level> stack;
    if (!isLeafObject(controller, ancestor))
        stack.append({ &ancestor, childrenOf(controller, ancestor), 0 });
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next == level.children.size()) {
            stack.removeLast();
            continue;
        }
        // The index advances before the append below, which may move the levels in memory; level
        // must not be read after it.
        const qv::Object* child = level.children[level.next++].objectPointer();
        if (!child)
            continue;
        if (child == &object)
            return const_cast<qv::Object*>(level.parent);
        if (!isLeafObject(controller, *child))
            stack.append({ child, childrenOf(controller, *child), 0 });
    }
    return nullptr;
}

qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object)
{
    // Each top object is compared before its subtree is searched. With content [A, B] and B also a
    // child of A, a search for B returns A, because A's subtree comes first.
    for (const qv::Value& value : controller.content()) {
        const qv::Object* top = value.objectPointer();
        if (!top)
            continue;
        if (top == &object)
            return nullptr;
        if (qv::Object* found = parentOfObject(controller, object, *top))
            return found;
    }
    return nullptr;
}

} // namespace QVAppKitExtensions
