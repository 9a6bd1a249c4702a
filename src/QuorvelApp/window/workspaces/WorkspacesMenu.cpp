/*
 * Fills a menu with the main project's workspaces and applies the one chosen. install attaches a
 * shared delegate to the menu, the delegate refills it through updateWorkspaceMenu, and a chosen
 * item comes back to selectWorkspace. The item's tag, an index into the list, is the only link
 * between the two, so the menu has to be refilled after the list changes.
 */
#include "QuorvelApp/window/workspaces/WorkspacesMenu.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QImage>
#include <QMenuBar>

namespace WorkspacesMenu {

namespace {

const QString SelectAction = QStringLiteral("selectWorkspace");

class Filler : public qv::MenuDelegate {
public:
    void menuNeedsUpdate(qv::Menu& menu) override
    {
        MainWindowController* window = mainProjectWindow();
        QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
        updateWorkspaceMenu(menu, project ? ProjectWorkspaces::of(*project).workspaces() : QList<qv::ValueDictionary> {}, true);
    }
};

// The menu is given this object's address, so it is a function static that lasts until the program
// ends.
Filler& filler()
{
    static Filler shared;
    return shared;
}

// Searches depth-first and knows the menu by the tagged item directly inside it, not by its title,
// which may be translated.
qv::Menu* findWorkspacesMenu(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        qv::Menu* submenu = qv::Menu::submenuOfItem(action);
        if (!submenu)
            continue;
        if (submenu->itemWithTag(WorkspacesMenuAnchorTag))
            return submenu;
        if (qv::Menu* found = findWorkspacesMenu(submenu->actions()))
            return found;
    }
    return nullptr;
}

} // namespace

MainWindowController* mainProjectWindow()
{
    qv::Window* window = qv::Application::shared().mainWindow();
    return window ? dynamic_cast<MainWindowController*>(window->windowController()) : nullptr;
}

void updateWorkspaceMenu(qv::Menu& menu, const QList<qv::ValueDictionary>& workspaces, bool includeImages)
{
    qsizetype insertAt = -1;
    // Runs backwards because a removal shifts the items behind it; going forwards would skip the
    // neighbour of each removed item.
    for (qsizetype index = menu.numberOfItems() - 1; index >= 0; --index) {
        qv::MenuItem* item = menu.itemAtIndex(index);
        if (item && (item->action() == SelectAction || item->tag() == SeparatorTag))
            menu.removeItemAtIndex(index);
    }
    // Looked up only after the removal, which may have moved the anchor. With the anchor at index
    // 3 the separator goes to 4 and the first workspace to 5.
    for (qsizetype index = 0; index < menu.numberOfItems(); ++index) {
        if (qv::MenuItem* item = menu.itemAtIndex(index); item && item->tag() == WorkspacesMenuAnchorTag)
            insertAt = index + 1;
    }
    if (insertAt < 0)
        insertAt = menu.numberOfItems();
    // Returns only now, so a list that became empty still loses its earlier items and separator.
    if (workspaces.isEmpty())
        return;
    auto* separator = new qv::MenuItem(QString());
    separator->setSeparator(true);
    separator->setTag(SeparatorTag);
    menu.insertItem(separator, insertAt++);
    for (qsizetype index = 0; index < workspaces.size(); ++index) {
        const QString name = workspaces[index].value(ProjectWorkspaces::NameKey).toString();
        auto* item = new qv::MenuItem(name.isEmpty() ? qv::localizedString("Untitled Workspace") : name, SelectAction);
        item->setTag(index);
        const QString thumbnail = workspaces[index].value(ProjectWorkspaces::ThumbnailPathKey).toString();
        if (includeImages && !thumbnail.isEmpty()) {
            // A missing or unreadable picture gives a null image, and the item is then added
            // without an icon. A picture of 300 by 150 is scaled to 32 by 16.
            const QImage picture(thumbnail);
            if (!picture.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        }
        menu.insertItem(item, insertAt++);
    }
}

void install(QMenuBar& bar)
{
    if (qv::Menu* menu = findWorkspacesMenu(bar.actions()))
        menu->setDelegate(&filler());
}

void selectWorkspace(QObject* sender)
{
    // A sender that is no menu item casts to null and is ignored. The window is looked up again,
    // so the choice goes to the project that is main at this moment.
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    MainWindowController* window = mainProjectWindow();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    if (item && project)
        ProjectWorkspaces::of(*project).selectWorkspace(item->tag(), *window);
}

} // namespace WorkspacesMenu
