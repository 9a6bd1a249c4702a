/*
 * Builds a folder controller for one editor request, giving it the document, title, represented
 * object and delegate before handing it back as a general view controller. The request's resource
 * must not be null.
 */
#include "QuorvelApp/editors/folderview/QXFolderViewMakers.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/folderview/QXFolderController.h"

namespace QXFolderViewMakers {

qv::RefPtr<QXViewController> makeFolderView(const QXEditorRequest& request)
{
    qv::Ref<QXFolderController> folder = qv::make<QXFolderController>();
    folder->setDocument(&request.document);
    folder->setTitle(request.resource->title());
    folder->setRepresentedObject(qv::Value(request.resource));
    folder->setDelegate(request.pane);
    return qv::RefPtr<QXViewController>(folder.ptr());
}

} // namespace QXFolderViewMakers
