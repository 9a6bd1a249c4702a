/*
 * Keeps menu items as Qt actions and brings them up to date when the menu is about to show:
 * menuAboutToShow() lets the delegate change the items first, then update() validates those that
 * have an action. Positions count every action in the menu, while the item lookups see only the
 * MenuItems among them. popUpContextMenu() records the view's window before it opens the menu.
 */
#include "platform/ui/menu/Menu.h"

#include "platform/foundation/Value.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

namespace qv {

Menu::Menu(const QString& title, QWidget* parent)
    : QMenu(title, parent), m_title(title)
{
    QObject::connect(this, &QMenu::aboutToShow, this, [this] { menuAboutToShow(); });
    QObject::connect(this, &QMenu::aboutToHide, this, [this] {
        if (m_delegate)
            m_delegate->menuDidClose(*this);
    });
}

void Menu::setTitle(const QString& title)
{
    m_title = title;
    QMenu::setTitle(title);
}

MenuItem* Menu::addItem(const QString& title, const QString& action, const QString& keyEquivalent)
{
    auto* item = new MenuItem(title, action, keyEquivalent, this);
    addAction(item);
    return item;
}

void Menu::addItem(MenuItem* item)
{
    insertItem(item, numberOfItems());
}

void Menu::insertItem(MenuItem* item, qsizetype index)
{
    item->setParent(this);
    const QList<QAction*> current = actions();
    // Qt appends when the action to insert before is null, so a negative index or one past the end
    // puts the item last.
    insertAction(index >= 0 && index < current.size() ? current[index] : nullptr, item);
}

void Menu::addSeparatorItem()
{
    addAction(MenuItem::separatorItem(this));
}

void Menu::removeItemAtIndex(qsizetype index)
{
    const QList<QAction*> current = actions();
    if (index < 0 || index >= current.size())
        return;
    QAction* item = current[index];
    removeAction(item);
    // Only actions parented to this menu are deleted. Others are just taken out, such as a
    // submenu's menu action, which belongs to the submenu.
    if (item->parent() == this)
        delete item;
}

void Menu::removeAllItems()
{
    while (numberOfItems() > 0)
        removeItemAtIndex(numberOfItems() - 1);
}

MenuItem* Menu::itemAtIndex(qsizetype index) const
{
    const QList<QAction*> current = actions();
    return index >= 0 && index < current.size() ? dynamic_cast<MenuItem*>(current[index]) : nullptr;
}

QList<MenuItem*> Menu::items() const
{
    QList<MenuItem*> result;
    for (QAction* action : actions()) {
        if (auto* item = dynamic_cast<MenuItem*>(action))
            result.append(item);
    }
    return result;
}

MenuItem* Menu::itemWithTag(qint64 tag) const
{
    for (MenuItem* item : items()) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

MenuItem* Menu::itemWithTitle(const QString& title) const
{
    for (MenuItem* item : items()) {
        if (item->title() == title)
            return item;
    }
    return nullptr;
}

// Walks actions() rather than items() so that the result fits itemAtIndex() and
// removeItemAtIndex(): with a submenu's action first and the match second, the answer is 1.
qsizetype Menu::indexOfItemWithAction(const QString& action) const
{
    const QList<QAction*> current = actions();
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (auto* item = dynamic_cast<MenuItem*>(current[i]); item && item->action() == action)
            return i;
    }
    return -1;
}

qsizetype Menu::indexOfItemWithRepresentedObject(const Value& object) const
{
    const QList<QAction*> current = actions();
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (auto* item = dynamic_cast<MenuItem*>(current[i]); item && item->representedObject() == object)
            return i;
    }
    return -1;
}

QAction* Menu::addSubmenu(Menu* submenu)
{
    // The flags are passed on because setParent() with a parent alone clears the window flags, and
    // the submenu would stop being a popup.
    submenu->setParent(this, submenu->windowFlags());
    return addMenu(submenu);
}

Menu* Menu::submenuOfItem(const QAction* item)
{
    return item ? dynamic_cast<Menu*>(item->menu<QMenu*>()) : nullptr;
}

void Menu::update()
{
    if (!m_autoenablesItems)
        return;
    const Application::ValidationPass pass;
    for (MenuItem* item : items()) {
        if (!item->action().isEmpty())
            Application::shared().validateItem(*item);
    }
}

void Menu::setContextWindow(QWidget* window)
{
    // Without this, the destruction of the former window would clear the pointer to the new one.
    QObject::disconnect(m_contextConnection);
    m_contextWindow = window;
    if (window)
        m_contextConnection = QObject::connect(window, &QObject::destroyed, this, [this] { m_contextWindow = nullptr; });
}

// The window is set before popup(), which emits aboutToShow and so validates the items. Without a
// view, the position is taken as global.
void Menu::popUpContextMenu(QWidget* view, const QPoint& position)
{
    setContextWindow(view ? view->window() : nullptr);
    popup(view ? view->mapToGlobal(position) : position);
}

void Menu::menuAboutToShow()
{
    if (m_delegate) {
        m_delegate->menuWillOpen(*this);
        m_delegate->menuNeedsUpdate(*this);
    }
    update();
}

} // namespace qv
