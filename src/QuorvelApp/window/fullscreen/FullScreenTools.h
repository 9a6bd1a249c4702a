#pragma once

// The tools of a project window in full screen: a panel at the top edge with the commands a writer needs
// there (leave full screen, show or hide the project sidebar and the inspectors) and the project's word
// count. It slides in when the window enters full screen and whenever the pointer touches the top edge,
// and slides out again once the pointer moves into the text below it; it goes when the window leaves
// full screen. View > Show Full Screen Tools (action "toggleFullScreenTools") shows or hides it by hand.
// Main thread only.

#include "QuorvelApp/window/fullscreen/QXFullScreenToolController.h"

#include "platform/foundation/Object.h"

#include <QLabel>
#include <QPointer>

class MainWindowController;

namespace qv {
class MenuItem;
class Timer;
class Window;
}

inline const QString FullScreenToolsToggleAction = QStringLiteral("toggleFullScreenTools");

class FullScreenTools {
public:
    explicit FullScreenTools(MainWindowController& window);
    ~FullScreenTools();
    FullScreenTools(const FullScreenTools&) = delete;
    FullScreenTools& operator=(const FullScreenTools&) = delete;

    // The panel's controller while the window is in full screen, else null.
    QXFullScreenToolController* controller() const { return m_controller.get(); }
    bool isActive() const { return bool(m_controller); }

    void windowDidEnterFullScreen();
    void windowDidExitFullScreen();
    // The pointer is at this point of the window (its own coordinates): reveal or hide the panel.
    void pointerDidMove(const QPoint& point);
    void toggle();
    // The toggle item: enabled in full screen only, titled "Show Full Screen Tools" or "Hide Full Screen
    // Tools"; false for other items.
    bool validateMenuItem(qv::MenuItem& item, bool& enabled) const;

private:
    QWidget* makePanel();
    void sendToWindow(const QString& action, QObject* sender);
    void updateWordCount();

    MainWindowController& m_window;
    qv::RefPtr<QXFullScreenToolController> m_controller;
    qv::WeakPtr<qv::Timer> m_pointerTimer;
    QPointer<QLabel> m_wordCount;
    QPointer<QObject> m_frameWatcher;
    QPoint m_lastPointer { -1, -1 };
    // The lifetime of the tools' listeners to the project's news.
    qv::Ref<qv::Object> m_listening { qv::make<qv::Object>() };
};
