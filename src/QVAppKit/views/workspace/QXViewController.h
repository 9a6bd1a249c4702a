#pragma once

// The base of every content controller an editor pane shows (text pages, outlines, folders, images):
// a view controller (its view, represented item and place in the responder chain come from
// qv::ViewController) whose view state the window's workspace keeps, and which follows the window in
// and out of full screen. A controller without view state keeps the default workspace hooks, which
// leave the dictionary alone.

#include "QVAppKit/views/workspace/QXWorkspaceCoding.h"

#include "platform/foundation/Value.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Signal.h"
#include "platform/ui/window/ViewController.h"

// Keys of the workspace dictionaries of content controllers.
inline const QString QXWorkspaceScrollPointKey = QStringLiteral("scrollPoint"); // a point's string form
inline const QString QXWorkspaceSelectedRangeKey = QStringLiteral("selectedRange"); // a range's string form

class QXHistoryViewController;

class QXViewController : public qv::ViewController, public QXWorkspaceCoding {
public:
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    bool isInFullScreenMode() const { return m_isInFullScreenMode; }
    virtual void setIsInFullScreenMode(bool inFullScreen) { m_isInFullScreenMode = inFullScreen; }
    // The pane that shows the controller now (it tells each one it shows): the controller follows that
    // pane, which follows its own window, in and out of full screen, and no other pane or window.
    void followFullScreenOfPane(QXHistoryViewController& pane);
    // A display mode of the controller's views changed (`key` "viewMode", "zoomMode", "rulersVisible" or
    // "showPageGuides" with its new value): the pane showing the controller passes it on to its window.
    qv::Signal<const QString&, const qv::Value&>& displayModeChanged() { return m_displayModeChanged; }

    QString className() const override { return QStringLiteral("QXViewController"); }

private:
    bool m_isInFullScreenMode { false };
    qv::WeakPtr<QXHistoryViewController> m_fullScreenPane;
    qv::Signal<const QString&, const qv::Value&> m_displayModeChanged;
};
