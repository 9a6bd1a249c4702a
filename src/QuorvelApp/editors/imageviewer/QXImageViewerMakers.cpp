/*
 * Makes an image controller for an editor request and hands it back as a general view controller.
 */
#include "QuorvelApp/editors/imageviewer/QXImageViewerMakers.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/imageviewer/QXImageController.h"

namespace QXImageViewerMakers {

qv::RefPtr<QXViewController> makeImageViewer(const QXEditorRequest& request)
{
    qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
    // The filter holds the document weakly: a viewer that outlives its project refuses every URL.
    viewer->setFileFilter([project = qv::WeakPtr<QuorvelDocument>(request.document)](const QUrl& url) { return project && project->containsURL(url); });
    viewer->setDocument(&request.document);
    viewer->setRepresentedObject(qv::Value(request.resource));
    return qv::RefPtr<QXViewController>(viewer.ptr());
}

} // namespace QXImageViewerMakers
