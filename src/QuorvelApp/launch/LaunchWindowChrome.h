#pragma once

// What the three launch windows share: no title, a frameless window the user moves by dragging its
// background, placed in the middle of the screen when it first shows, and a closing that tells its
// controller.

#include "platform/ui/window/Window.h"

class LaunchWindow : public qv::Window {
public:
    LaunchWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed { false };
    QPoint m_dragOffset;
    bool m_dragging { false };
};
