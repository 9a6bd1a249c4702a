/*
 * Creates an image controller, hands it the request's resource as represented object and returns
 * it as a general view controller.
 */
#include "QuorvelApp/imageviewer/QXImageViewerMakers.h"

#include "QuorvelApp/imageviewer/QXImageController.h"

namespace QXImageViewerMakers {

qv::RefPtr<QXViewController> makeImageViewer(const QXEditorRequest& request)
{
    qv::Ref<QXImageController> viewer = qv::make<QXImageController>();
    viewer->setRepresentedObject(qv::Value(request.resource));
    return qv::RefPtr<QXViewController>(viewer.ptr());
}

} // namespace QXImageViewerMakers
