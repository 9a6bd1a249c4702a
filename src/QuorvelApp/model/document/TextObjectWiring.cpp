/*
 * Builds a text object around a storage that is already filled, and lets the use decide how much
 * of the project it can reach. A shared object gets callbacks into the document, while shared
 * objects and private copies both get its undo manager and story model. A preview gets only its
 * storage, attributes and base URL. The callbacks hold the document weakly and take a strong
 * reference for the length of one call, so the document cannot go away halfway through.
 */
#include "QuorvelApp/model/document/TextObjectWiring.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"

namespace TextObjectWiring {

qv::Ref<QXStyledTextObject> wire(QuorvelDocument& project, const qv::Ref<QVStyledTextStorage>& storage,
    const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, Use use)
{
    qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
    QXStyledTextObjectDocument services;
    if (use == Use::Shared) {
        // The object may outlive the document (a view still holding it): then the change goes nowhere.
        qv::WeakPtr<QuorvelDocument> document(&project);
        services.updateProjectWordCount = [document](qint64 delta) {
            if (qv::RefPtr<QuorvelDocument> strong = document.strong())
                strong->sessions().updateProjectWordCount(delta);
        };
        // The answer is null when the document is gone or has no ProjectItemTypes component, so
        // callers must expect null.
        services.defaultContainerForItemType = [document](const QString& type) -> qv::RefPtr<RDFResource> {
            qv::RefPtr<QuorvelDocument> strong = document.strong();
            ProjectItemTypes* types = strong ? strong->component<ProjectItemTypes>() : nullptr;
            return types ? types->defaultContainerForItemType(type) : nullptr;
        };
        services.willDeleteResources = [document](const RDFResourceList& resources) {
            if (qv::RefPtr<QuorvelDocument> strong = document.strong())
                strong->trashWillEmpty().send(resources);
        };
        services.makeResourceOfType = [document](const QString& type) -> qv::RefPtr<RDFResource> {
            qv::RefPtr<QuorvelDocument> strong = document.strong();
            ProjectItemTypes* types = strong ? strong->component<ProjectItemTypes>() : nullptr;
            // QVNoteClass skips the canCreateNewResourceOfType check, so a note can be made even
            // where that check would refuse it.
            if (!types || (type != QVNoteClass && !types->canCreateNewResourceOfType(type)))
                return nullptr; // a type the project cannot insert makes nothing
            return qv::RefPtr<RDFResource>(types->makeResourceOfType(type).ptr());
        };
    }
    // For the other two uses the services go in just as constructed, with no callback set here.
    object->setDocument(std::move(services));
    object->setTextStorage(storage);
    object->setDocumentAttributes(documentAttributes);
    if (use != Use::Preview) {
        object->setUndoManager(qv::RefPtr<qv::UndoManager>(project.undoManager()));
        object->setModel(project.model());
    }
    object->setBaseURL(baseURL);
    return object;
}

} // namespace TextObjectWiring
