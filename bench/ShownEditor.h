#pragma once

// Whether a project window's pane shows the program's text editor (its start or the whole text), so a
// benchmark that paints a text can fail when its figure would be of a placard instead.

#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

namespace qvbench {

inline QXTextController* shownTextEditor(const MainWindowController& window)
{
    const QXHistoryViewController* pane = window.currentEditor();
    return pane ? dynamic_cast<QXTextController*>(pane->selectedViewController()) : nullptr;
}

} // namespace qvbench
