#pragma once

// Deletes a controller's loaded view before the controller itself goes, with every signal of the view's
// widgets blocked: their handlers call back into the controller, which must still be whole (and must not
// write anything as its controls go).

#include "platform/ui/window/ViewController.h"

#include <QWidget>

inline void QXDeleteViewQuietly(qv::ViewController& controller)
{
    if (!controller.isViewLoaded())
        return;
    QWidget* view = controller.view();
    view->blockSignals(true);
    for (QObject* child : view->findChildren<QObject*>())
        child->blockSignals(true);
    delete view;
}
