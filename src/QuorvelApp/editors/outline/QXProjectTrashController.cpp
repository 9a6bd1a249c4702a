/*
 * Shows the project trash as an outline of its own and empties it for good once the user confirms.
 * Emptying starts from the "emptyTrash" action, asks in a sheet, and goes on only in the sheet's
 * callback. The items are first gathered into a flat list, inner items ahead of their folders, and
 * then deleted one by one, so the walk never reads a tree that is being changed. The document is
 * looked up again at each stage, because it may be gone by then.
 */
#include "QuorvelApp/editors/outline/QXProjectTrashController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Alert.h"

#include <QSet>

// Passes false so that the base class is built without the sidebar chrome. The outline gets a
// represented object only if the document has a trash.
QXProjectTrashController::QXProjectTrashController(QuorvelDocument& document)
    : QXProjectOutlineController(document, false)
{
    addAction(QStringLiteral("emptyTrash"), [this](QObject*) { emptyTrash(); });
    if (qv::RefPtr<RDFResource> trash = ProjectItemEdits::of(document).trash())
        setRepresentedObject(qv::Value(trash));
}

void QXProjectTrashController::viewDidLoad()
{
    QXProjectOutlineController::viewDidLoad();
    outlineView()->setObjectName(QStringLiteral("QXProjectTrashController"));
    // Out of the trash items only move.
    setLocalDraggingSourceOperationMask(QXDragOperation::Move);
}

void QXProjectTrashController::emptyTrash()
{
    QWidget* window = outlineView() ? outlineView()->window() : nullptr;
    auto alert = std::make_shared<qv::Alert>();
    alert->setMessageText(qv::localizedString(QStringLiteral("Are you sure you want to remove the items from the project permanently?")));
    alert->setInformativeText(qv::localizedString(QStringLiteral("You cannot undo this action.")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("OK")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    // The callback holds the alert, which keeps it alive while the sheet is up, but holds the
    // controller weakly: if the controller goes first, the answer is dropped.
    alert->beginSheetModalForWindow(window, [self = qv::WeakPtr<QXProjectTrashController>(this), alert](int code) {
        if (self)
            self->completeEmptyTrash(code);
    });
}

void QXProjectTrashController::completeEmptyTrash(int returnCode)
{
    QuorvelDocument* document = this->document();
    if (returnCode != qv::AlertFirstButtonReturn || !document || !model())
        return;
    recursiveDeleteAllItemsInContainer(model()->findResource(QXProjectTrashURI).get());
    // Earlier undo steps could refer to items that no longer exist, so they all go. The change
    // count is raised afterwards to mark the document as edited.
    document->undoManager().removeAllActions();
    document->updateChangeCount(qv::DocumentChangeType::Done);
}

namespace {

// Every item below a container, each after the items inside it, each once. The walk keeps its own stack:
// a chain of folders may be as deep as its file is long.
struct TrashWalk {
    RDFResourceList& array;
    QSet<const RDFResource*> walked;
    QSet<const RDFResource*> appended;

    void append(const qv::Ref<RDFResource>& item)
    {
        if (!appended.contains(item.ptr())) {
            appended.insert(item.ptr());
            array.append(item);
        }
    }

    // For a top holding folder F (with a and b) and then c, the list becomes a, b, F, c: F is
    // appended when its level is popped. The top has no item of its own and is not appended here.
    void gather(const RDFResource& top)
    {
        struct Level {
            const RDFResource* container;
            qv::RefPtr<RDFResource> item; // the container as an item of the one above; null at the top
            qsizetype next;
        };
        walked.insert(&top);
        QList<Level> stack { { &top, nullptr, 0 } };
        while (!stack.isEmpty()) {
            Level& level = stack.last();
            if (level.next == level.container->itemCount()) {
                // Copied out because removeLast destroys the level that the reference points to.
                const qv::RefPtr<RDFResource> done = level.item;
                stack.removeLast();
                if (done)
                    append(qv::Ref<RDFResource>(*done));
                continue;
            }
            // The index moves on before the push below, which may reallocate the stack and leave
            // the level reference dangling.
            const qv::Ref<RDFResource> item = level.container->items()[level.next++];
            if (item->isContainer() && !walked.contains(item.ptr())) {
                walked.insert(item.ptr());
                stack.append({ item.ptr(), item, 0 });
                continue;
            }
            // Reached by plain items and by containers already walked, which are not entered
            // again; this ends the walk when folders contain each other.
            append(item);
        }
    }
};

} // namespace

void QXProjectTrashController::recursiveGatherItemsInContainer(const RDFResource& container, RDFResourceList& array)
{
    TrashWalk walk { array, {}, {} };
    walk.gather(container);
}

void QXProjectTrashController::recursiveDeleteAllItemsInContainer(RDFResource* container)
{
    QuorvelDocument* document = this->document();
    if (!container || !document || !model())
        return;
    RDFResourceList resources;
    recursiveGatherItemsInContainer(*container, resources);
    // The trash itself, held by a folder inside it, stays.
    resources.removeIf([container](const qv::Ref<RDFResource>& resource) { return resource.ptr() == container; });
    if (resources.isEmpty())
        return;
    // Sent before the first delete, while the listed resources are still in place. An empty trash
    // sends nothing.
    document->trashWillEmpty().send(resources);
    RDFModel& model = *this->model();
    for (const auto& resource : resources) {
        // Taken before the delete because the shred after it still needs the URI.
        const QString uri = resource->stringValue();
        ProjectItemCopies::of(*document).deleteResource(*resource);
        model.shredURI(uri);
    }
}

// Enables only "emptyTrash", and only while the trash holds something; other actions are refused
// without asking the base class.
bool QXProjectTrashController::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() != QStringLiteral("emptyTrash"))
        return false;
    qv::RefPtr<RDFResource> trash = model() ? model()->findResource(QXProjectTrashURI) : nullptr;
    return trash && trash->itemCount() != 0;
}
