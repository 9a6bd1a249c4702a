#pragma once

// Every change the user makes to the project's item tree or to an item's properties, each registering
// its own inverse on the document's one undo manager before it changes anything, so that undo and redo
// run the same operations with the saved values swapped.
//
// The project trash is two of these edits: items never leave the tree directly, they move into the
// container "urn:quorvel:trash" and come back to the index paths (from the root) they left, until the
// trash is emptied (ProjectItemCopies::deleteResource). Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>

#include <functional>

class QuorvelDocument;

// Posted (object: the document) after items moved into the trash and before items leave it;
// "selectedObjects" holds the items.
inline const QString QXDidMoveToProjectTrash = QStringLiteral("QXDidMoveToProjectTrash");
inline const QString QXWillMoveFromProjectTrash = QStringLiteral("QXWillMoveFromProjectTrash");
// Posted with the item whose colour changed as object, no user information.
inline const QString QXDidChangeColorNotification = QStringLiteral("QXDidChangeColorNotification");

// The fixed containers of a project's story model.
inline const QString QXProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
inline const QString QXProjectTrashURI = QStringLiteral("urn:quorvel:trash");

class ProjectItemEdits final : public QuorvelDocumentComponent {
public:
    explicit ProjectItemEdits(QuorvelDocument& document)
        : m_document(document) { }
    // The document's facet (every document has one).
    static ProjectItemEdits& of(QuorvelDocument& document);

    // The story model's root and trash containers, or null.
    qv::RefPtr<RDFResource> projectRoot() const;
    qv::RefPtr<RDFResource> trash() const;

    // The old value of the property is replaced by the new one (a null old value adds, a null new value
    // removes).
    void undoableReplaceValue(const qv::RefPtr<RDFItem>& oldValue, const qv::RefPtr<RDFItem>& newValue, const QString& property, RDFResource& resource);
    // Sets the value at the key path; undo sets the value read before.
    void undoableSetValue(const qv::Value& value, const QString& keyPath, qv::Object& object);
    // The same edit when an editor that writes as the user types has set the value already: undo sets
    // the previous value (and redo the one set now), as for undoableSetValue.
    void registerUndoOfSetValue(const qv::Value& previous, const QString& keyPath, qv::Object& object);
    // Sets "color" and posts QXDidChangeColorNotification (on undo and redo as well).
    void makeObjectSetColor(qv::Object& object, const qv::Value& color);
    // Inserts or removes an item of a container (the index decides a removal; the child serves the undo).
    // An insertion that would put a folder into itself (the child is the container or holds it) is
    // refused: false, nothing changes and nothing is registered for undo.
    bool makeParentInsertChild(RDFResource& container, RDFResource& child, qint64 index);
    void makeParentRemoveChild(RDFResource& container, RDFResource& child, qint64 index);
    // Inserts a new item whose undo moves it into the trash rather than deleting it; refused as above.
    bool makeParentInsertTrashableChild(RDFResource& container, RDFResource& child, qint64 index);
    // Adds or removes the objects, in order, in the object's to-many relation for the key.
    void undoableAddObjects(const qv::ValueArray& objects, const QString& key, qv::Object& object);
    void undoableRemoveObjects(const qv::ValueArray& objects, const QString& key, qv::Object& object);
    // The root recounts its descendants (not undoable).
    void updateProjectItemCount();

    // Moves the items into the trash (appended in list order); nothing for an empty list, a project
    // without root or trash, or a list holding the root. Items that do not lie under the root (one
    // already in the trash) are left where they are, and so are the trash and whatever holds it.
    void trashResources(const RDFResourceList& resources);
    // Moves items back from the trash to their index paths, in order; the lists must be of one length.
    void untrashObjects(const RDFResourceList& resources, const QList<RDFIndexPath>& indexPaths);

private:
    QuorvelDocument& m_document;

    // Registers an inverse that runs on this document's facet while the document lives.
    void registerUndo(std::function<void(ProjectItemEdits&)> inverse);
};
