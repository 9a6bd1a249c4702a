#pragma once

// A menu of MenuItems that validates its items each time it opens.
//
// Before it shows, the menu asks its delegate `menuNeedsUpdate` (the delegate may rebuild the items),
// then, while `autoenablesItems` is on, validates every item with an action through the responder
// chain of the window it belongs to (for a context menu: the window of the view it pops up over).
// Items are found by tag, title, action or represented object, as menus are asked in the program.

#include <QMenu>

namespace qv {

class Menu;
class MenuItem;
class Value;

// What a menu tells its delegate; every hook is optional.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void menuNeedsUpdate(Menu&) { }
    virtual void menuWillOpen(Menu&) { }
    virtual void menuDidClose(Menu&) { }
};

class Menu : public QMenu {
public:
    explicit Menu(const QString& title = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    MenuDelegate* delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate* delegate) { m_delegate = delegate; } // unowned

    bool autoenablesItems() const { return m_autoenablesItems; }
    void setAutoenablesItems(bool autoenables) { m_autoenablesItems = autoenables; }

    // The item is parented to the menu.
    MenuItem* addItem(const QString& title, const QString& action = {}, const QString& keyEquivalent = {});
    void addItem(MenuItem* item);
    void insertItem(MenuItem* item, qsizetype index);
    void addSeparatorItem();
    void removeItemAtIndex(qsizetype index);
    void removeAllItems();
    qsizetype numberOfItems() const { return actions().size(); }
    MenuItem* itemAtIndex(qsizetype index) const;
    QList<MenuItem*> items() const;

    MenuItem* itemWithTag(qint64 tag) const;
    MenuItem* itemWithTitle(const QString& title) const;
    qsizetype indexOfItem(const QAction* item) const { return actions().indexOf(const_cast<QAction*>(item)); }
    qsizetype indexOfItemWithAction(const QString& action) const;
    qsizetype indexOfItemWithRepresentedObject(const Value& object) const;

    // Adds the item that opens `submenu` (parented to this menu): the submenu's own menu action, which
    // is how Qt finds the shortcuts of the submenu's items.
    QAction* addSubmenu(Menu* submenu);
    // The tag of the item that opens this menu in its menu bar or parent menu.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    // The menu an item opens, or null.
    static Menu* submenuOfItem(const QAction* item);

    // Validates the items now (what opening the menu does).
    void update();
    // Shows the menu as a context menu for `view` at `position` (in the view's coordinates); actions
    // travel the chain of the view's window.
    void popUpContextMenu(QWidget* view, const QPoint& position);
    // The window whose chain the items' actions travel, for menus outside a menu bar.
    QWidget* contextWindow() const { return m_contextWindow; }
    void setContextWindow(QWidget* window);

private:
    void menuAboutToShow();

    QString m_title;
    qint64 m_tag { 0 };
    MenuDelegate* m_delegate { nullptr };
    bool m_autoenablesItems { true };
    QWidget* m_contextWindow { nullptr };
    QMetaObject::Connection m_contextConnection;
};

} // namespace qv
