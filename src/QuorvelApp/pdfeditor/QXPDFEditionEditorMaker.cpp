/*
 * Looks up the requested resource's URL among the document's digital editions and, when it names a
 * PDF edition, returns an editor set up for it as a plain view controller.
 */
#include "QuorvelApp/pdfeditor/QXPDFEditionEditorMaker.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/pdfbook/ProjectEditions.h"
#include "QuorvelApp/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/pdfeditor/QXPDFEditionEditor.h"

namespace QXPDFEditionEditorMaker {

qv::RefPtr<QXViewController> makePDFEditionEditor(const QXEditorRequest& request)
{
    qv::RefPtr<QXDigitalEdition> edition = ProjectEditions::of(request.document).digitalEditionForURL(request.resource->URL());
    auto* pdfEdition = dynamic_cast<QXPDFEdition*>(edition.get());
    // The cast yields null both when no edition matches the URL and when the match is another kind
    // of edition.
    if (!pdfEdition)
        return nullptr;
    qv::Ref<QXPDFEditionEditor> editor = qv::make<QXPDFEditionEditor>();
    editor->setDocument(&request.document);
    editor->setTitle(request.resource->title());
    editor->setRepresentedObject(qv::Value(request.resource));
    editor->setPdfEdition(pdfEdition);
    return qv::RefPtr<QXViewController>(editor.ptr());
}

} // namespace QXPDFEditionEditorMaker
