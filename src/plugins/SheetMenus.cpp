/*
 * Builds context menu items and carries model resources through them. objectValue wraps a resource
 * for an item and representedResource unwraps it when the item's action fires, so a null resource
 * comes back as null.
 */
#include "plugins/SheetMenus.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

namespace SheetMenus {

qv::Value objectValue(RDFResource* resource)
{
    return resource ? qv::Value(qv::Ref<RDFResource>(*resource)) : qv::Value();
}

RDFResource* representedResource(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    return item ? item->representedObject().object<RDFResource>() : nullptr;
}

qv::MenuItem* addItem(qv::Menu& menu, const char* title, const QString& action, qv::Responder& target)
{
    qv::MenuItem* item = menu.addItem(qv::localizedString(QString::fromUtf8(title)), action);
    item->setTarget(&target);
    return item;
}

void setRepresentedObject(qv::Menu& menu, const qv::Value& object)
{
    for (qv::MenuItem* item : menu.items())
        item->setRepresentedObject(object);
}

void setTaggedRepresentedObject(qv::Menu& menu, const qv::Value& object)
{
    if (qv::MenuItem* tagged = menu.itemWithTag(1))
        tagged->setRepresentedObject(object);
}

void replaceListItems(qv::Menu& menu, const QString& action, qv::Responder& target, const QList<ListEntry>& entries, ListPlace place)
{
    // A removal shifts the items behind it, so the search starts afresh each time until no item
    // has the action.
    for (qsizetype index = menu.indexOfItemWithAction(action); index >= 0; index = menu.indexOfItemWithAction(action))
        menu.removeItemAtIndex(index);
    // Counted after the removals, so Last means behind the items that remain. With First, three
    // entries land at 0, 1 and 2, in list order ahead of the rest.
    qsizetype at = place == ListPlace::First ? 0 : menu.numberOfItems();
    for (const ListEntry& entry : entries) {
        auto* item = new qv::MenuItem(entry.title, action, {}, &menu);
        item->setTarget(&target);
        item->setRepresentedObject(entry.representedObject);
        item->setState(entry.checked ? qv::ControlState::On : qv::ControlState::Off);
        menu.insertItem(item, at++);
    }
}

} // namespace SheetMenus
