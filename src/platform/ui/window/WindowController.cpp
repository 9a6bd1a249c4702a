/*
 * Makes a window on first demand, ties it to its controller, and deletes it when it is replaced or
 * the controller dies. A window passed in, set later or loaded goes through adoptWindow, which
 * applies the autosave name, content view and document title stored before the window existed.
 * Restorable state is written at once on closing and otherwise from a queued call.
 */
#include "platform/ui/window/WindowController.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/WindowRestoration.h"

#include <QCoreApplication>

namespace qv {

WindowController::WindowController() = default;

WindowController::WindowController(Window* window)
{
    adoptWindow(window);
}

WindowController::~WindowController()
{
    // The window may not outlive its controller: its chain and delegate point here.
    delete m_window.data();
}

Window* WindowController::window()
{
    // The pointer clears itself when the window is deleted elsewhere, so the next call loads a new
    // one. Neither windowWillLoad nor loadWindow may call window(): the pointer is still null then
    // and loading would start over.
    if (!m_window) {
        windowWillLoad();
        adoptWindow(loadWindow());
        windowDidLoad();
    }
    return m_window;
}

void WindowController::setWindow(Window* window)
{
    // Setting the same window again must stop here, or the delete below would destroy the window
    // about to be adopted.
    if (window == m_window)
        return;
    delete m_window.data();
    adoptWindow(window);
}

void WindowController::adoptWindow(Window* window)
{
    // Set before anything else because the title update below calls window(), which would load a
    // second window while this is null.
    m_window = window;
    if (!window)
        return;
    window->setWindowController(this);
    if (!m_frameAutosaveName.isEmpty())
        window->setFrameAutosaveName(m_frameAutosaveName);
    if (m_contentViewController)
        window->setContentView(m_contentViewController->view());
    if (m_document)
        synchronizeWindowTitleWithDocumentName();
}

void WindowController::encodeRestorableState(ValueDictionary& state)
{
    if (m_window)
        WindowRestoration::encodeWindowState(*m_window, state);
}

void WindowController::restoreState(const ValueDictionary& state)
{
    WindowRestoration::restoreWindowState(*window(), state);
}

void WindowController::windowWillClose(Window&)
{
    // Saved now and not queued: by a later turn the window may be gone, and saveState writes
    // nothing without one.
    WindowRestoration::saveState(*this);
}

void WindowController::invalidateRestorableState()
{
    if (m_restorationPending || m_restorationIdentifier.isEmpty())
        return;
    m_restorationPending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [weak = WeakPtr<WindowController>(this)] {
            if (WindowController* controller = weak.get()) {
                // Cleared before saving, so an invalidation made while the state is being encoded
                // queues another save.
                controller->m_restorationPending = false;
                WindowRestoration::saveState(*controller);
            }
        },
        Qt::QueuedConnection);
}

Window* WindowController::loadWindow()
{
    auto* window = new Window;
    window->resize(800, 600);
    return window;
}

void WindowController::setDocument(Document* document)
{
    m_document = document;
    if (m_window)
        synchronizeWindowTitleWithDocumentName();
}

void WindowController::setContentViewController(const RefPtr<ViewController>& controller)
{
    // Taking the old view out first keeps setContentView from deleting a view that its controller
    // still refers to.
    if (m_window && m_contentViewController && m_window->contentView() == m_contentViewController->view())
        m_window->takeCentralWidget();
    m_contentViewController = controller;
    if (m_window && controller)
        m_window->setContentView(controller->view());
}

void WindowController::showWindow(QObject*)
{
    window()->makeKeyAndOrderFront();
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    Document* document = m_document.get();
    if (!document || !window())
        return;
    // "[*]" is where the desktop's modified mark goes.
    m_window->setWindowTitle(windowTitleForDocumentDisplayName(document->displayName()) + QStringLiteral("[*]"));
    m_window->setWindowModified(document->isDocumentEdited());
}

void WindowController::setWindowFrameAutosaveName(const QString& name)
{
    m_frameAutosaveName = name;
    if (m_window)
        m_window->setFrameAutosaveName(name);
}

} // namespace qv
