// The menu of "Add " items, one per level of the text's outline template, which the controller fills as
// the delegate of that menu each time it opens.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

void QVStyledPageController::menuNeedsUpdate(qv::Menu& menu)
{
    menu.removeAllItems();
    const QString add = qv::localizedString(QStringLiteral("Add "));
    for (const qv::Value& level : m_outlineTemplate) {
        const qv::ValueDictionary settings = level.toDictionary();
        // No target: the item goes to the first responder.
        qv::MenuItem* item = menu.addItem(add + settings.value(QStringLiteral("displayName")).toString(), QStringLiteral("addItem"));
        item->setRepresentedObject(level);
    }
}
