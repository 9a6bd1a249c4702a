// The styled editor's additions to its text views' context menu: the paragraph style commands (after
// the Font item, whose own style panel and outline commands they replace), and "Remove a Link" for the
// view's "Remove Link".

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMenu>

namespace {

// A title as shown, without its mnemonic marks ("&&" stays one "&").
QString plainTitle(const QAction& action)
{
    QString title = action.text();
    title.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    title.remove(QLatin1Char('&'));
    title.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return title;
}

QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && plainTitle(*action) == title)
            return action;
    }
    return nullptr;
}

// The command an item sends: a menu item's action, else the text view's command kept in its data.
QString commandOfAction(const QAction& action)
{
    if (auto* item = dynamic_cast<const qv::MenuItem*>(&action))
        return item->action();
    QString command = action.data().toString();
    if (command.endsWith(QLatin1Char(':')))
        command.chop(1);
    return command;
}

void replaceAction(QMenu& menu, QAction& old, QAction& replacement)
{
    menu.insertAction(&old, &replacement);
    menu.removeAction(&old);
    if (old.parent() == &menu)
        delete &old;
}

} // namespace

qv::MenuItem* QVStyledPageController::makeStyleCommandsItem(QMenu& parent)
{
    const QString title = qv::localizedString(QStringLiteral("Paragraph Styles"));
    auto* submenu = new qv::Menu(title, &parent);
    updateStyleMenu(*submenu, this);
    auto* item = new qv::MenuItem(title, {}, {}, &parent);
    item->setSubmenu(submenu);
    return item;
}

void QVStyledPageController::editContextMenu(QMenu& contextMenu)
{
    QMenu* menu = &contextMenu;
    if (QAction* removeLink = actionTitled(*menu, qv::localizedString(QStringLiteral("Remove Link")))) {
        auto* item = new qv::MenuItem(qv::localizedString(QStringLiteral("Remove a Link")), QStringLiteral("removeLink"), {}, menu);
        replaceAction(*menu, *removeLink, *item);
    }

    // The other features' items come after these.
    qv::MenuItem* styles = makeStyleCommandsItem(*menu);
    QAction* font = actionTitled(*menu, qv::localizedString(QStringLiteral("Font")));
    if (!font) {
        menu->addSeparator();
        menu->addAction(styles);
        return;
    }
    if (QMenu* fontMenu = font->menu()) {
        for (QAction* action : fontMenu->actions()) {
            const QString command = commandOfAction(*action);
            if (command == QLatin1String("orderFrontStylesPanel") || command == QLatin1String("outline")) {
                fontMenu->removeAction(action);
                if (action->parent() == fontMenu)
                    delete action;
            }
        }
    }
    const QList<QAction*> actions = menu->actions();
    const qsizetype fontIndex = actions.indexOf(font);
    if (fontIndex + 1 < actions.size())
        menu->insertAction(actions.at(fontIndex + 1), styles);
    else
        menu->addAction(styles);
}
