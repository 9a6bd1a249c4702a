// Duplicating, deleting and renaming the items of an outline over the story model.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/UndoManager.h"

namespace {

// The objects that do not lie inside another of them, in their order.
RDFResourceList outermost(const QXRDFOutlineController& controller, const RDFResourceList& objects)
{
    RDFResourceList kept;
    for (const auto& object : objects) {
        RDFResourceList others;
        for (const auto& other : objects) {
            if (other.ptr() != object.ptr())
                others.append(other);
        }
        if (!controller.objectIsDescendentOfObjects(object, others))
            kept.append(object);
    }
    return kept;
}

} // namespace

void QXRDFOutlineController::duplicateOutlineItem()
{
    QuorvelDocument* document = this->document();
    const RDFResourceList objects = outermost(*this, objectsForAction());
    if (!document || objects.isEmpty())
        return;
    const RDFResource& last = *objects.last();
    qv::RefPtr<RDFResource> parent = parentOfObject(last);
    if (!parent)
        parent = qv::RefPtr<RDFResource>(rootContainer());
    if (!parent)
        return;
    const qint64 position = parent->indexOfItem(last);
    qint64 index = position == qv::NotFound ? parent->itemCount() : position + 1;
    RDFResourceList copies;
    for (const auto& object : objects) {
        qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(*document).duplicateResource(*object);
        if (!copy)
            continue;
        parent->insertItem(*copy, index++);
        copies.append(*copy);
    }
    if (copies.isEmpty())
        return;
    setSelectedObjects(copies);
    // Undoing the duplicate moves the copies to the project trash (from where redo brings them back).
    undoManager()->registerUndo(this, [document = qv::WeakPtr<QuorvelDocument>(document), copies] {
        if (QuorvelDocument* owner = document.get())
            ProjectItemEdits::of(*owner).trashResources(copies);
    });
}

void QXRDFOutlineController::deleteOutlineItem()
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    RDFResourceList trashed;
    for (const auto& object : outermost(*this, objectsForAction())) {
        if (isHeading(object.ptr()) || object->hasResourceType(QVBookmarkClass)) {
            // Headings and bookmarks live in their texts: they go with their text, undoably there.
            if (qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(object->URL())))
                text->undoableRemoveResource(*object);
            continue;
        }
        trashed.append(object);
    }
    if (trashed.isEmpty())
        return;
    setSelectedObjects({});
    ProjectItemEdits::of(*document).trashResources(trashed);
}

void QXRDFOutlineController::renameOutlineItem()
{
    const int row = rowForAction();
    if (row != -1)
        editRow(row);
}

void QXRDFOutlineController::commitTitle(RDFResource& object, const QString& title)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    // One undo step that restores the old title through the document (which records the redo).
    ProjectItemEdits::of(*document).undoableSetValue(title, QStringLiteral("title"), object);
}
