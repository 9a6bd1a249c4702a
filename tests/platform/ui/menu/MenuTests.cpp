/*
 * Drives the menu layer through real windows and checks what Qt ends up holding: key sequences
 * made from one-character keys, menu bars built from nested table entries, items enabled or
 * checked at the moment a menu opens, and shortcuts pressed in windows without a menu bar. Menus
 * are filled from a table, by direct calls or by a delegate. Items name their action by string,
 * and a window answers that string through a handler it registered. Tests that open a menu or
 * press a shortcut show and activate their window first.
 */
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/menu/SharedKeyEquivalents.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QMenuBar>

using namespace uitest;

namespace {

// Command comes out as Ctrl and Control as Meta, the naming Qt itself uses on macOS. The row "f"
// with Command and Control therefore expects "Meta+Ctrl+F", not "Ctrl+F".
TEST(KeyEquivalents, BecomeQtKeySequences)
{
    namespace Flag = qv::EventModifierFlag;
    struct Case {
        QString key;
        unsigned mask;
        QString expected;
    };
    // Keys without a printable letter arrive as single characters too: 0xF700 must come out as Up
    // and 0x7f as Backspace. The F2 row has a mask of 0, so a key with no modifier at all must
    // still convert.
    const Case cases[] = {
        { "c", Flag::Command, "Ctrl+C" },
        { "S", Flag::Command, "Ctrl+Shift+S" }, // an upper-case letter implies Shift
        { "s", Flag::Command | Flag::Shift, "Ctrl+Shift+S" },
        { "f", Flag::Command | Flag::Control, "Meta+Ctrl+F" },
        { "t", Flag::Command | Flag::Option, "Ctrl+Alt+T" },
        { ",", Flag::Command, "Ctrl+," },
        { QString(QChar(0xF700)), Flag::Command, "Ctrl+Up" },
        { QString(QChar(0xF705)), 0, "F2" },
        { "\r", Flag::Command, "Ctrl+Return" },
        { QString(QChar(0x7f)), Flag::Command, "Ctrl+Backspace" },
        { "", Flag::Command, "" },
    };
    // PortableText keeps the expected strings the same on every platform and in every language;
    // native text would vary. The key is printed on failure to tell which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(qv::keySequenceForKeyEquivalent(c.key, c.mask).toString(QKeySequence::PortableText), c.expected) << c.key.toStdString();
}

TEST(Menus, AreBuiltFromATableWithTagsShortcutsAndSubmenus)
{
    qv::Window window;
    // "Save" passes no modifier mask, yet its shortcut is checked below as Ctrl+S, so the entry's
    // default mask has to include Command. Tags come last: 101 on the About item and 500 on the
    // Help menu itself.
    qv::fillMenuBar(*window.menuBar(), {
                                           qv::MenuTableEntry::submenu("File", { qv::MenuTableEntry::item("Save", "saveDocument", "s"), qv::MenuTableEntry::separator(), qv::MenuTableEntry::submenu("Recent", { qv::MenuTableEntry::item("Clear", "clearRecentDocuments") }) }),
                                           qv::MenuTableEntry::submenu("Help", { qv::MenuTableEntry::item("About", "orderFrontAboutPanel", "", 0, 101) }, 500),
                                       });
    ASSERT_EQ(window.menuBar()->actions().size(), 2);
    // The menu is looked up by its tag, so neither its title nor its place in the bar matters.
    qv::Menu* help = qv::menuOfMenuBar(*window.menuBar(), 500);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), QStringLiteral("Help"));
    ASSERT_NE(help->itemWithTag(101), nullptr);
    EXPECT_EQ(help->itemWithTag(101)->action(), QStringLiteral("orderFrontAboutPanel"));

    qv::Menu* file = qv::Menu::submenuOfItem(window.menuBar()->actions().first());
    ASSERT_NE(file, nullptr);
    // A separator counts as an item and takes an index: Save is 0, the separator 1 and Recent 2.
    EXPECT_EQ(file->numberOfItems(), 3);
    EXPECT_EQ(file->itemAtIndex(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(file->itemAtIndex(1)->isSeparator());
    qv::Menu* recent = qv::Menu::submenuOfItem(file->actions()[2]);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->indexOfItemWithAction(QStringLiteral("clearRecentDocuments")), 0);
}

TEST(Menus, DisabledItemsStayInTheOpenMenu)
{
    qv::Window window;
    window.setTitle(QStringLiteral("Untitled Project"));
    window.setContentView(new QWidget);
    qv::fillMenuBar(*window.menuBar(), {
                                           qv::MenuTableEntry::submenu("&File", { qv::MenuTableEntry::item("Save", "saveDocument", "s"), qv::MenuTableEntry::separator(), qv::MenuTableEntry::item("Close", "performClose", "w") }),
                                           qv::MenuTableEntry::submenu("&Edit", { qv::MenuTableEntry::item("Undo", "undo", "z"), qv::MenuTableEntry::item("Redo", "redo", "Z") }),
                                           qv::MenuTableEntry::submenu("&Window", { qv::MenuTableEntry::item("Minimize", "performMiniaturize", "m") }),
                                       });
    window.resize(520, 300);
    showAndActivate(&window);
    renderToPNG(&window, QStringLiteral("menu-bar"));
    qv::Menu* file = qv::Menu::submenuOfItem(window.menuBar()->actions().first());
    // popup() returns at once, unlike exec(), so the states can be checked while the menu is open.
    // That is also why the test has to hide it by hand.
    file->popup(window.mapToGlobal(QPoint(0, 0)));
    // The test registers no handler for either action. Save stays disabled for that reason, while
    // Close is enabled because the window answers performClose by itself.
    EXPECT_FALSE(file->itemAtIndex(0)->isEnabled()) << "no document answers Save";
    EXPECT_TRUE(file->itemAtIndex(2)->isEnabled()) << "the window answers Close";
    renderToPNG(file, QStringLiteral("menu-open"));
    file->hide();
}

TEST(Menus, ItemsCarryRepresentedObjectsIndentationAndState)
{
    qv::Menu menu(QStringLiteral("Styles"));
    qv::MenuItem* body = menu.addItem(QStringLiteral("Body"), QStringLiteral("applyStyle"));
    body->setRepresentedObject(qv::Value(QStringLiteral("body-style")));
    qv::MenuItem* heading = menu.addItem(QStringLiteral("Heading & Title"), QStringLiteral("applyStyle"));
    heading->setIndentationLevel(2);
    heading->setState(qv::ControlState::On);

    // The lookup compares contents, not identity: a newly made value with the same string finds
    // item 0. A value that no item carries gives -1.
    EXPECT_EQ(menu.indexOfItemWithRepresentedObject(qv::Value(QStringLiteral("body-style"))), 0);
    EXPECT_EQ(menu.indexOfItemWithRepresentedObject(qv::Value(QStringLiteral("none"))), -1);
    EXPECT_EQ(heading->title(), QStringLiteral("Heading & Title"));
    // Qt reads a single & in an item's text as a mnemonic mark, so the text must hold it doubled,
    // while title() gives back the string as it was passed in.
    EXPECT_TRUE(heading->text().endsWith(QStringLiteral("Heading && Title")));
    EXPECT_GT(heading->text().size(), body->text().size() + 6) << "two levels of indentation";
    EXPECT_TRUE(heading->isChecked());
    EXPECT_EQ(menu.itemWithTitle(QStringLiteral("Body")), body);

    // Removing an item moves the later ones down, so the heading goes from index 1 to index 0.
    menu.removeItemAtIndex(0);
    EXPECT_EQ(menu.numberOfItems(), 1);
    EXPECT_EQ(menu.itemAtIndex(0), heading);
}

// A responder that shows a switch's state on the items that toggle it.
class SwitchResponder : public qv::Window {
public:
    bool on { false };
    SwitchResponder()
    {
        addActionHandler(QStringLiteral("toggleSwitch"), [this](QObject*) { on = !on; });
    }
    // The state is set as a side effect of validation, so an item's check mark is only as fresh as
    // its last validation. Returning true keeps the item enabled whatever the switch says.
    bool validateMenuItem(qv::MenuItem& item) override
    {
        item.setState(on ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
};

// Counts the update calls and adds the item only while the menu is empty. A second opening
// therefore adds no duplicate, and an item pointer taken after the first opening still serves for
// the second.
struct RecordingMenuDelegate : qv::MenuDelegate {
    int updates { 0 };
    void menuNeedsUpdate(qv::Menu& menu) override
    {
        ++updates;
        if (menu.numberOfItems() == 0)
            menu.addItem(QStringLiteral("Switch"), QStringLiteral("toggleSwitch"));
    }
};

TEST(Menus, ADelegateFillsTheMenuAndValidationShowsTheStateWhenItOpens)
{
    SwitchResponder window;
    showAndActivate(&window);
    RecordingMenuDelegate delegate;
    auto* menu = new qv::Menu(QStringLiteral("Context"), &window);
    menu->setDelegate(&delegate);

    menu->popUpContextMenu(&window, QPoint(10, 10));
    EXPECT_EQ(delegate.updates, 1);
    ASSERT_EQ(menu->numberOfItems(), 1);
    qv::MenuItem* item = menu->itemAtIndex(0);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    menu->hide();

    // The click flips the window's flag through the action handler. The item's mark is checked
    // only after the menu is opened again, since opening is what runs validateMenuItem.
    clickMenuItem(menu, item);
    EXPECT_TRUE(window.on);
    menu->popUpContextMenu(&window, QPoint(10, 10));
    EXPECT_TRUE(item->isChecked()) << "the new state shows the next time the menu opens";
    menu->hide();
}

// The window whose menu bar holds Close and Quit; it records the commands it performs.
class CommandWindow : public qv::Window {
public:
    QStringList performed;
    CommandWindow()
    {
        // The action name is captured by value because the loop variable is gone by the time a
        // handler runs.
        for (const QString& action : { QStringLiteral("closeTest"), QStringLiteral("quitTest") })
            addActionHandler(action, [this, action](QObject*) { performed << action; });
    }
};

TEST(Menus, WindowsWithoutAMenuBarAnswerOnlyTheSharedKeys)
{
    CommandWindow withMenus;
    qv::fillMenuBar(*withMenus.menuBar(), { qv::MenuTableEntry::submenu("File", { qv::MenuTableEntry::item("Close", "closeTest", "w"), qv::MenuTableEntry::item("Quit", "quitTest", "q") }) });
    // Only Quit is shared. Close keeps its shortcut in the menu bar, but for the window that owns
    // the bar alone.
    qv::shareKeyEquivalentsWithBareWindows(*withMenus.menuBar(), { QStringLiteral("quitTest") });
    ASSERT_TRUE(showAndActivate(&withMenus));
    qv::Window bare;
    bare.setContentView(new QWidget);
    ASSERT_TRUE(showAndActivate(&bare));
    // menuWidget() reads the bar without making one, whereas QMainWindow's menuBar() would create
    // it on the first call and spoil the check.
    EXPECT_EQ(bare.menuWidget(), nullptr) << "the bare window got no menu bar";

    // Close is pressed first, while the list is still empty, so a wrongly shared key would show at
    // once. The list is not cleared afterwards: Quit from the bare window gives one entry, and
    // Quit from the plain widget below a second.
    pressShortcut(&bare, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(withMenus.performed.isEmpty()) << "Close is the menu bar window's own";
    pressShortcut(&bare, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(withMenus.performed, QStringList { QStringLiteral("quitTest") });

    // A plain widget shown as a window (as the preferences window is) answers them too.
    QWidget plain(nullptr, Qt::Window);
    plain.resize(200, 100);
    ASSERT_TRUE(showAndActivate(&plain));
    pressShortcut(&plain, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(withMenus.performed, (QStringList { QStringLiteral("quitTest"), QStringLiteral("quitTest") }));
}

} // namespace
