#pragma once

// What the three launch windows share: a normal framed window with a title (the desktop's window manager
// frames and places it like any other), which the user may also move by dragging its background, placed
// in the middle of the screen when it first shows, and a closing that tells its controller.

#include "platform/ui/window/Window.h"

class LaunchWindow : public qv::Window {
public:
    explicit LaunchWindow(const QString& title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed { false };
    QPoint m_dragOffset;
    bool m_dragging { false };
};
