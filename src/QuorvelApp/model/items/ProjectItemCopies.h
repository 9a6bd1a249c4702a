#pragma once

// Final deletion and duplication of one project item together with the file that carries it in the
// working copy. Deletion happens when the trash is emptied (and not undoably, except for a bookmark, whose
// text changes through the text's undo); duplicates are made in the model (and, for a text file, on disk)
// but inserted by the caller through the undoable edits.
//
// Only files inside the working copy are ever removed or written: an item whose URL names anything
// outside it loses its model resource and nothing else. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"

#include <QUrl>

class QuorvelDocument;

class ProjectItemCopies final : public QuorvelDocumentComponent {
public:
    explicit ProjectItemCopies(QuorvelDocument& document)
        : m_document(document) { }
    static ProjectItemCopies& of(QuorvelDocument& document);

    // Removes the item for good, with its file where it has one inside the working copy. A file that
    // cannot be removed keeps its item; a file already gone does not.
    void deleteResource(RDFResource& resource);

    // No for a bookmark and for a heading of a text.
    bool canDuplicateResource(const RDFResource& resource) const;
    // The copy (titled "<title> copy"), not inserted anywhere, or null for a heading (with a beep). A text
    // file's copy is a new file beside it holding the current text, unsaved edits included, whose
    // comments and bookmarks carry new identifiers; its headings keep theirs, so copy and outline match.
    qv::RefPtr<RDFResource> duplicateResource(RDFResource& resource);
    // The copy of a heading (and everything under it) under another text file.
    qv::Ref<RDFResource> duplicateResource(RDFResource& fragment, const QUrl& baseURL);

private:
    QuorvelDocument& m_document;

    // The URL names a file strictly inside the working copy (compared after cleaning, by component).
    bool ownsFileOf(const QUrl& url) const;
    // Removes such a file (or, with `folder`, a folder); a path that is missing counts as removed.
    bool removeFile(const QUrl& url, bool folder) const;
    void duplicateTextFile(RDFResource& source, RDFResource& copy);
};
