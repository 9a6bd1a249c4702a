/*
 * Picks the styles each style submenu lists and checks whether a menu already shows them. Both
 * pickers filter the arranged objects of the style list through one helper and differ only in
 * their test. The resulting list is then compared with the menu's items, position by position.
 */
#include "QVAppKit/editors/editor/styled/QVStyleMenuItems.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

namespace QVStyleMenuItems {

namespace {

template<typename Listed>
QList<QVStyle*> stylesOfList(qv::ArrayController& styleList, Listed listed)
{
    QList<QVStyle*> styles;
    for (qv::Object* object : styleList.arrangedObjects()) {
        // Objects that aren't styles drop out here; the rest keep the list's order, which the
        // position-by-position comparison relies on.
        if (auto* style = dynamic_cast<QVStyle*>(object); style && listed(*style))
            styles.append(style);
    }
    return styles;
}

} // namespace

QList<QVStyle*> appliedStyles(qv::ArrayController& styleList)
{
    return stylesOfList(styleList, [](const QVStyle& style) { return !style.displayName().isEmpty(); });
}

QList<QVStyle*> deletableStyles(qv::ArrayController& styleList)
{
    return stylesOfList(styleList, [](const QVStyle& style) { return !style.isDefaultStyle(); });
}

bool menuListsStyles(const qv::Menu& menu, const QList<QVStyle*>& styles, const QString& action, const qv::Responder* target)
{
    const QList<QAction*> items = menu.actions();
    if (items.size() != styles.size())
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto* item = dynamic_cast<const qv::MenuItem*>(items[i]);
        // The style is compared by identity and the title by text, so a renamed style makes the
        // menu stale even though its item still holds the same object.
        if (!item || item->representedObject().object<QVStyle>() != styles[i] || item->action() != action || item->target() != target
            || item->title() != styles[i]->displayName())
            return false;
    }
    return true;
}

} // namespace QVStyleMenuItems
