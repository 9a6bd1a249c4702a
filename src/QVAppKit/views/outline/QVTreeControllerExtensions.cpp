#include "QVAppKit/views/outline/QVTreeControllerExtensions.h"

#include "platform/foundation/KeyValueCoding.h"

namespace QVAppKitExtensions {

namespace {

bool isLeafObject(const qv::TreeController& controller, const qv::Object& object)
{
    return !controller.leafKeyPath().isEmpty() && object.valueForKey(controller.leafKeyPath()).toBool();
}

qv::ValueArray childrenOf(const qv::TreeController& controller, const qv::Object& object)
{
    return controller.childrenKeyPath().isEmpty() ? qv::ValueArray() : object.valueForKey(controller.childrenKeyPath()).toArray();
}

std::optional<qv::IndexPath> searchLevel(const qv::TreeController& controller, const std::optional<qv::IndexPath>& prefix, const qv::ValueArray& children, qint64 count, const qv::Object& target)
{
    for (qint64 i = 0; i < count && i < children.size(); ++i) {
        const qv::Object* child = children[i].objectPointer();
        if (!child)
            continue;
        qv::ValueArray grandchildren;
        qint64 grandcount = 0;
        if (!isLeafObject(controller, *child)) {
            grandcount = controller.countKeyPath().isEmpty() ? -1 : qint64(quint32(child->valueForKey(controller.countKeyPath()).toInteger()));
            if (grandcount != 0) {
                grandchildren = childrenOf(controller, *child);
                if (grandcount < 0)
                    grandcount = grandchildren.size();
            }
        }
        const bool matches = target.isEqual(*child);
        if (!matches && grandcount == 0)
            continue;
        const qv::IndexPath path = prefix ? prefix->indexPathByAddingIndex(i) : qv::IndexPath { i };
        if (matches)
            return path;
        if (auto found = searchLevel(controller, path, grandchildren, grandcount, target))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<qv::IndexPath> indexPathToObject(const qv::TreeController& controller, const qv::Object& object)
{
    const qv::ValueArray content = controller.content();
    return searchLevel(controller, std::nullopt, content, content.size(), object);
}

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
    if (&object == &ancestor || isLeafObject(controller, ancestor))
        return false;
    const qv::ValueArray children = childrenOf(controller, ancestor);
    for (const qv::Value& child : children) {
        if (child.objectPointer() && object.isEqual(*child.objectPointer()))
            return true;
    }
    for (const qv::Value& child : children) {
        if (child.objectPointer() && objectIsDescendentOfObject(controller, object, *child.objectPointer()))
            return true;
    }
    return false;
}

bool objectIsDescendentOfObjects(const qv::TreeController& controller, const qv::Object& object, const QList<qv::Object*>& ancestors)
{
    return std::any_of(ancestors.begin(), ancestors.end(), [&](const qv::Object* ancestor) { return ancestor && objectIsDescendentOfObject(controller, object, *ancestor); });
}

qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object, const qv::Object& ancestor)
{
    if (isLeafObject(controller, ancestor))
        return nullptr;
    for (const qv::Value& value : childrenOf(controller, ancestor)) {
        const qv::Object* child = value.objectPointer();
        if (!child)
            continue;
        if (child == &object)
            return const_cast<qv::Object*>(&ancestor);
        if (qv::Object* found = parentOfObject(controller, object, *child))
            return found;
    }
    return nullptr;
}

qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object)
{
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
