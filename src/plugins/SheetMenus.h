#pragma once

// What the sheets' context menus share: items aimed at their sheet, every item of a menu carrying the
// item a right click named, and lists of model items (sections, characters) rebuilt each time a menu
// opens, which replace the menu's items of their action and leave its other items in place.

#include "QVRDF/RDFResource.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

namespace qv {
class Menu;
class MenuItem;
class Responder;
} // namespace qv

namespace SheetMenus {

// One item of a rebuilt list: its title, the model item it carries and whether it is checked.
struct ListEntry {
    QString title;
    qv::Value representedObject;
    bool checked { false };
};

// Where a rebuilt list goes: before the menu's other items, or after them.
enum class ListPlace { First,
    Last };

// What an item carries for a model item: the item, or nothing.
qv::Value objectValue(RDFResource* resource);
// The model item a menu item (the sender of an action) carries, or none.
RDFResource* representedResource(QObject* sender);
// An item with the localized title that sends `action` to `target`.
qv::MenuItem* addItem(qv::Menu& menu, const char* title, const QString& action, qv::Responder& target);
// Every item of the menu carries `object`.
void setRepresentedObject(qv::Menu& menu, const qv::Value& object);
// The item with tag 1, if any, carries `object`.
void setTaggedRepresentedObject(qv::Menu& menu, const qv::Value& object);
// Removes the menu's items with `action` and puts one item per entry, in order, first or last.
void replaceListItems(qv::Menu& menu, const QString& action, qv::Responder& target, const QList<ListEntry>& entries, ListPlace place);

} // namespace SheetMenus
