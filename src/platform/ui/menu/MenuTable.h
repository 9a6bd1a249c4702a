#pragma once

// Menus built from tables: the application's menu bar, context menus, pop-up menus.
//
//     const QList<qv::MenuTableEntry> table = {
//         qv::MenuTableEntry::submenu("Edit", {
//             qv::MenuTableEntry::item("Undo", "undo", "z"),
//             qv::MenuTableEntry::item("Redo", "redo", "Z"),
//             qv::MenuTableEntry::separator(),
//             qv::MenuTableEntry::item("Copy", "copy", "c"),
//         }),
//     };
//     qv::fillMenuBar(*window->menuBar(), table);
//
// Titles are looked up with localizedString. Key equivalents use Command unless a mask is given
// (KeyEquivalent.h).

#include "platform/ui/menu/KeyEquivalent.h"

#include <QList>
#include <QString>

class QMenuBar;
class QWidget;

namespace qv {

class Menu;

struct MenuTableEntry {
    QString title;
    QString action;
    QString keyEquivalent;
    unsigned modifierMask { EventModifierFlag::Command };
    qint64 tag { 0 };
    QList<MenuTableEntry> items; // a submenu when not empty
    bool isSeparator { false };

    static MenuTableEntry item(const QString& title, const QString& action, const QString& keyEquivalent = {},
        unsigned modifierMask = EventModifierFlag::Command, qint64 tag = 0);
    static MenuTableEntry submenu(const QString& title, QList<MenuTableEntry> items, qint64 tag = 0);
    static MenuTableEntry separator();
};

// A menu holding the entries (submenus included), parented to `parent`.
Menu* makeMenu(const QString& title, const QList<MenuTableEntry>& entries, QWidget* parent = nullptr);
// Replaces the menus of `bar` by the table's submenus, in order.
void fillMenuBar(QMenuBar& bar, const QList<MenuTableEntry>& table);
// The menu of the menu-bar item with that tag, or null.
Menu* menuOfMenuBar(const QMenuBar& bar, qint64 tag);

} // namespace qv
