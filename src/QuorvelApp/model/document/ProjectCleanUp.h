#pragma once

// Repairs made each time a project is read, before anything shows it: the standing containers (root
// "urn:quorvel:projectItems", trash "urn:quorvel:trash"), text types of older projects, image files no
// item uses (to the user's Trash), orphaned resources (no statement names them as object) and note files,
// and text items whose files are gone (reported to the user through the document's presenter).

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QuorvelDocument;
class RDFResource;

class ProjectCleanUp final : public QuorvelDocumentComponent {
public:
    // Moves files to the user's Trash; an error when any could not be moved. The default uses the
    // freedesktop Trash; tests install their own.
    using Recycler = std::function<std::optional<qv::Error>(const QList<QUrl>& urls)>;

    explicit ProjectCleanUp(QuorvelDocument& document)
        : m_document(document) { }

    void setRecycler(Recycler recycler) { m_recycler = std::move(recycler); }

    // Makes the root and the trash (titled when untitled).
    void ensureProjectResources();
    // Gives the resource of every "*.xml" file of the working-copy folder (not sub-folders) the text type.
    void validateTextFiles();
    // Hands image files of "images" that no item uses to the recycler.
    void trashOrphanedImages();
    // Deletes orphans from the story model, one pass, sparing the standing resources and comments.
    void trashOrphanedResources();
    // Puts note files of "notes" whose items are orphans or gone into the project trash, making a
    // "Recovered Note N" item for a file without one.
    void trashOrphanedNotes();
    // URIs of the text items (not orphans) whose files are missing, in model order.
    QStringList missingNotes() const;

    void prepareProject(const QuorvelProjectReading&) override { ensureProjectResources(); }
    // The text types, then the orphans; the missing notes go to the user when the event loop next turns.
    void repairProject(const QuorvelProjectReading& reading) override;

private:
    QuorvelDocument& m_document;
    Recycler m_recycler;

    // The story model's resource of a local file, whichever URL spelling the model uses.
    qv::RefPtr<RDFResource> resourceForFile(const QString& path) const;
    qv::Ref<RDFResource> projectTrash();
};
