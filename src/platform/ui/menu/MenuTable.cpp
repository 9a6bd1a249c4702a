/*
 * Turns nested tables of plain entries into live menus. The factories fill in only the fields
 * their kind of entry needs. makeMenu and addEntry then call each other, one level of the table at
 * a time, until the submenus are built. fillMenuBar starts this for each top-level entry, and
 * menuOfMenuBar finds a finished menu again by the tag copied from its entry.
 */
#include "platform/ui/menu/MenuTable.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMenuBar>

namespace qv {

MenuTableEntry MenuTableEntry::item(const QString& title, const QString& action, const QString& keyEquivalent, unsigned modifierMask, qint64 tag)
{
    MenuTableEntry entry;
    entry.title = title;
    entry.action = action;
    entry.keyEquivalent = keyEquivalent;
    entry.modifierMask = modifierMask;
    entry.tag = tag;
    return entry;
}

MenuTableEntry MenuTableEntry::submenu(const QString& title, QList<MenuTableEntry> items, qint64 tag)
{
    MenuTableEntry entry;
    entry.title = title;
    entry.items = std::move(items);
    entry.tag = tag;
    return entry;
}

MenuTableEntry MenuTableEntry::separator()
{
    MenuTableEntry entry;
    entry.isSeparator = true;
    return entry;
}

namespace {

// The order of the tests decides the kind: a separator wins over whatever else the entry holds,
// then a non-empty list makes a submenu. A nested submenu() entry with an empty list therefore
// becomes an ordinary item.
void addEntry(Menu& menu, const MenuTableEntry& entry)
{
    if (entry.isSeparator) {
        menu.addSeparatorItem();
        return;
    }
    if (!entry.items.isEmpty()) {
        Menu* submenu = makeMenu(entry.title, entry.items, &menu);
        submenu->setTag(entry.tag);
        menu.addSubmenu(submenu);
        return;
    }
    MenuItem* item = menu.addItem(localizedString(entry.title), entry.action);
    // The mask is Command even for entries without a key, so only the key tells whether there is
    // an equivalent.
    if (!entry.keyEquivalent.isEmpty())
        item->setKeyEquivalent(entry.keyEquivalent, entry.modifierMask);
    item->setTag(entry.tag);
}

} // namespace

Menu* makeMenu(const QString& title, const QList<MenuTableEntry>& entries, QWidget* parent)
{
    auto* menu = new Menu(localizedString(title), parent);
    for (const MenuTableEntry& entry : entries)
        addEntry(*menu, entry);
    return menu;
}

void fillMenuBar(QMenuBar& bar, const QList<MenuTableEntry>& table)
{
    bar.clear();
    for (const MenuTableEntry& entry : table) {
        // Top-level entries skip addEntry, so here even an entry without items becomes a menu.
        Menu* menu = makeMenu(entry.title, entry.items, &bar);
        menu->setTag(entry.tag);
        bar.addMenu(menu);
    }
    // A bar made after its window was shown stays hidden, and Qt ignores the shortcuts of hidden bars.
    if (bar.parentWidget() && bar.parentWidget()->isVisible())
        bar.show();
}

Menu* menuOfMenuBar(const QMenuBar& bar, qint64 tag)
{
    // Tags default to 0, so asking for 0 gives the first untagged menu.
    for (QAction* action : bar.actions()) {
        if (Menu* menu = Menu::submenuOfItem(action); menu && menu->tag() == tag)
            return menu;
    }
    return nullptr;
}

} // namespace qv
