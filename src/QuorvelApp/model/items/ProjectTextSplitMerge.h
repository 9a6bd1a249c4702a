#pragma once

// Cutting a text file in two at the insertion point, and combining several text files into one. A split
// makes a second item right after the first holding the rest of the text; a merge makes a new item
// holding all the texts one after another in the first one's place and moves the merged items into the
// trash. The tree changes go through the undoable edits, a split's cut through the text view's undo.
// Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Object.h"

class QuorvelDocument;
class QVTextViewInterface;
class QXStyledTextObject;

class ProjectTextSplitMerge final : public QuorvelDocumentComponent {
public:
    explicit ProjectTextSplitMerge(QuorvelDocument& document)
        : m_document(document) { }
    static ProjectTextSplitMerge& of(QuorvelDocument& document);

    // The new item holding the text from `index` on, or null (no item, no copy, the view refused the cut).
    qv::RefPtr<RDFResource> splitStyledTextObject(QXStyledTextObject& text, qint64 index, QVTextViewInterface& textView);
    // The new item "Merged Files" holding the texts in list order, or null for fewer than two items or a
    // first item that is no text file. Items without a text after the first add nothing.
    qv::RefPtr<RDFResource> mergeTextResources(const RDFResourceList& resources);

private:
    QuorvelDocument& m_document;
};
