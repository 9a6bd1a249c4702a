#pragma once

// What the three launch windows share: no title, a frameless window the user moves by dragging its
// background, and a closing that tells its controller.

#include "platform/ui/window/Window.h"

class LaunchWindow : public qv::Window {
public:
    LaunchWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging { false };
};
