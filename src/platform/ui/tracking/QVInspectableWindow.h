#pragma once

// The main window class: it can stop keeping itself on the screen for a while (a window that animates
// partly off the screen), and leaves out one kind of child window on older interface kits.

#include "platform/ui/window/Window.h"

// The interface kit's version number as the window sees it; ours is past every threshold.
inline constexpr double QVInterfaceKitVersionNumber = 2299.0;

class QVInspectableWindow : public qv::Window {
public:
    explicit QVInspectableWindow(QWidget* parent = nullptr)
        : qv::Window(parent) { }

    bool constrainingToScreenSuspended() const { return m_constrainingToScreenSuspended; }
    void setConstrainingToScreenSuspended(bool suspended) { m_constrainingToScreenSuspended = suspended; }

    // The rectangle unchanged while constraining is suspended, else the window's constraint.
    QRectF constrainFrameRect(const QRectF& frame, QScreen* screen) const override;
    // Before version 1504 of the interface kit, a 128 by 128 text-finder overlay far above the screen
    // (y above 500000) is not added; every other child is.
    void addChildWindow(QWidget* child, qv::WindowOrderingMode ordering) override;

private:
    bool m_constrainingToScreenSuspended { false };
};
