/*
 * Lends chosen menu-bar items to windows that have no menu bar. shareKeyEquivalents does this once
 * for a given window; the watcher, an event filter on the whole application, calls it whenever a
 * suitable window is shown. The watcher is a child of the menu bar and is deleted with it.
 */
#include "platform/ui/menu/SharedKeyEquivalents.h"

#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace qv {

void shareKeyEquivalents(const QMenuBar& menuBar, QWidget& window, const QStringList& actions)
{
    for (QAction* action : menuBar.findChildren<QAction*>()) {
        auto* item = dynamic_cast<MenuItem*>(action);
        if (item && !item->shortcut().isEmpty() && actions.contains(item->action()))
            window.addAction(item);
    }
}

namespace {

class BareWindowWatcher final : public QObject {
public:
    BareWindowWatcher(QMenuBar& menuBar, QStringList actions)
        : QObject(&menuBar), m_menuBar(menuBar), m_actions(std::move(actions))
    {
        qApp->installEventFilter(this);
    }

    // Answers false on every path, so the event still reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Plain windows only: dialogs, sheets, pop-ups and tool windows keep their own keys.
        if (!widget->isWindow() || widget->windowType() != Qt::Window || widget == m_menuBar.window())
            return false;
        // menuWidget() only looks, while menuBar() would create a bar.
        if (auto* main = qobject_cast<QMainWindow*>(widget); main && main->menuWidget())
            return false;
        // A window shown again comes here again; QWidget::addAction does not list an action twice.
        shareKeyEquivalents(m_menuBar, *widget, m_actions);
        return false;
    }

private:
    QMenuBar& m_menuBar;
    const QStringList m_actions;
};

} // namespace

void shareKeyEquivalentsWithBareWindows(QMenuBar& menuBar, QStringList actions)
{
    new BareWindowWatcher(menuBar, std::move(actions));
}

} // namespace qv
