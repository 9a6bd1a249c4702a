/*
 * Joins a Qt main window to a window controller, a delegate, notifications and the responder
 * chain. Qt's events drive most of it: the overrides for activation, closing, state changes, moves
 * and resizes inform the delegate, some also post notifications, and a move takes the child
 * windows along. Frames pass through constrainFrameRect() when set and go to the user defaults
 * when an autosave name is present. Commands arrive by name: handlerForAction() supplies the code
 * to run and validateMenuItem() the menu item's title and enabled state.
 */
#include "platform/ui/window/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/responder/UndoItemValidation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/window/WindowController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>

namespace qv {

namespace {

QString frameKey(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

void post(const QString& name, WindowController* controller)
{
    NotificationCenter::defaultCenter().post(name, controller);
}

} // namespace

Window::Window(QWidget* parent)
    : QMainWindow(parent)
{
    // Numbers count up from 1 over all windows and are not used again; the full-screen
    // notifications carry them to tell windows apart.
    static qint64 lastWindowNumber = 0;
    m_windowNumber = ++lastWindowNumber;
    // Closing only hides the window; its owner decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window()
{
    for (const QPointer<QWidget>& child : std::as_const(m_childWindows)) {
        if (child)
            child->hide();
    }
}

WindowController* Window::windowController() const
{
    return dynamic_cast<WindowController*>(m_windowController.get());
}

void Window::setWindowController(WindowController* controller)
{
    m_windowController = controller;
    // A delegate that is already set stays; the controller fills the role only when it is free.
    if (!m_delegate)
        m_delegate = controller;
}

// The window stands in for itself when no widget inside it has the focus.
QWidget* Window::firstResponder()
{
    QWidget* focused = focusWidget();
    return focused ? focused : this;
}

void Window::setContentView(QWidget* view)
{
    setCentralWidget(view);
    // Qt would show it on the next turn of the event loop; a view made first responder now must be shown.
    if (view && isVisible())
        view->show();
}

// Null gives the focus back to the window itself. A view that belongs to another window is
// refused, and the focus stays where it was.
bool Window::makeFirstResponder(QWidget* view)
{
    if (view && view->window() != this)
        return false;
    if (!view) {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    view->setFocus(Qt::OtherFocusReason);
    return true;
}

void Window::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

void Window::performClose()
{
    close();
}

unsigned Window::styleMask() const
{
    unsigned mask = WindowStyleMask::Titled | WindowStyleMask::Closable | WindowStyleMask::Miniaturizable | WindowStyleMask::Resizable;
    if (isInFullScreen())
        mask |= WindowStyleMask::FullScreen;
    return mask;
}

void Window::toggleFullScreen()
{
    const bool entering = !isInFullScreen();
    m_announcedFullScreen = !entering; // announced afresh even after a change the desktop refused
    announceFullScreen(entering);
    // The exclusive or flips the full-screen bit alone, so a maximized window is still marked
    // maximized when it comes back.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

// Posts the "will" messages once per change. After toggleFullScreen() the flag already has the new
// value when changeEvent() calls here, so nothing is sent twice. When the desktop makes the change
// itself, that call is the first one, and "will" goes out just before "did".
void Window::announceFullScreen(bool entering)
{
    if (m_announcedFullScreen == entering)
        return;
    m_announcedFullScreen = entering;
    postFullScreenChange(entering ? WindowWillEnterFullScreenNotification : WindowWillExitFullScreenNotification);
    if (m_delegate)
        entering ? m_delegate->windowWillEnterFullScreen(*this) : m_delegate->windowWillExitFullScreen(*this);
}

void Window::postFullScreenChange(const QString& name)
{
    NotificationCenter::defaultCenter().post(name, windowController(), { { WindowNumberKey, m_windowNumber } });
}

QRectF Window::frame() const
{
    // The geometry leaves out the title bar that the window system adds. setFrame() uses the same
    // rectangle, so saving and restoring does not shift the window by the height of its title bar.
    return QRectF(geometry());
}

void Window::setFrame(const QRectF& frame)
{
    // The screen under the frame's centre sets the limits; if the centre lies on no screen, the
    // window's present one does.
    QScreen* screen = QGuiApplication::screenAt(frame.center().toPoint());
    setGeometry(constrainFrameRect(frame, screen ? screen : this->screen()).toRect());
}

QRectF Window::constrainFrameRect(const QRectF& frame, QScreen* screen) const
{
    if (!screen)
        return frame;
    // No larger than the screen's free area (a saved frame may come from a larger screen, or be damaged:
    // a window of 100000 points asks the window system for gigabytes of backing store); then keep the
    // top edge (where the title bar is) on the screen; the rest may hang off it.
    const QRectF available = screen->availableGeometry();
    // With a free area of 1440 by 900 at the origin, a frame at (2000, -50) of 1600 by 700 is cut
    // to a width of 1440, moved to left 0 because its width was cut, and then to top 0.
    QRectF result(frame.topLeft(), frame.size().boundedTo(available.size()));
    // A frame cut to the screen's extent lies on it along that axis.
    if (frame.width() > available.width())
        result.moveLeft(std::clamp(result.left(), available.left(), available.right() - result.width()));
    if (frame.height() > available.height())
        result.moveTop(std::clamp(result.top(), available.top(), available.bottom() - result.height()));
    if (result.top() < available.top())
        result.moveTop(available.top());
    // At least 20 points below the top edge stay reachable. With a free area from 0 to 900, a top
    // of 890 becomes 880; the maximum keeps the top inside when the area is less than 20 high.
    if (result.top() > available.bottom() - 20)
        result.moveTop(std::max(available.top(), available.bottom() - 20));
    // Sideways, 40 points must stay visible. In an area 1440 wide, a left edge at 1430 goes back
    // to 1400, and a window that has left on the other side is moved until its right edge is at
    // 40.
    if (result.right() < available.left() + 40)
        result.moveLeft(available.left() + 40 - result.width());
    if (result.left() > available.right() - 40)
        result.moveLeft(available.right() - 40);
    return result;
}

// Restores the frame saved under the name, if there is one, and from then on saves changes there.
// An empty name turns saving off and answers false; true does not mean that a saved frame was
// found.
bool Window::setFrameAutosaveName(const QString& name)
{
    m_frameAutosaveName = name;
    if (name.isEmpty())
        return false;
    setFrameUsingName(name);
    return true;
}

// Stores left, top, width and height separated by spaces, such as "100 80 900 600", which is the
// form setFrameUsingName() splits again.
void Window::saveFrameUsingName(const QString& name) const
{
    const QRectF f = frame();
    UserDefaults::standardUserDefaults().setObject(
        QStringLiteral("%1 %2 %3 %4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()), frameKey(name));
}

bool Window::setFrameUsingName(const QString& name)
{
    const QStringList parts = UserDefaults::standardUserDefaults().objectForKey(frameKey(name)).toString().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toDouble(&ok);
        if (!ok)
            return false;
    }
    // The text is checked completely before the window is touched, so a rejected one leaves the
    // present frame alone.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    setFrame(QRectF(numbers[0], numbers[1], numbers[2], numbers[3]));
    return true;
}

void Window::addChildWindow(QWidget* child, WindowOrderingMode ordering)
{
    if (!child || child == this)
        return;
    // Taking the child out first prevents a second entry when it is added again, and makes Out
    // amount to a plain removal.
    removeChildWindow(child);
    if (ordering == WindowOrderingMode::Out)
        return;
    // A tool window of ours stays above us on every desktop that honours transient parents.
    if (child->parentWidget() != this)
        child->setParent(this, child->windowFlags() | Qt::Tool);
    m_childWindows.append(child);
    if (ordering == WindowOrderingMode::Above)
        child->raise();
}

// Ends only the moving and hiding together with this window; the child's parent widget stays the
// same.
void Window::removeChildWindow(QWidget* child)
{
    m_childWindows.removeAll(child);
}

// Returns a list of its own without the children deleted meanwhile, so callers can loop over it
// while the stored list changes.
QList<QWidget*> Window::childWindows() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& child : m_childWindows) {
        if (child)
            result.append(child);
    }
    return result;
}

// The undo history belongs to the document, reached through the controller; a window without
// either has none.
UndoManager* Window::undoManager() const
{
    WindowController* controller = windowController();
    Document* document = controller ? controller->document() : nullptr;
    return document ? &document->undoManager() : nullptr;
}

Toolbar* Window::toolbar() const
{
    return m_toolbar.data();
}

void Window::setToolbar(Toolbar* toolbar)
{
    if (m_toolbar == toolbar)
        return;
    // The window owns its toolbar: the old one is taken out of the layout and deleted, so a caller
    // must not use it after replacing it.
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        delete m_toolbar.data();
    }
    m_toolbar = toolbar;
    if (toolbar)
        addToolBar(Qt::TopToolBarArea, toolbar);
}

StatusBar* Window::statusBarArea()
{
    // Searches the direct children instead of calling statusBar(), which would create a plain
    // QStatusBar when there is none.
    if (auto* area = findChild<StatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        return area;
    auto* area = new StatusBar;
    setStatusBar(area);
    return area;
}

// Handlers found by the base class come first, then the window's own commands; an empty result
// means that the window does not handle the action. The handlers look up the toolbar and the undo
// manager again when they run, because either may be gone since the lookup.
ActionHandler Window::handlerForAction(const QString& action) const
{
    if (ActionHandler handler = Responder::handlerForAction(action))
        return handler;
    auto* self = const_cast<Window*>(this);
    if (action == u"performClose")
        return [self](QObject*) { self->performClose(); };
    if (action == u"performMiniaturize")
        return [self](QObject*) { self->showMinimized(); };
    if (action == u"performZoom")
        return [self](QObject*) { self->isMaximized() ? self->showNormal() : self->showMaximized(); };
    if (action == u"toggleFullScreen")
        return [self](QObject*) { self->toggleFullScreen(); };
    if (m_toolbar && action == u"toggleToolbarShown")
        return [self](QObject*) {
            if (Toolbar* toolbar = self->toolbar())
                toolbar->setShown(!toolbar->isShown());
        };
    if (m_toolbar && action == u"runToolbarCustomizationPalette")
        return [self](QObject*) {
            if (Toolbar* toolbar = self->toolbar())
                toolbar->runCustomizationPalette();
        };
    // Without an undo manager the window does not claim undo and redo at all.
    if ((action == u"undo" || action == u"redo") && undoManager()) {
        const bool undo = action == u"undo";
        return [self, undo](QObject*) {
            if (UndoManager* manager = self->undoManager())
                undo ? manager->undo() : manager->redo();
        };
    }
    return {};
}

// Besides answering whether the item is enabled, this sets the titles that depend on state, so a
// menu reads Hide Toolbar or Show Toolbar according to what the command would do.
bool Window::validateMenuItem(MenuItem& item)
{
    if (item.action() == u"toggleFullScreen") {
        item.setTitle(isInFullScreen() ? localizedString("Exit Full Screen") : localizedString("Enter Full Screen"));
        return true;
    }
    if (item.action() == u"toggleToolbarShown") {
        item.setTitle(m_toolbar && m_toolbar->isShown() ? localizedString("Hide Toolbar") : localizedString("Show Toolbar"));
        return m_toolbar != nullptr;
    }
    if (item.action() == u"runToolbarCustomizationPalette")
        return m_toolbar && m_toolbar->allowsUserCustomization() && m_toolbar->isShown() && !m_toolbar->customizationPaletteIsRunning();
    if (isUndoOrRedoAction(item.action()))
        return validateUndoMenuItem(item, undoManager());
    return Responder::validateMenuItem(item);
}

bool Window::event(QEvent* event)
{
    // Notification and delegate come before Qt's own handling of the event.
    if (event->type() == QEvent::WindowActivate) {
        post(WindowDidBecomeKeyNotification, windowController());
        if (m_delegate)
            m_delegate->windowDidBecomeKey(*this);
    } else if (event->type() == QEvent::WindowDeactivate) {
        post(WindowDidResignKeyNotification, windowController());
        if (m_delegate)
            m_delegate->windowDidResignKey(*this);
    }
    return QMainWindow::event(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // The delegate is asked before anything is announced, so a refused close posts no notification
    // and leaves the child windows visible.
    if (m_delegate && !m_delegate->windowShouldClose(*this)) {
        event->ignore();
        return;
    }
    post(WindowWillCloseNotification, windowController());
    if (m_delegate)
        m_delegate->windowWillClose(*this);
    for (QWidget* child : childWindows())
        child->hide();
    QMainWindow::closeEvent(event);
}

void Window::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimizing and maximizing arrive as the same event type; comparing with the remembered state
    // lets only real full-screen changes through.
    if (event->type() != QEvent::WindowStateChange || isInFullScreen() == m_wasFullScreen)
        return;
    m_wasFullScreen = isInFullScreen();
    announceFullScreen(m_wasFullScreen);
    postFullScreenChange(m_wasFullScreen ? WindowDidEnterFullScreenNotification : WindowDidExitFullScreenNotification);
    if (m_delegate)
        m_wasFullScreen ? m_delegate->windowDidEnterFullScreen(*this) : m_delegate->windowDidExitFullScreen(*this);
}

void Window::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    const QPoint delta = event->pos() - event->oldPos();
    if (!delta.isNull() && !event->oldPos().isNull()) {
        // Child windows keep their offset: a move from (100, 100) to (130, 90) takes a child at
        // (400, 200) to (430, 190).
        for (QWidget* child : childWindows())
            child->move(child->pos() + delta);
    }
    if (m_delegate)
        m_delegate->windowDidMove(*this);
    frameDidChange();
}

void Window::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_delegate)
        m_delegate->windowDidResize(*this);
    frameDidChange();
}

void Window::frameDidChange()
{
    // The full-screen size is not saved, so the stored frame stays the one to return to. Changes
    // before the window is visible, such as restoring the frame, are not written back either.
    if (!m_frameAutosaveName.isEmpty() && isVisible() && !isInFullScreen())
        saveFrameUsingName(m_frameAutosaveName);
}

} // namespace qv
