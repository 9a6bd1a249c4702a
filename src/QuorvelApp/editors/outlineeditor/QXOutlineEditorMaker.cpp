/*
 * Makes the outline controller for a request's document, gives it the pane as its delegate and
 * then the resource to show, and returns it as a general view controller.
 */
#include "QuorvelApp/editors/outlineeditor/QXOutlineEditorMaker.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

namespace QXOutlineEditorMaker {

qv::RefPtr<QXViewController> makeOutlineEditor(const QXEditorRequest& request)
{
    qv::Ref<QXOutlineController> editor = qv::make<QXOutlineController>(&request.document);
    editor->setDelegate(request.pane);
    editor->setRepresentedObject(qv::Value(request.resource));
    return qv::RefPtr<QXViewController>(editor.ptr());
}

} // namespace QXOutlineEditorMaker
