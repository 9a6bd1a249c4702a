/*
 * Finds a controller's widget by runtime casts, with null meaning no answer.
 */
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "QVRDF/RDFResource.h"
#include "platform/ui/window/ViewController.h"

#include <QWidget>

qv::RefPtr<RDFResource> QXHistoryViewControllerClient::outlineResource() const
{
    return nullptr;
}

QWidget* QXContentViewOfController(qv::Object* controller)
{
    if (auto* client = dynamic_cast<QXHistoryViewControllerClient*>(controller))
        return client->historyContentView();
    if (auto* viewController = dynamic_cast<qv::ViewController*>(controller))
        return viewController->isViewLoaded() ? viewController->view() : nullptr;
    // A null controller also ends here, since both casts give null.
    return nullptr;
}

QWidget* QXWindowOfView(const QWidget* view)
{
    // For a parentless widget window() returns the widget itself, so the parent test keeps an
    // unplaced view from passing as its own window.
    return view && view->parentWidget() ? view->window() : nullptr;
}
