// Toolbars made by a delegate, arranged by the user in the customisation sheet, saved per identifier
// and shown or hidden through the window's commands.

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/views/ToolbarCustomizationPanel.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace uitest;

namespace {

// Items for a versions window: four commands, three shown by default.
class VersionsToolbarDelegate : public qv::ToolbarDelegate {
public:
    // Identifiers of the items made for insertion, in order. Requests with willBeInserted false
    // are not noted, so making an item for another purpose leaves no trace.
    QStringList made;
    QStringList removed;

    qv::ToolbarItem* toolbarItemForItemIdentifier(qv::Toolbar&, const QString& identifier, bool willBeInserted) override
    {
        static const QHash<QString, std::pair<const char*, QStyle::StandardPixmap>> items = {
            { QStringLiteral("make"), { "Make Version", QStyle::SP_FileDialogNewFolder } },
            { QStringLiteral("trash"), { "Remove", QStyle::SP_TrashIcon } },
            { QStringLiteral("restore"), { "Restore", QStyle::SP_BrowserReload } },
            { QStringLiteral("open"), { "Open Copy", QStyle::SP_DialogOpenButton } },
        };
        // Null means the delegate has no such item. "ghost" ends here although it is among the
        // allowed identifiers.
        if (!items.contains(identifier))
            return nullptr;
        if (willBeInserted)
            made << identifier;
        const auto& [label, icon] = items.value(identifier);
        // The action is the identifier plus "Version", so "make" sends makeVersion, matching the
        // names the recording view answers. The delegate keeps no pointer to the item it returns.
        auto* item = new qv::ToolbarItem(identifier, QString::fromUtf8(label), identifier + QStringLiteral("Version"));
        item->setIcon(QApplication::style()->standardIcon(icon));
        return item;
    }
    // "ghost" is allowed on purpose without being in the table above, to test an identifier for
    // which nothing can be made.
    QStringList toolbarAllowedItemIdentifiers(qv::Toolbar&) override
    {
        return { QStringLiteral("make"), QStringLiteral("trash"), QStringLiteral("restore"), QStringLiteral("open"), QStringLiteral("ghost") };
    }
    // The flexible space is not among the allowed identifiers and is not asked of the delegate
    // either: the toolbar supplies its own spaces and separators.
    QStringList toolbarDefaultItemIdentifiers(qv::Toolbar&) override
    {
        return { QStringLiteral("make"), qv::ToolbarFlexibleSpaceItemIdentifier, QStringLiteral("trash"), QStringLiteral("restore") };
    }
    void toolbarDidRemoveItem(qv::Toolbar&, qv::ToolbarItem& item) override { removed << item.itemIdentifier(); }
};

// The saved arrangement is filed under this identifier. The fixture and the tests that read or
// write the defaults directly must use the same one to meet on the same entry.
const QString toolbarIdentifier = QStringLiteral("com.quorvel.quorvel.backupToolbar");

// A window with a toolbar, a View menu and a view that logs the commands it performs. The log and
// the delegate are declared before the window and so outlive it, since the view and the toolbar in
// it work with them.
struct ToolbarWindow {
    ActionLog log;
    VersionsToolbarDelegate delegate;
    qv::Window window;
    qv::Toolbar* toolbar { new qv::Toolbar(toolbarIdentifier) };
    // restoreVersion is left out, which makes Restore the one item without a target and therefore
    // disabled.
    RecordingView* view { new RecordingView(QStringLiteral("view"), log, QStringList { "makeVersion", "trashVersion", "openVersion" }) };

    ToolbarWindow()
    {
        window.setContentView(view);
        qv::fillMenuBar(*window.menuBar(), { qv::MenuTableEntry::submenu("View", { qv::MenuTableEntry::item("Show Toolbar", "toggleToolbarShown"), qv::MenuTableEntry::item("Customize Toolbar…", "runToolbarCustomizationPalette") }) });
        toolbar->setAllowsUserCustomization(true);
        toolbar->setAutosavesConfiguration(true);
        // Set before the toolbar goes into the window, together with the autosave options, so that
        // the delegate is there to supply the items.
        toolbar->setDelegate(&delegate);
        window.setToolbar(toolbar);
        window.resize(560, 300);
        showAndActivate(&window);
        window.makeFirstResponder(view);
        // Validation asks the responder chain who takes each action, so it comes after the view
        // has become first responder.
        qv::Application::shared().updateWindowItems(&window);
    }
    // Looks only in the first menu of the menu bar, which is the View menu built in the
    // constructor.
    qv::MenuItem* viewMenuItem(const char* action) const
    {
        qv::Menu* menu = qv::Menu::submenuOfItem(window.menuBar()->actions().first());
        return menu->itemAtIndex(menu->indexOfItemWithAction(QString::fromUtf8(action)));
    }
    // Opens the sheet the way a user would, by validating and triggering the menu item. The result
    // is null if no customization sheet came up, which callers can check.
    qv::ToolbarCustomizationPanel* openPalette()
    {
        qv::MenuItem* customize = viewMenuItem("runToolbarCustomizationPalette");
        qv::Application::shared().validateItem(*customize);
        EXPECT_TRUE(customize->isEnabled());
        customize->trigger();
        return dynamic_cast<qv::ToolbarCustomizationPanel*>(toolbar->customizationPalette());
    }
    // Selects by a real click in the middle of the row, so the sheet reacts as it does to a user.
    // ASSERT_FALSE returns from the enclosing function without a value, which is why this one
    // returns void.
    static void selectRow(QListWidget* list, const QString& label)
    {
        const QList<QListWidgetItem*> found = list->findItems(label, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << label.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    static QStringList labels(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
};

TEST(Toolbar, ADelegateFillsItWithTheDefaultsAndItsItemsAreValidatedByTheChain)
{
    UserDefaultsScope defaults;
    ToolbarWindow fixture;
    EXPECT_EQ(fixture.toolbar->itemIdentifiers(), (QStringList { "make", qv::ToolbarFlexibleSpaceItemIdentifier, "trash", "restore" }));
    // Three identifiers for four items, as the flexible space does not come from the delegate.
    EXPECT_EQ(fixture.delegate.made, (QStringList { "make", "trash", "restore" }));
    qv::ToolbarItem* make = fixture.toolbar->items().at(0);
    // Index 3, because the flexible space takes index 1.
    qv::ToolbarItem* restore = fixture.toolbar->items().at(3);
    EXPECT_TRUE(make->isEnabled());
    EXPECT_FALSE(restore->isEnabled()) << "nobody answers restoreVersion";
    QTest::mouseClick(fixture.toolbar->widgetForAction(make), Qt::LeftButton);
    EXPECT_EQ(fixture.log.performed, QStringList { "view:makeVersion" });

    EXPECT_FALSE(fixture.toolbar->insertItemWithItemIdentifier(QStringLiteral("ghost"), 0)) << "allowed, but the delegate makes nothing";
    EXPECT_FALSE(fixture.toolbar->insertItemWithItemIdentifier(QStringLiteral("print"), 0)) << "not allowed";
    // Neither refused insertion has left anything behind.
    EXPECT_EQ(fixture.toolbar->items().size(), 4);
    renderToPNG(&fixture.window, QStringLiteral("toolbar-window"));
}

TEST(Toolbar, TheUserArrangesItInTheSheetAndTheArrangementComesBackNextTime)
{
    // Lives through both windows below, so the arrangement saved by the first is still there for
    // the second.
    UserDefaultsScope defaults;
    {
        ToolbarWindow fixture;
        qv::ToolbarCustomizationPanel* palette = fixture.openPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(qv::attachedSheet(&fixture.window), palette);
        EXPECT_EQ(ToolbarWindow::labels(palette->toolbarList()), (QStringList { "Make Version", "Flexible Space", "Remove", "Restore" }));
        // "ghost" is allowed but yields no item, so it is not offered either.
        EXPECT_EQ(ToolbarWindow::labels(palette->availableList()), (QStringList { "Open Copy", "Flexible Space", "Space", "Separator" }))
            << "items already shown leave the list, spaces and separators stay";
        renderToPNG(palette, QStringLiteral("toolbar-customization"));

        // Remove "Remove", add "Open Copy" after "Make Version", move "Restore" to the front.
        ToolbarWindow::selectRow(palette->toolbarList(), QStringLiteral("Remove"));
        QTest::mouseClick(palette->removeButton(), Qt::LeftButton);
        EXPECT_EQ(fixture.delegate.removed, QStringList { "trash" });
        ToolbarWindow::selectRow(palette->toolbarList(), QStringLiteral("Make Version"));
        // The row selected in the toolbar list fixes the place and the one selected here fixes the
        // item: Open Copy lands just after Make Version.
        ToolbarWindow::selectRow(palette->availableList(), QStringLiteral("Open Copy"));
        QTest::mouseClick(palette->addButton(), Qt::LeftButton);
        ToolbarWindow::selectRow(palette->toolbarList(), QStringLiteral("Restore"));
        // At this point the order is make, open, flexible space, restore. Three steps take Restore
        // from index 3 to index 0.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(palette->moveUpButton(), Qt::LeftButton);
        EXPECT_FALSE(palette->moveUpButton()->isEnabled()) << "the first item cannot move up";
        palette->displayModeChooser()->setCurrentIndex(palette->displayModeChooser()->findText(QStringLiteral("Icon Only")));

        const QStringList arranged { "restore", "make", "open", qv::ToolbarFlexibleSpaceItemIdentifier };
        EXPECT_EQ(fixture.toolbar->itemIdentifiers(), arranged) << "changes apply at once";
        EXPECT_EQ(fixture.toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QTest::mouseClick(palette->doneButton(), Qt::LeftButton);
        EXPECT_EQ(qv::attachedSheet(&fixture.window), nullptr);
        // Reads the defaults directly to show that the choice was stored, not merely applied; 2 is
        // the stored number for Icon Only.
        const qv::ValueDictionary saved = qv::UserDefaults::standardUserDefaults().dictionaryForKey(qv::Toolbar::configurationDefaultsKey(toolbarIdentifier));
        EXPECT_EQ(saved.value(QStringLiteral("TB Display Mode")).toInteger(), 2);
    }
    // The first window is gone by the end of the block above, so this toolbar can know the
    // arrangement only from the defaults.
    ToolbarWindow relaunched;
    EXPECT_EQ(relaunched.toolbar->itemIdentifiers(), (QStringList { "restore", "make", "open", qv::ToolbarFlexibleSpaceItemIdentifier }));
    EXPECT_EQ(relaunched.toolbar->displayMode(), qv::ToolbarDisplayMode::IconOnly);

    qv::ToolbarCustomizationPanel* palette = relaunched.openPalette();
    QTest::mouseClick(palette->defaultsButton(), Qt::LeftButton);
    // The delegate's default set replaces the whole arrangement: the removed Remove comes back and
    // the added Open Copy goes.
    EXPECT_EQ(relaunched.toolbar->itemIdentifiers(), (QStringList { "make", qv::ToolbarFlexibleSpaceItemIdentifier, "trash", "restore" }));
    QTest::mouseClick(palette->doneButton(), Qt::LeftButton);
}

TEST(Toolbar, ASavedArrangementLosesWhatTheDelegateNoLongerAllowsAndBadEntriesAreIgnored)
{
    UserDefaultsScope defaults;
    // Written before the fixture exists, because the toolbar takes up its saved arrangement while
    // the window is being set up. Of the five entries "retired" is not allowed and 7 is not a
    // string, which leaves open, separator and make in their saved order.
    qv::UserDefaults::standardUserDefaults().setObject(
        qv::ValueDictionary {
            { QStringLiteral("TB Item Identifiers"), qv::ValueArray { QStringLiteral("open"), QStringLiteral("retired"), qint64(7), qv::ToolbarSeparatorItemIdentifier, QStringLiteral("make") } },
            { QStringLiteral("TB Display Mode"), qint64(42) },
        },
        qv::Toolbar::configurationDefaultsKey(toolbarIdentifier));
    ToolbarWindow fixture;
    EXPECT_EQ(fixture.toolbar->itemIdentifiers(), (QStringList { "open", qv::ToolbarSeparatorItemIdentifier, "make" }));
    // 42 matches no display mode, so the default one is used while the valid identifiers are still
    // honoured.
    EXPECT_EQ(fixture.toolbar->displayMode(), qv::ToolbarDisplayMode::Default);
}

TEST(Toolbar, TheWindowShowsAndHidesItAndTheMenuItemSaysWhichItWillDo)
{
    UserDefaultsScope defaults;
    ToolbarWindow fixture;
    qv::MenuItem* toggle = fixture.viewMenuItem("toggleToolbarShown");
    qv::Application::shared().validateItem(*toggle);
    // The menu was built with "Show Toolbar"; validation renames the item to fit the visible
    // toolbar.
    EXPECT_EQ(toggle->title(), QStringLiteral("Hide Toolbar"));
    toggle->trigger();
    EXPECT_FALSE(fixture.toolbar->isVisible());
    // The title is brought up to date by validation, so the item is validated again after the
    // toolbar is hidden.
    qv::Application::shared().validateItem(*toggle);
    EXPECT_EQ(toggle->title(), QStringLiteral("Show Toolbar"));
    qv::MenuItem* customize = fixture.viewMenuItem("runToolbarCustomizationPalette");
    EXPECT_FALSE(qv::Application::shared().validateItem(*customize)) << "a hidden toolbar is not customised";
    EXPECT_FALSE(qv::UserDefaults::standardUserDefaults()
                     .dictionaryForKey(qv::Toolbar::configurationDefaultsKey(toolbarIdentifier))
                     .value(QStringLiteral("TB Is Shown"))
                     .toBool());

    qv::Window bare;
    bare.setContentView(new QWidget);
    // Without a toolbar nothing in the window's chain takes the action, so there is no target to
    // enable the menu item.
    EXPECT_EQ(qv::Application::shared().targetForAction(QStringLiteral("toggleToolbarShown"), &bare), nullptr) << "a window without a toolbar";
}

} // namespace
