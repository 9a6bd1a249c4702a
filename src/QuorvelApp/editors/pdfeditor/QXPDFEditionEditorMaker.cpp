/*
 * Makes the editor for a book item by looking up the edition at the resource's URL. Only a PDF
 * edition gets an editor, which receives its document, title and represented object before the
 * edition itself.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditorMaker.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/pdfbook/ProjectEditions.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

namespace QXPDFEditionEditorMaker {

qv::RefPtr<QXViewController> makePDFEditionEditor(const QXEditorRequest& request)
{
    qv::RefPtr<QXDigitalEdition> edition = ProjectEditions::of(request.document).digitalEditionForURL(request.resource->URL());
    // The cast gives null for a missing edition as well as for another kind, so one test covers
    // both.
    auto* pdfEdition = dynamic_cast<QXPDFEdition*>(edition.get());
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
