/*
 * Gives content controllers empty workspace hooks and ties a controller's full screen flag to the
 * signal of one pane at a time.
 */
#include "QVAppKit/views/workspace/QXViewController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

// No view state of its own: the workspace stays as it is.
void QXViewController::encodeWorkspace(qv::ValueDictionary&) { }

void QXViewController::decodeWorkspace(const qv::ValueDictionary&) { }

void QXViewController::followFullScreenOfPane(QXHistoryViewController& pane)
{
    // Following the same pane again would connect twice and run the setter twice per change.
    if (m_fullScreenPane.get() == &pane)
        return;
    if (QXHistoryViewController* before = m_fullScreenPane.get())
        before->fullScreenModeChanged().disconnect(this);
    m_fullScreenPane = &pane;
    pane.fullScreenModeChanged().connect(this, [this](bool inFullScreen) { setIsInFullScreenMode(inFullScreen); });
}
