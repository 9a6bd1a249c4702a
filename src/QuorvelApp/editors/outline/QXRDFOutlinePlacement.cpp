// Where new and moved items may go in an outline over the story model.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFConstants.h"

namespace {

// Compares the exact type name. canMoveResources relies on it both for what may go under a
// section's heading and for what may leave a section.
bool isStorySheet(const QString& type)
{
    return type == QVSectionSheetClass || type == QVSceneSheetClass;
}

} // namespace

// Tries a single place, the start of a container anchor or the row right after a leaf anchor, and
// falls back to the end of the root when canMoveResources refuses it.
// bestParentForInsertingResource starts from the same place but goes on searching.
QXOutlinePlacement QXRDFOutlineController::parentForInsertingObject(const RDFResource& object, const RDFResource* anchor) const
{
    RDFResource* root = rootContainer();
    // Without a root this holds a null parent and index 0, so a caller has to check the parent
    // before using the placement.
    const QXOutlinePlacement atRootEnd { qv::RefPtr<RDFResource>(root), root ? childCount(*root) : 0 };
    if (!root || !anchor)
        return atRootEnd;
    QXOutlinePlacement placement;
    if (isLeaf(*anchor)) {
        placement.parent = parentOfObject(*anchor);
        if (!placement.parent)
            return atRootEnd;
        const qint64 position = indexOfChild(*placement.parent, *anchor);
        // A leaf at index 2 gives 3, the slot just below it. NotFound is passed on unchanged,
        // because adding one would make it look like another index.
        placement.index = position == qv::NotFound ? qv::NotFound : position + 1;
    } else {
        placement = { qv::RefPtr<RDFResource>(const_cast<RDFResource*>(anchor)), 0 };
    }
    if (placement.index != qv::NotFound && canMoveResources({ qv::Ref<RDFResource>(const_cast<RDFResource&>(object)) }, *placement.parent, placement.index))
        return placement;
    return atRootEnd;
}

// Walks from the anchor through insertionPointFollowingParent to the first place canMoveResources
// accepts. When the walk ends or comes back to a place already tried, the default container for
// the resource's type is used, and the end of the root is the last resort.
QXOutlinePlacement QXRDFOutlineController::bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const
{
    RDFResource* root = rootContainer();
    const QXOutlinePlacement atRootEnd { qv::RefPtr<RDFResource>(root), root ? childCount(*root) : 0 };
    const RDFResourceList moved { qv::Ref<RDFResource>(const_cast<RDFResource&>(resource)) };

    std::optional<QXOutlinePlacement> candidate;
    if (anchor && !isLeaf(*anchor)) {
        candidate = QXOutlinePlacement { qv::RefPtr<RDFResource>(const_cast<RDFResource*>(anchor)), 0 };
    } else if (anchor) {
        if (qv::RefPtr<RDFResource> parent = parentOfObject(*anchor)) {
            const qint64 position = indexOfChild(*parent, *anchor);
            candidate = QXOutlinePlacement { parent, position == qv::NotFound ? qv::NotFound : position + 1 };
        }
    }

    // Forward through the tree in display order until the resource is allowed. Every step moves on to
    // a later row or a parent; the visited set keeps a container that holds itself from looping.
    QSet<QPair<const RDFResource*, qint64>> visited;
    // With children [a, F], a leaf anchor a and an empty container F, the places tried are index 1
    // of the parent, index 0 of F, then index 2 of the parent, and after that the slot behind the
    // parent itself.
    while (true) {
        if (!candidate || visited.contains({ candidate->parent.get(), candidate->index })) {
            QuorvelDocument* document = this->document();
            qv::RefPtr<RDFResource> container = document ? ProjectItemTypes::of(*document).defaultContainerForItemType(resource.resourceType()) : nullptr;
            if (!container)
                return atRootEnd;
            // This place leaves the loop untested, which is why the check after the loop is
            // needed.
            candidate = QXOutlinePlacement { container, childCount(*container) };
            break;
        }
        visited.insert({ candidate->parent.get(), candidate->index });
        if (canMoveResources(moved, *candidate->parent, candidate->index)) {
            // The parent is allowed but the anchor's position in it is unknown. canMoveResources
            // doesn't look at the index, so this has to be caught here; the emptied candidate
            // sends the next pass to the default container.
            if (candidate->index == qv::NotFound) {
                candidate.reset();
                continue;
            }
            break;
        }
        candidate = insertionPointFollowingParent(*candidate->parent, candidate->index);
    }
    // Both ways out of the loop leave a candidate with a parent, so it can be dereferenced here.
    if (!root || !canMoveResources(moved, *candidate->parent, candidate->index))
        return atRootEnd;
    return *candidate;
}

// One step of the walk: into a container at `index`, past a leaf there, or, when `index` is
// outside the children, up to the slot behind `parent`. An empty result ends the walk.
std::optional<QXOutlinePlacement> QXRDFOutlineController::insertionPointFollowingParent(const RDFResource& parent, qint64 index) const
{
    const qv::ValueArray children = parent.valueForKey(treeController().childrenKeyPath()).toArray();
    if (index >= 0 && index < children.size()) {
        auto* child = dynamic_cast<RDFResource*>(children[index].objectPointer());
        if (!child)
            return std::nullopt;
        if (!isLeaf(*child))
            return QXOutlinePlacement { qv::RefPtr<RDFResource>(child), 0 };
        qv::RefPtr<RDFResource> childParent = parentOfObject(*child);
        if (!childParent)
            return std::nullopt;
        return QXOutlinePlacement { childParent, indexOfChild(*childParent, *child) + 1 };
    }
    qv::RefPtr<RDFResource> grandparent = parentOfObject(parent);
    // The top of the tree has no further slot. A parent that is its own parent counts as the top
    // too, or the climb would stay on it.
    if (!grandparent || grandparent.get() == &parent)
        return std::nullopt;
    const qint64 position = indexOfChild(*grandparent, parent);
    return QXOutlinePlacement { grandparent, position == qv::NotFound ? qv::NotFound : position + 1 };
}

// Judges the target parent and each item's present parent; the index plays no part. One refused
// item refuses the whole list.
bool QXRDFOutlineController::canMoveResources(const RDFResourceList& resources, const RDFResource& parent, qint64) const
{
    // Moving an item below itself would cut its branch off from the tree and close it into a loop.
    if (objectIsDescendentOfObjects(parent, resources))
        return false;
    const bool parentIsText = isTextFile(&parent);
    // Text wins over heading: a parent that answers to both follows the text rule.
    const bool parentIsHeading = !parentIsText && isHeading(&parent);
    const QUrl parentBase = ProjectTextObjects::baseURLForURL(parent.URL());
    for (const auto& resource : resources) {
        const QString type = resource->resourceType();
        const bool heading = isHeading(resource.ptr());
        // Headings belong to the text they stand in, so they match a parent only when both URLs
        // share the same base.
        const bool sameText = heading && ProjectTextObjects::baseURLForURL(resource->URL()) == parentBase;
        if (parentIsText) {
            if (!sameText)
                return false;
        } else if (parentIsHeading) {
            // Under a heading go headings of the same text, and story sheets if the heading is
            // also a section. Everything else is refused.
            if (heading ? !sameText : !(isStorySheet(type) && parent.hasResourceType(QVSectionClass)))
                return false;
        } else if (heading) {
            return false;
        }
        // This looks at where the item is now, not at the target: an item inside a section may be
        // moved only if it is a story sheet. An item with no parent yet passes.
        qv::RefPtr<RDFResource> present = parentOfObject(*resource);
        if (present && present->hasResourceType(QVSectionClass) && !isStorySheet(type))
            return false;
    }
    return true;
}

bool QXRDFOutlineController::canDuplicateResources(const RDFResourceList& resources) const
{
    QuorvelDocument* document = this->document();
    // The empty list needs its own refusal, since all_of is true for an empty range.
    if (resources.isEmpty() || !document)
        return false;
    const ProjectItemCopies& copies = ProjectItemCopies::of(*document);
    return std::all_of(resources.begin(), resources.end(), [&copies](const auto& resource) { return copies.canDuplicateResource(*resource); });
}
