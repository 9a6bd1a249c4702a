/*
 * Builds the responder chain afresh for each lookup and uses it both to perform actions and to
 * decide whether the items sending them are enabled. A sender is first mapped to its window, the
 * window gives the chain, and the first link with a handler for the action becomes the target. An
 * event filter on the application object remembers the last active window and starts validation on
 * focus changes and shortcut keys. Validation passes share a depth counter and a number kept in
 * the single application object.
 */
#include "platform/ui/responder/Application.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/QtEditResponder.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace qv {

// Follows which of our windows was active last, and validates a window's items before a key press
// reaches the shortcut map, so a shortcut never fires an item that should be disabled.
class Application::Tracker : public QObject {
public:
    explicit Tracker(Application& application)
        : QObject(qApp), m_application(application)
    {
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now)
                m_application.updateWindowItems(now->window());
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing is cleared on deactivation, so the last Window stays known while a dialog or
        // other kind of window is active.
        if (event->type() == QEvent::WindowActivate) {
            if (auto* window = dynamic_cast<Window*>(watched))
                mainWindow = window;
        } else if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Plain typing is left out to spare a validation per letter: "a" alone or with Shift
            // passes by, while Ctrl+C or F5 validates.
            const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
            if ((chord || functionKey) && watched->isWidgetType())
                m_application.updateWindowItems(static_cast<QWidget*>(watched)->window());
        }
        // The filter only watches; returning true would swallow the event.
        return false;
    }

    QPointer<Window> mainWindow;

private:
    Application& m_application;
};

Application& Application::shared()
{
    static Application* application = new Application; // lives as long as the process
    return *application;
}

Application::Application()
    : m_tracker(new Tracker(*this))
{
    addActionHandler(QStringLiteral("terminate"), [this](QObject*) {
        if (m_terminationHandler)
            m_terminationHandler();
        else
            QCoreApplication::quit();
    });
}

ActionHandler Application::handlerForAction(const QString& action) const
{
    // An empty handler makes the chain walk pass the application and reach the delegate, which
    // comes right after it.
    if (action == u"terminate") {
        if (Responder* delegate = m_delegate.get(); delegate && delegate->respondsToAction(action))
            return {};
    }
    return Responder::handlerForAction(action);
}

Responder* Application::delegate() const
{
    return m_delegate.get();
}

void Application::setDelegate(Responder* delegate)
{
    m_delegate = delegate;
}

Window* Application::keyWindow() const
{
    return dynamic_cast<Window*>(QApplication::activeWindow());
}

Window* Application::mainWindow() const
{
    if (Window* key = keyWindow())
        return key;
    // The QPointer reads null once the window is destroyed; the visibility test also rules out one
    // that is merely hidden.
    Window* last = m_tracker->mainWindow;
    return last && last->isVisible() ? last : nullptr;
}

QList<Responder*> Application::responderChain(QWidget* window) const
{
    QWidget* top = window ? window->window() : QApplication::activeWindow();
    if (!top)
        top = mainWindow();
    QList<Responder*> chain;
    // Stopping at a responder already in the chain keeps each one at its earliest place and ends
    // cycles: if A names B and B names A, adding A gives A, B. Null adds nothing.
    auto add = [&chain](Responder* responder) {
        // A responder followed by those it names as its next ones.
        for (; responder && !chain.contains(responder); responder = responder->nextResponder())
            chain.append(responder);
    };
    if (top) {
        QWidget* start = top->focusWidget();
        if (!start)
            start = top;
        // The walk ends with the window itself, so a dialog's parent window does not join the
        // dialog's chain.
        for (QWidget* view = start; view; view = view->isWindow() ? nullptr : view->parentWidget()) {
            if (auto* responder = dynamic_cast<Responder*>(view))
                add(responder);
            else if (view == start)
                add(qtEditResponderForWidget(view));
            add(ViewController::controllerOfView(view));
        }
        if (auto* ourWindow = dynamic_cast<Window*>(top); ourWindow && ourWindow->windowController()) {
            WindowController* controller = ourWindow->windowController();
            add(controller);
            add(dynamic_cast<Responder*>(controller->document()));
        }
    }
    add(const_cast<Application*>(this));
    add(delegate());
    return chain;
}

Responder* Application::targetForAction(const QString& action, QWidget* window) const
{
    for (Responder* responder : responderChain(window)) {
        if (responder->respondsToAction(action))
            return responder;
    }
    return nullptr;
}

bool Application::sendAction(const QString& action, Responder* target, QObject* sender)
{
    QWidget* window = windowOfSender(sender);
    // A given target is final: if it does not answer the action, the chain is not searched and the
    // result is false.
    Responder* responder = target ? target : targetForAction(action, window);
    const bool performed = responder && responder->tryToPerform(action, sender);
    // An action can change what other items should show, so the whole window is validated; a
    // sender without a window leads to all windows.
    if (performed)
        updateWindowItems(window);
    return performed;
}

bool Application::validateItem(UserInterfaceItem& item)
{
    const QString action = item.action();
    Responder* target = item.target();
    // As in sendAction, a given target that does not answer is not replaced from the chain; the
    // item is disabled.
    if (target && !target->respondsToAction(action))
        target = nullptr;
    else if (!target)
        target = targetForAction(action, windowOfSender(dynamic_cast<QObject*>(&item)));
    bool enabled = false;
    if (target) {
        if (auto* menuItem = dynamic_cast<MenuItem*>(&item))
            enabled = target->validateMenuItem(*menuItem);
        else if (auto* toolbarItem = dynamic_cast<ToolbarItem*>(&item))
            enabled = target->validateToolbarItem(*toolbarItem);
        else
            enabled = target->validateUserInterfaceItem(item);
    }
    item.setEnabled(enabled);
    return enabled;
}

Application::ValidationPass::ValidationPass()
{
    Application& application = shared();
    // Only the outermost pass takes a new number: with the number at 4, the first pass makes it 5,
    // and one nested inside raises the depth to 2 but keeps 5.
    if (application.m_passDepth++ == 0)
        ++application.m_passNumber;
}

Application::ValidationPass::~ValidationPass()
{
    --shared().m_passDepth;
}

void Application::updateWindowItems(QWidget* window)
{
    // Opened before any item is looked at, so all windows handled by this call share one pass
    // number.
    const ValidationPass pass;
    QList<QWidget*> windows;
    if (window)
        windows.append(window->window());
    else
        windows = QApplication::topLevelWidgets();
    for (QWidget* top : std::as_const(windows)) {
        QList<QAction*> actions;
        if (auto* mainWindow = qobject_cast<QMainWindow*>(top); mainWindow && mainWindow->menuWidget())
            actions += mainWindow->menuWidget()->findChildren<QAction*>();
        actions += top->actions(); // the items a window without a menu bar shares
        for (QToolBar* toolbar : top->findChildren<QToolBar*>())
            actions += toolbar->actions();
        for (QAction* action : std::as_const(actions)) {
            // Plain Qt actions and items without an action name have nothing to look up, so their
            // enabled state stays as it is.
            auto* item = dynamic_cast<UserInterfaceItem*>(action);
            if (!item || item->action().isEmpty())
                continue;
            if (auto* toolbarItem = dynamic_cast<ToolbarItem*>(action); toolbarItem && !toolbarItem->autovalidates())
                continue;
            validateItem(*item);
        }
    }
}

QWidget* Application::windowOfSender(const QObject* sender)
{
    for (const QObject* object = sender; object; object = object->parent()) {
        // A menu that knows its context window answers at once. Other QMenus are skipped because a
        // menu is a window of its own, and window() would return the popup instead of the window
        // it serves.
        if (auto* menu = dynamic_cast<const Menu*>(object); menu && menu->contextWindow())
            return menu->contextWindow();
        if (!object->isWidgetType() || qobject_cast<const QMenu*>(object))
            continue;
        return static_cast<const QWidget*>(object)->window();
    }
    // Null makes responderChain start from the active window, or else the main window.
    return nullptr;
}

} // namespace qv
