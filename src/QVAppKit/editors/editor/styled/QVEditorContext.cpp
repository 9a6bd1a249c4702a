/*
 * Hands out the editor's view controller weakly, so holders do not own it.
 */
#include "QVAppKit/editors/editor/styled/QVEditorContext.h"

#include "platform/ui/window/ViewController.h"

qv::WeakPtr<qv::ViewController> QVEditorContext::weakEditor()
{
    return qv::WeakPtr<qv::ViewController>(&viewController());
}
