// Undoable edits of the project's items and the project trash.

#include "QuorvelApp/model/items/ProjectItemEdits.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <numeric>

namespace {

// Keeps the order of the list; the trash notifications carry their items in this form under
// "selectedObjects".
qv::ValueArray valueArray(const RDFResourceList& resources)
{
    qv::ValueArray array;
    for (const auto& resource : resources)
        array.append(qv::Value(resource));
    return array;
}

} // namespace

ProjectItemEdits& ProjectItemEdits::of(QuorvelDocument& document)
{
    ProjectItemEdits* edits = document.component<ProjectItemEdits>();
    QV_ASSERT(edits, QStringLiteral("The document has no item edits"));
    return *edits;
}

// Looked up by URI on each call, so a replaced model is never answered with a stale root. Callers
// must handle null, which is also the answer while the document has no model.
qv::RefPtr<RDFResource> ProjectItemEdits::projectRoot() const
{
    return m_document.model() ? m_document.model()->findResource(QXProjectItemsURI) : nullptr;
}

qv::RefPtr<RDFResource> ProjectItemEdits::trash() const
{
    return m_document.model() ? m_document.model()->findResource(QXProjectTrashURI) : nullptr;
}

// The edits in this file record their inverse here, and each inverse is itself such an edit:
// running it registers the opposite, which is how an undo leaves a redo behind. The inverse is
// handed the edits object found when it runs, so it must not capture this one.
void ProjectItemEdits::registerUndo(std::function<void(ProjectItemEdits&)> inverse)
{
    // The undo stack may outlive the document's facets only in theory: the document owns both, but an
    // action checks anyway rather than reach a document that is gone.
    qv::WeakPtr<QuorvelDocument> document(&m_document);
    m_document.undoManager().registerUndo(&m_document, [document, inverse = std::move(inverse)] {
        if (QuorvelDocument* alive = document.get())
            inverse(of(*alive));
    });
}

// The undo is the same call with the two values swapped: replacing A by B records "replace B by
// A", and running that records "replace A by B" again. The captured reference keeps the resource
// alive while the undo stack holds the action.
void ProjectItemEdits::undoableReplaceValue(const qv::RefPtr<RDFItem>& oldValue, const qv::RefPtr<RDFItem>& newValue, const QString& property, RDFResource& resource)
{
    qv::Ref<RDFResource> target(resource);
    registerUndo([oldValue, newValue, property, target](ProjectItemEdits& edits) {
        edits.undoableReplaceValue(newValue, oldValue, property, target);
    });
    resource.replaceValue(oldValue.get(), property, newValue.get());
}

void ProjectItemEdits::undoableSetValue(const qv::Value& value, const QString& keyPath, qv::Object& object)
{
    // The old value has to be read before the write below, or the undo would restore the new one.
    registerUndoOfSetValue(object.valueForKeyPath(keyPath), keyPath, object);
    object.setValueForKeyPath(value, keyPath);
}

// Changes nothing itself, so it also suits a value that has already been set, as long as the
// caller kept the previous one. The redo value needs no recording: undoableSetValue reads it from
// the object when the undo runs.
void ProjectItemEdits::registerUndoOfSetValue(const qv::Value& previous, const QString& keyPath, qv::Object& object)
{
    qv::Ref<qv::Object> target(object);
    registerUndo([previous, keyPath, target](ProjectItemEdits& edits) { edits.undoableSetValue(previous, keyPath, target); });
}

// Has its own undo instead of going through undoableSetValue, so that undo and redo announce the
// colour change too. Both announcements come after the write, so observers read the new colour.
void ProjectItemEdits::makeObjectSetColor(qv::Object& object, const qv::Value& color)
{
    const QString key = QStringLiteral("color");
    const qv::Value previous = object.valueForKey(key);
    qv::Ref<qv::Object> target(object);
    registerUndo([previous, target](ProjectItemEdits& edits) { edits.makeObjectSetColor(target, previous); });
    object.setValueForKey(color, key);
    qv::NotificationCenter::defaultCenter().post(QXDidChangeColorNotification, &object);
    m_document.itemColorChanged().send(object);
}

bool ProjectItemEdits::makeParentInsertChild(RDFResource& container, RDFResource& child, qint64 index)
{
    // Asked before the undo is registered: a refused insertion returns false and leaves no undo
    // step behind.
    if (!container.canHoldItem(child))
        return false;
    qv::Ref<RDFResource> parent(container);
    qv::Ref<RDFResource> item(child);
    registerUndo([parent, item, index](ProjectItemEdits& edits) { edits.makeParentRemoveChild(parent, item, index); });
    container.insertObject(child, index);
    updateProjectItemCount();
    return true;
}

// What is removed is whatever stands at the index; the child is only what the undo puts back
// there. The caller must therefore pass the child that really is at that index.
void ProjectItemEdits::makeParentRemoveChild(RDFResource& container, RDFResource& child, qint64 index)
{
    qv::Ref<RDFResource> parent(container);
    qv::Ref<RDFResource> item(child);
    registerUndo([parent, item, index](ProjectItemEdits& edits) { edits.makeParentInsertChild(parent, item, index); });
    container.removeObjectFromItemsAtIndex(index);
    updateProjectItemCount();
}

bool ProjectItemEdits::makeParentInsertTrashableChild(RDFResource& container, RDFResource& child, qint64 index)
{
    if (!container.canHoldItem(child))
        return false;
    qv::Ref<RDFResource> item(child);
    // Undo moves the item to the trash instead of taking it out of the container. trashResources
    // looks up its current place, so no index is recorded, and redo brings it back from there.
    registerUndo([item](ProjectItemEdits& edits) { edits.trashResources({ item }); });
    container.insertObject(child, index);
    updateProjectItemCount();
    return true;
}

// Reads the whole relation, extends it and sets it again, so the object sees one change of the
// key. Duplicates are not filtered: adding B to [A, B] gives [A, B, B].
void ProjectItemEdits::undoableAddObjects(const qv::ValueArray& objects, const QString& key, qv::Object& object)
{
    qv::Ref<qv::Object> target(object);
    registerUndo([objects, key, target](ProjectItemEdits& edits) { edits.undoableRemoveObjects(objects, key, target); });
    qv::ValueArray relation = object.valueForKey(key).toArray();
    for (const qv::Value& added : objects)
        relation.append(added);
    object.setValueForKey(relation, key);
}

void ProjectItemEdits::undoableRemoveObjects(const qv::ValueArray& objects, const QString& key, qv::Object& object)
{
    qv::Ref<qv::Object> target(object);
    registerUndo([objects, key, target](ProjectItemEdits& edits) { edits.undoableAddObjects(objects, key, target); });
    qv::ValueArray relation = object.valueForKey(key).toArray();
    for (const qv::Value& removed : objects) {
        // One occurrence goes for each object given, the first one: removing A from [A, B, A]
        // leaves [B, A]. An object that is not there is skipped.
        const qsizetype at = relation.indexOf(removed);
        if (at >= 0)
            relation.removeAt(at);
    }
    object.setValueForKey(relation, key);
}

void ProjectItemEdits::updateProjectItemCount()
{
    if (qv::RefPtr<RDFResource> root = projectRoot())
        root->updateCountOfDescendents();
}

// Everything is decided before the first change, so a request that moves nothing registers no undo
// and posts nothing.
void ProjectItemEdits::trashResources(const RDFResourceList& resources)
{
    if (resources.isEmpty())
        return;
    qv::RefPtr<RDFResource> root = projectRoot();
    qv::RefPtr<RDFResource> trashContainer = trash();
    if (!root || !trashContainer)
        return;
    for (const auto& resource : resources) {
        // The root among the items cancels the whole request, not just its own move.
        if (resource.ptr() == root.get())
            return;
    }

    // Index paths are recorded before anything moves. Items outside the tree stay where they are, and an
    // item whose folder is trashed with it travels inside that folder; both stay out of the undo record,
    // which keeps its two lists in step.
    RDFResourceList moving;
    QList<RDFIndexPath> indexPaths;
    for (const auto& resource : resources) {
        RDFIndexPath path = root->indexPathToItem(resource);
        // An item listed twice is recorded once, and one the trash cannot hold stays where it is.
        if (path.isEmpty() || moving.contains(resource) || !trashContainer->canHoldItem(resource))
            continue;
        moving.append(resource);
        indexPaths.append(path);
    }
    // A strict prefix test: {0, 2} contains {0, 2, 1}, but neither {0, 3} nor itself, so an item
    // compared with its own path is not taken for carried.
    auto isInside = [](const RDFIndexPath& path, const RDFIndexPath& ancestor) {
        return ancestor.size() < path.size() && std::equal(ancestor.cbegin(), ancestor.cend(), path.cbegin());
    };
    // Runs backwards so that a removal does not shift the entries still to be checked. Dropping a
    // carried folder loses nothing for its contents: of {1}, {1, 0} and {1, 0, 2} only {1} stays,
    // as it is a prefix of both others.
    for (qsizetype i = moving.size() - 1; i >= 0; --i) {
        const bool carried = std::any_of(indexPaths.cbegin(), indexPaths.cend(), [&](const RDFIndexPath& other) { return isInside(indexPaths[i], other); });
        if (carried) {
            moving.removeAt(i);
            indexPaths.removeAt(i);
        }
    }
    if (moving.isEmpty())
        return;

    // Putting items back at their paths restores the tree only in tree order, whatever order the list
    // had: the undo record is sorted so.
    QList<qsizetype> order(moving.size());
    std::iota(order.begin(), order.end(), 0);
    // Positions are sorted rather than items, so one order serves both lists. Take x and y from
    // [x, y, z]: putting y back first at 1 gives [z, y], then x at 0 gives [x, z, y]; x first
    // gives [x, y, z].
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::lexicographical_compare(indexPaths[a].cbegin(), indexPaths[a].cend(), indexPaths[b].cbegin(), indexPaths[b].cend());
    });
    RDFResourceList undoResources;
    QList<RDFIndexPath> undoPaths;
    for (qsizetype i : order) {
        undoResources.append(moving[i]);
        undoPaths.append(indexPaths[i]);
    }

    registerUndo([undoResources, undoPaths](ProjectItemEdits& edits) { edits.untrashObjects(undoResources, undoPaths); });
    // The trash is filled in the caller's order; only the undo record uses tree order.
    for (const auto& resource : moving) {
        if (qv::RefPtr<RDFResource> parent = root->parentOfDescendent(resource))
            parent->removeItem(resource);
        trashContainer->addItem(resource);
    }
    qv::NotificationCenter::defaultCenter().post(QXDidMoveToProjectTrash, &m_document,
        { { QStringLiteral("selectedObjects"), valueArray(moving) } });
    m_document.didMoveToTrash().send(moving);
    root->updateCountOfDescendents();
}

// The lists are paired by position, and the paths must be in tree order, as trashResources records
// them.
void ProjectItemEdits::untrashObjects(const RDFResourceList& resources, const QList<RDFIndexPath>& indexPaths)
{
    QV_ASSERT_PARAMETER(resources.size() == indexPaths.size());
    qv::RefPtr<RDFResource> root = projectRoot();
    qv::RefPtr<RDFResource> trashContainer = trash();
    QV_ASSERT_PARAMETER(root && trashContainer);

    // Redo puts them back into the trash in the order they have there now.
    RDFResourceList inTrashOrder = resources;
    // Must be worked out before the loop below empties the trash. trashResources adds items one by
    // one in list order, so this order rebuilds the same sequence on redo.
    std::stable_sort(inTrashOrder.begin(), inTrashOrder.end(), [&](const qv::Ref<RDFResource>& a, const qv::Ref<RDFResource>& b) {
        return trashContainer->indexOfItem(a) < trashContainer->indexOfItem(b);
    });
    registerUndo([inTrashOrder](ProjectItemEdits& edits) { edits.trashResources(inTrashOrder); });
    // Posted before anything moves, so observers still find the items in the trash.
    qv::NotificationCenter::defaultCenter().post(QXWillMoveFromProjectTrash, &m_document,
        { { QStringLiteral("selectedObjects"), valueArray(resources) } });
    for (qsizetype i = 0; i < resources.size(); ++i) {
        trashContainer->removeItem(resources[i]);
        // The model refuses a place that would hold the item inside itself; the item then stays in the trash.
        if (!root->insertItem(resources[i], indexPaths[i]))
            trashContainer->addItem(resources[i]);
    }
    root->updateCountOfDescendents();
}
