#pragma once

// A document or utility window: a QMainWindow that is a link of the responder chain.
//
// - First responder: the view that has the keyboard focus inside the window (QWidget::focusWidget), or
//   the window itself when none has. `makeFirstResponder` moves the focus (null: to the window).
// - Its window controller (unowned; the controller owns the window) comes after it in the chain, then
//   the controller's document (Application.h).
// - Actions it answers: "performClose", "performMiniaturize", "performZoom", "toggleFullScreen", and
//   "undo"/"redo" through the undo manager of its document (validated by whether there is something
//   to undo, the item titled "Undo <action name>").
// - Frame autosave: with a name set, the frame is restored from the user defaults key
//   "NSWindow Frame <name>" (x y width height) and written back whenever the window moves or resizes.
//   Every frame that is set goes through `constrainFrameRect`, which keeps the title bar on a screen.
// - Full screen: `styleMask` carries FullScreen (1 << 14) while the window is full screen; entering and
//   leaving post WindowWillEnterFullScreenNotification / WindowWillExitFullScreenNotification before the
//   change (when the desktop changed it on its own, just before the "did" one) and
//   WindowDidEnterFullScreenNotification / WindowDidExitFullScreenNotification after it (sender: the window
//   controller; user information: WindowNumberKey, the window's `windowNumber`, so that observers can
//   tell their own window's from another's) and tell the delegate.
// - Sheets (Sheet.h) and child windows stay on top of it and move with it.
// - Its toolbar (Toolbar.h), when it has one, is shown and hidden by "toggleToolbarShown" (titled "Show
//   Toolbar" or "Hide Toolbar") and arranged by "runToolbarCustomizationPalette".

#include "platform/ui/responder/Responder.h"

#include <QMainWindow>
#include <QPointer>

class QScreen;

namespace qv {

class StatusBar;
class Toolbar;
class UndoManager;
class WindowController;

inline const QString WindowWillEnterFullScreenNotification = QStringLiteral("NSWindowWillEnterFullScreenNotification");
inline const QString WindowWillExitFullScreenNotification = QStringLiteral("NSWindowWillExitFullScreenNotification");
inline const QString WindowDidEnterFullScreenNotification = QStringLiteral("NSWindowDidEnterFullScreenNotification");
inline const QString WindowDidExitFullScreenNotification = QStringLiteral("NSWindowDidExitFullScreenNotification");
inline const QString WindowDidResignKeyNotification = QStringLiteral("NSWindowDidResignKeyNotification");
inline const QString WindowWillCloseNotification = QStringLiteral("NSWindowWillCloseNotification");
inline const QString WindowNumberKey = QStringLiteral("windowNumber");

namespace WindowStyleMask {
enum : unsigned { Titled = 1u << 0,
    Closable = 1u << 1,
    Miniaturizable = 1u << 2,
    Resizable = 1u << 3,
    FullScreen = 1u << 14 };
}

enum class WindowOrderingMode { Below = -1,
    Out = 0,
    Above = 1 };

// What a window tells its delegate (usually its window controller). Every hook is optional.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(class Window&) { return true; }
    virtual void windowWillClose(Window&) { }
    virtual void windowDidBecomeKey(Window&) { }
    virtual void windowDidResignKey(Window&) { }
    virtual void windowWillEnterFullScreen(Window&) { }
    virtual void windowWillExitFullScreen(Window&) { }
    virtual void windowDidEnterFullScreen(Window&) { }
    virtual void windowDidExitFullScreen(Window&) { }
    virtual void windowDidResize(Window&) { }
    virtual void windowDidMove(Window&) { }
};

class Window : public QMainWindow, public Responder {
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    WindowController* windowController() const;
    void setWindowController(WindowController* controller);
    WindowDelegate* delegate() const { return m_delegate; }
    void setDelegate(WindowDelegate* delegate) { m_delegate = delegate; } // unowned

    QWidget* firstResponder();
    bool makeFirstResponder(QWidget* view);
    QWidget* contentView() const { return centralWidget(); }
    // The window takes the view (and deletes the one before); the view shows at once.
    void setContentView(QWidget* view);

    QString title() const { return windowTitle(); }
    void setTitle(const QString& title) { setWindowTitle(title); }
    bool isKeyWindow() const { return isActiveWindow(); }
    void makeKeyAndOrderFront();
    void orderOut() { hide(); }
    // Closes the window when the delegate agrees.
    void performClose();

    // A number no other window of the program has had.
    qint64 windowNumber() const { return m_windowNumber; }
    unsigned styleMask() const;
    bool isInFullScreen() const { return (windowState() & Qt::WindowFullScreen) != 0; }
    void toggleFullScreen();

    // Frame in screen coordinates: the window's area inside the decoration the desktop adds (which a
    // program cannot know before the window is shown, so it is left out of saved frames as well).
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    virtual QRectF constrainFrameRect(const QRectF& frame, QScreen* screen) const;
    QString frameAutosaveName() const { return m_frameAutosaveName; }
    // Restores the saved frame when there is one; answers false when the name is empty.
    bool setFrameAutosaveName(const QString& name);
    void saveFrameUsingName(const QString& name) const;
    bool setFrameUsingName(const QString& name);

    Toolbar* toolbar() const;
    // The window takes the toolbar (and deletes the one before).
    void setToolbar(Toolbar* toolbar);

    // The status-bar area at the window's foot, made on first use.
    StatusBar* statusBarArea();

    // A window that stays above this one and moves with it (tool palettes, the find bar).
    virtual void addChildWindow(QWidget* child, WindowOrderingMode ordering);
    void removeChildWindow(QWidget* child);
    QList<QWidget*> childWindows() const;

    ActionHandler handlerForAction(const QString& action) const override;
    bool validateMenuItem(MenuItem& item) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    UndoManager* undoManager() const;
    void frameDidChange();
    void postFullScreenChange(const QString& name);
    // Posts the "will" notification of a change to `entering` unless it went out already.
    void announceFullScreen(bool entering);

    WeakResponder m_windowController;
    WindowDelegate* m_delegate { nullptr };
    QString m_frameAutosaveName;
    QList<QPointer<QWidget>> m_childWindows;
    QPointer<Toolbar> m_toolbar;
    QPoint m_lastPosition;
    bool m_wasFullScreen { false };
    bool m_announcedFullScreen { false };
    qint64 m_windowNumber { 0 };
    bool m_closing { false };
};

} // namespace qv
