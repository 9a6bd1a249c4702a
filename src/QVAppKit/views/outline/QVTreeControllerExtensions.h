#pragma once

// Finding represented objects in a platform tree controller's content by walking it with the
// controller's own key paths (children, leaf, count), so code that thinks in model objects can ask for
// index paths, parents and descent. The walk reads each key as a single key; a subtree whose count is 0
// is not entered. Stateless.

#include "platform/ui/itemviews/IndexPath.h"
#include "platform/ui/itemviews/TreeController.h"

#include <optional>

namespace QVAppKitExtensions {

// The path of the object's first occurrence, depth first in child order (equality by `isEqual`).
std::optional<qv::IndexPath> indexPathToObject(const qv::TreeController& controller, const qv::Object& object);
// The object at a path, or null; `parent` and `childIndex` (when given) tell where it was found, or how far
// the walk came (null and NotFound before the first level).
qv::Object* objectAtIndexPath(const qv::TreeController& controller, const qv::IndexPath& path, qv::Object** parent = nullptr, qint64* childIndex = nullptr);
// Strict descent: an object does not descend from itself, nothing descends from a leaf.
bool objectIsDescendentOfObject(const qv::TreeController& controller, const qv::Object& object, const qv::Object& ancestor);
bool objectIsDescendentOfObjects(const qv::TreeController& controller, const qv::Object& object, const QList<qv::Object*>& ancestors);
// The object's parent inside the ancestor's subtree, or null.
qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object, const qv::Object& ancestor);
// The object's parent in the whole tree; null for a top-level object and for one not in the tree.
qv::Object* parentOfObject(const qv::TreeController& controller, const qv::Object& object);

} // namespace QVAppKitExtensions
