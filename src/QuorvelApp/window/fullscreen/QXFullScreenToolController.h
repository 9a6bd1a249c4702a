#pragma once

// A tool panel for a window in full screen: a small frameless window attached above its full-screen
// parent that slides in from one edge of the parent and out past that edge again. The controller does
// the geometry and the animation; what the panel holds is its owner's.
//
// Frames are in screen coordinates with y growing downwards (the desktop's). Edges: 0 left, 1 bottom,
// 2 right, 3 top; any other number leaves the panel where it is. Shown, the panel lies against the inside
// of the edge, centred along it; hidden, it lies just outside. The panel counts as visible exactly when
// its frame is the shown frame. Moves take 0.2 seconds (ease in and out) and finish the state change
// (attaching, detaching, hiding) when they end; with view animations off they end at the next turn of
// the event loop. Main thread only.

#include "platform/foundation/Object.h"
#include "platform/ui/responder/Responder.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace qv {
class Window;
}

class QXFullScreenToolController : public qv::Object, public qv::Responder {
public:
    enum Edge : unsigned { LeftEdge = 0,
        BottomEdge = 1,
        RightEdge = 2,
        TopEdge = 3 };
    static constexpr double AnimationDuration = 0.2;
    // The thickness of the strip along the edge where the pointer reveals a hidden panel.
    static constexpr int RevealStripThickness = 5;

    // Takes the panel (a frameless tool window is made of it).
    explicit QXFullScreenToolController(QWidget* panel);
    ~QXFullScreenToolController() override;

    QWidget* window() const { return m_panel; }
    qv::Window* parentWindow() const;
    unsigned screenEdge() const { return m_screenEdge; }
    void setScreenEdge(unsigned edge) { m_screenEdge = edge; }
    // Kept for the owner, which decides whether to hide the panel on its own.
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool autoHide) { m_autoHide = autoHide; }
    // The owner's reveal area, kept for it.
    QRect trackingArea() const { return m_trackingArea; }
    void setTrackingArea(const QRect& area) { m_trackingArea = area; }

    // The panel's frame as the controller last placed it (desktops may report a window a frame's width
    // away from where it was put; the controller's own record decides what is shown).
    QRect frame() const { return m_frame; }
    void setFrame(const QRect& frame);
    QRect inFrame() const;
    QRect outFrame() const;
    bool isVisible() const;

    // Slides the panel in (nothing when it is shown), out (nothing when it is not), or the other way.
    void animateIn();
    void animateOut();
    void toggleWindow();

    // Attaches the panel to the parent and puts it at once at the shown or hidden frame.
    void addToWindow(qv::Window& parent, bool visible);
    // Detaches the panel from the window it is attached to.
    void removeFromWindow();
    // Moves a window to the frame in one animation; `completion` runs when it is there.
    static void animateWindow(QWidget& window, const QRect& frame, std::function<void()> completion = {});

    // The owner's tracking rectangle in the parent's coordinates (`windowRect` taken at the origin): while
    // hidden, the 5-point strip along the edge; while shown, what is left after cutting off the panel's
    // thickness along the edge.
    QRect trackingRectForViewVisibility(bool visible, const QRect& windowRect) const;

    QString className() const override { return QStringLiteral("QXFullScreenToolController"); }

private:
    QRect parentFrame() const;
    // Slides the panel to the frame; `done` runs once it is there, with the frame recorded.
    void slideTo(const QRect& frame, std::function<void()> done);

    QPointer<QWidget> m_panel;
    QPointer<qv::Window> m_parentWindow;
    unsigned m_screenEdge { TopEdge };
    bool m_autoHide { false };
    QRect m_trackingArea;
    QRect m_frame;
};
