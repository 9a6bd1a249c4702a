#pragma once

// The main window class: it can stop keeping itself on the screen for a while (a window that animates
// partly off the screen).

#include "platform/ui/window/Window.h"

namespace qv {

class QVInspectableWindow : public Window {
public:
    explicit QVInspectableWindow(QWidget* parent = nullptr)
        : Window(parent) { }

    bool constrainingToScreenSuspended() const { return m_constrainingToScreenSuspended; }
    void setConstrainingToScreenSuspended(bool suspended) { m_constrainingToScreenSuspended = suspended; }

    // The rectangle unchanged while constraining is suspended, else the window's constraint.
    QRectF constrainFrameRect(const QRectF& frame, QScreen* screen) const override;

private:
    bool m_constrainingToScreenSuspended { false };
};

} // namespace qv
