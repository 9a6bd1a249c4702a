/*
 * Builds the main menu into a window's menu bar and checks it from three sides: which commands are
 * enabled, whether items that are looked up by tag or action are present, and whether a shortcut
 * is used twice. Each test fills a fresh window, so none depends on another's state. Enabled
 * states are read only after the window's items have been updated; the other two tests look at the
 * menu as it was built.
 */
#include "QuorvelApp/window/main/QuorvelMainMenu.h"
#include "support/RenderFolder.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMenuBar>
#include <QCoreApplication>

namespace {

// Flattens a menu recursively in menu order. A submenu contributes its contents but not its own
// entry, and separators are left out.
QList<qv::MenuItem*> allItems(const qv::Menu& menu)
{
    QList<qv::MenuItem*> result;
    for (QAction* action : menu.actions()) {
        if (qv::Menu* submenu = qv::Menu::submenuOfItem(action))
            result += allItems(*submenu);
        else if (auto* item = dynamic_cast<qv::MenuItem*>(action); item && !item->isSeparator())
            result.append(item);
    }
    return result;
}

TEST(QuorvelMainMenu, CommandsThatExistAreEnabledAndTheRestDisabledButShown)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    window.setContentView(new QWidget);
    window.resize(700, 420);
    window.show();
    QCoreApplication::processEvents();
    // Sets each item's enabled state by who can answer it now; the window holds just a plain
    // widget, so no text view or document is there to answer.
    qv::Application::shared().updateWindowItems(&window);

    QHash<QString, bool> enabledByAction;
    int items = 0;
    for (QAction* top : window.menuBar()->actions()) {
        qv::Menu* menu = qv::Menu::submenuOfItem(top);
        ASSERT_NE(menu, nullptr);
        for (qv::MenuItem* item : allItems(*menu)) {
            ++items;
            EXPECT_TRUE(item->isVisible()) << item->title().toStdString();
            // A later item with the same action replaces the earlier entry, so the last one
            // visited counts.
            enabledByAction.insert(item->action(), item->isEnabled());
        }
    }
    EXPECT_GT(items, 40);
    // value() gives false for an absent action, so a command missing from the menu fails here too.
    for (const char* action : { "terminate", "performClose", "performMiniaturize", "performZoom", "toggleFullScreen" })
        EXPECT_TRUE(enabledByAction.value(QString::fromUtf8(action))) << action;
    // The default is true this time, so a missing command fails again instead of passing as
    // disabled.
    for (const char* action : { "saveDocument", "copy", "paste", "undo", "orderFrontAboutPanel", "toggleSmartQuoteSubstitution" })
        EXPECT_FALSE(enabledByAction.value(QString::fromUtf8(action), true)) << action;

    const QString renders = testsupport::renderFolder();
    window.grab().save(renders + QStringLiteral("/main-window.png"));
}

TEST(QuorvelMainMenu, HasTheLandmarksTheDelegateLooksFor)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    qv::Menu* help = qv::menuOfMenuBar(*window.menuBar(), QuorvelHelpMenuTag);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->itemWithTag(QuorvelAboutItemTag), nullptr);
    EXPECT_EQ(help->itemWithTag(QuorvelAboutItemTag)->action(), QStringLiteral("orderFrontAboutPanel"));

    qv::Menu* view = nullptr;
    for (QAction* top : window.menuBar()->actions()) {
        if (qv::Menu* menu = qv::Menu::submenuOfItem(top); menu && menu->title() == u"View")
            view = menu;
    }
    ASSERT_NE(view, nullptr);
    // A negative index would mean the View menu has no such item.
    EXPECT_GE(view->indexOfItemWithAction(QStringLiteral("customizeStatusBar")), 0);
}

TEST(QuorvelMainMenu, ShortcutsAreUnique)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    QHash<QString, QString> owner;
    // findChildren() descends through nested menus, so shortcuts are compared across the whole bar
    // and not just within one menu.
    for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty())
            continue;
        const QString key = action->shortcut().toString();
        EXPECT_FALSE(owner.contains(key)) << key.toStdString() << " is used by " << owner.value(key).toStdString() << " and " << action->text().toStdString();
        owner.insert(key, action->text());
    }
}

} // namespace
