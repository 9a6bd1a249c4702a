/*
 * Builds the controller that answers an editor request in storyboard mode. The makers differ in
 * the controller class they create; setUp then ties it to the request's document, resource, view
 * state and pane and loads the cards.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardMakers.h"

#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/storyboard/QXResourceStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXTextStoryboardController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/boards/QVStackView.h"

namespace QXStoryboardMakers {

namespace {

// The order matters: the board must exist before stackView() is dereferenced, and the resource and
// view state are in place before reloadData reads the cards. The pane becomes the delegate last,
// after the first load. The request must carry a resource, as it is dereferenced.
void setUp(QXStoryboardController& storyboard, const QXEditorRequest& request)
{
    storyboard.setDocument(&request.document);
    storyboard.view();
    storyboard.setRepresentedObject(qv::Value(request.resource));
    storyboard.setViewState(request.document.viewStateStore().viewStateForResource(*request.resource).ptr());
    storyboard.stackView()->reloadData();
    storyboard.setDelegate(request.pane);
}

} // namespace

qv::RefPtr<QXViewController> makeStoryboard(const QXEditorRequest& request)
{
    qv::Ref<QXStoryboardController> storyboard = qv::make<QXStoryboardController>();
    setUp(*storyboard, request);
    return qv::RefPtr<QXViewController>(storyboard.ptr());
}

qv::RefPtr<QXViewController> makeTextStoryboard(const QXEditorRequest& request)
{
    qv::Ref<QXTextStoryboardController> storyboard = qv::make<QXTextStoryboardController>();
    // Set before setUp, whose reloadData would otherwise run without the text.
    storyboard->setStyledTextObject(request.textObject.get());
    setUp(*storyboard, request);
    return qv::RefPtr<QXViewController>(storyboard.ptr());
}

qv::RefPtr<QXViewController> makeResourceStoryboard(const QXEditorRequest& request)
{
    qv::Ref<QXResourceStoryboardController> storyboard = qv::make<QXResourceStoryboardController>();
    setUp(*storyboard, request);
    return qv::RefPtr<QXViewController>(storyboard.ptr());
}

} // namespace QXStoryboardMakers
