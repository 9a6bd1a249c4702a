// The menus of a property list as a writer reaches them on the sheet page: a right click on a row's
// label or a linked value, the submenus, and the panels of custom fields and templates.

#include "PropertyListTestSupport.h"
#include "SheetPageTestSupport.h"

#include "QVAppKit/editors/sheets/QVPropertyListMenus.h"

#include "platform/ui/menu/MenuItem.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sheettest;

namespace {

SheetPage showListOnPage(PropertyListModel& model, const QStringList& defaults)
{
    SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), defaults)), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    return page;
}

// Right-clicks the character and answers the menu that popped up (none when none did).
qv::Menu* rightClick(SheetPage& page, qint64 index)
{
    QTest::mouseClick(page.view->viewport(), Qt::RightButton, {}, pointOfCharacter(*page.view, index));
    QApplication::processEvents();
    return dynamic_cast<qv::Menu*>(QApplication::activePopupWidget());
}

qv::MenuItem* itemWithAction(qv::Menu& menu, const QString& action)
{
    const qsizetype index = menu.indexOfItemWithAction(action);
    return index < 0 ? nullptr : menu.itemAtIndex(index);
}

// Opens the submenu of the item titled `title` as hovering over the item does.
qv::Menu* openSubmenu(qv::Menu& menu, const QString& title)
{
    QAction* item = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->menu() && static_cast<qv::Menu*>(action->menu())->title() == title)
            item = action;
    }
    if (!item)
        return nullptr;
    qv::Menu* submenu = qv::Menu::submenuOfItem(item);
    menu.setActiveAction(item);
    // The hover opens it after the style's delay: open it where that would.
    if (!submenu->isVisible())
        submenu->popup(menu.mapToGlobal(menu.actionGeometry(item).topRight()));
    QApplication::processEvents();
    return submenu->isVisible() ? submenu : nullptr;
}

void click(qv::Menu& menu, QAction* item)
{
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    QApplication::processEvents();
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::processEvents();
}

} // namespace

// The field menu of the only row: remove, edit and reset disabled; Add Field offers the fields not
// shown and Custom...; a custom field made in its panel becomes a row after the clicked one, which can
// then be edited and removed.
TEST(PropertyListMenus, FieldMenuAddsACustomFieldThroughItsPanel)
{
    PropertyListModel model;
    SheetPage page = showListOnPage(model, { AgeProperty });
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    // A right click outside the rows' labels and values shows no menu of the list's.
    EXPECT_EQ(rightClick(page, list.range().location - 2), nullptr);
    closeMenus();

    qv::Menu* menu = rightClick(page, list.rows().at(0)->labelRange().location);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, &list.menus().fieldMenu());
    saveScreenshotIfAsked(*menu, QStringLiteral("-field-menu"));
    const struct {
        const char* action;
        bool enabled;
    } states[] = { { "removeProperty", false }, { "editProperty", false }, { "resetDefaults", false }, { "saveAsTemplate", true } };
    for (const auto& state : states) {
        SCOPED_TRACE(state.action);
        qv::MenuItem* item = itemWithAction(*menu, QString::fromLatin1(state.action));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), state.enabled);
    }

    qv::Menu* add = openSubmenu(*menu, QStringLiteral("Add Field"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->autoenablesItems());
    QStringList offered;
    for (qv::MenuItem* item : add->items()) {
        if (!item->isSeparator())
            offered.append(item->title() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
    }
    EXPECT_EQ(offered, (QStringList { QStringLiteral("Age (off)"), QStringLiteral("Allies"), QStringLiteral("Home of the character"), QStringLiteral("Custom...") }));
    click(*add, add->itemWithTitle(QStringLiteral("Custom...")));
    closeMenus();

    auto* panel = dynamic_cast<QDialog*>(list.menus().panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    QPushButton* ok = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    // The type chooser starts on text.
    auto* type = panel->findChild<QComboBox*>(QStringLiteral("fieldType"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->currentData().toString(), XSStringType);
    QTest::keyClicks(panel->findChild<QLineEdit*>(QStringLiteral("fieldLabel")), QStringLiteral("eye colour"));
    EXPECT_TRUE(ok->isEnabled());
    saveScreenshotIfAsked(*panel, QStringLiteral("-custom-field"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QApplication::processEvents();
    const QString eyeColour = QVQuorvelExtensionsNamespace + QStringLiteral("eyeColour");
    EXPECT_EQ(rowProperties(list), (QStringList { AgeProperty, eyeColour }));
    EXPECT_EQ(list.rows().at(1)->propertyDescription()->label(), QStringLiteral("eye colour"));
    EXPECT_EQ(list.rows().at(1)->propertyDescription()->rdfsRange(), XSStringType);

    // The custom field's own menu: edit and remove are enabled now.
    menu = rightClick(page, list.rows().at(1)->labelRange().location);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(itemWithAction(*menu, QStringLiteral("editProperty"))->isEnabled());
    EXPECT_TRUE(itemWithAction(*menu, QStringLiteral("removeProperty"))->isEnabled());
    click(*menu, itemWithAction(*menu, QStringLiteral("removeProperty")));
    closeMenus();
    EXPECT_EQ(rowProperties(list), QStringList { AgeProperty });
}

// Show Field swaps the row's field in place (its own field checked, shown ones disabled); saving the
// fields as a template enables Reset, which brings the factory fields back.
TEST(PropertyListMenus, ShowFieldTemplatesAndReset)
{
    PropertyListModel model;
    SheetPage page = showListOnPage(model, { AgeProperty, HomeProperty });
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    qv::Menu* menu = rightClick(page, list.rows().at(0)->labelRange().location);
    ASSERT_NE(menu, nullptr);
    qv::Menu* show = openSubmenu(*menu, QStringLiteral("Show Field"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->itemWithTitle(QStringLiteral("Age"))->state(), qv::ControlState::On);
    EXPECT_FALSE(show->itemWithTitle(QStringLiteral("Home of the character"))->isEnabled());
    EXPECT_TRUE(show->itemWithTitle(QStringLiteral("Allies"))->isEnabled());
    click(*show, show->itemWithTitle(QStringLiteral("Allies")));
    closeMenus();
    EXPECT_EQ(rowProperties(list), (QStringList { AlliesProperty, HomeProperty }));

    menu = rightClick(page, list.rows().at(0)->labelRange().location);
    ASSERT_NE(menu, nullptr);
    click(*menu, itemWithAction(*menu, QStringLiteral("saveAsTemplate")));
    closeMenus();
    ASSERT_NE(list.menus().panel(), nullptr);
    list.menus().panel()->accept();
    QApplication::processEvents();

    menu = rightClick(page, list.rows().at(0)->labelRange().location);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(itemWithAction(*menu, QStringLiteral("resetDefaults"))->isEnabled());
    click(*menu, itemWithAction(*menu, QStringLiteral("resetDefaults")));
    closeMenus();
    ASSERT_NE(list.menus().panel(), nullptr);
    list.menus().panel()->accept();
    QApplication::processEvents();
    EXPECT_EQ(rowProperties(list), (QStringList { AgeProperty, HomeProperty }));
}

// The value menu of a linked value: Open and Remove act on the item under the click; Assign lists the
// items of the row's class by title, checks the assigned ones and ends with "New Character"; a new item
// that cannot be made is logged.
TEST(PropertyListMenus, ValueMenuOfALinkedValue)
{
    PropertyListModel model;
    model.mara->addValue(*model.tolan, AlliesProperty);
    SheetPage page = showListOnPage(model, { AlliesProperty, AgeProperty });
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    const qint64 linked = list.rows().at(0)->editableRange().location;

    qv::Menu* menu = rightClick(page, linked + 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, &list.menus().valueMenu());
    EXPECT_TRUE(itemWithAction(*menu, QStringLiteral("openResource"))->isEnabled());
    EXPECT_EQ(itemWithAction(*menu, QStringLiteral("removeResource"))->representedObject().object<RDFResource>(), model.tolan.get());
    qv::Menu* assign = openSubmenu(*menu, QStringLiteral("Assign"));
    ASSERT_NE(assign, nullptr);
    QStringList titles;
    for (qv::MenuItem* item : assign->items()) {
        if (!item->isSeparator())
            titles.append(item->title() + (item->state() == qv::ControlState::On ? QStringLiteral(" ✓") : QString()));
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Mara"), QStringLiteral("Tobin"), QStringLiteral("Tolan ✓"), QStringLiteral("New character") }));
    click(*assign, assign->itemWithTitle(QStringLiteral("Tobin")));
    closeMenus();
    EXPECT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tolan"), QStringLiteral("Tobin") }));

    // "New Character" when the project makes none: logged.
    model.canMake = false;
    menu = rightClick(page, list.rows().at(0)->editableRange().location + 1);
    ASSERT_NE(menu, nullptr);
    assign = openSubmenu(*menu, QStringLiteral("Assign"));
    ASSERT_NE(assign, nullptr);
    {
        WarningCapture warnings;
        click(*assign, assign->itemWithTitle(QStringLiteral("New character")));
        EXPECT_TRUE(warnings.contains(QStringLiteral("Couldn't create new resource of type:%1").arg(QVCharacterClass)));
    }
    closeMenus();

    menu = rightClick(page, list.rows().at(0)->editableRange().location + 1);
    ASSERT_NE(menu, nullptr);
    click(*menu, itemWithAction(*menu, QStringLiteral("removeResource")));
    closeMenus();
    EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") });

    // Over the text between two values there is no link: Open and Remove are disabled.
    list.menus().updateValueMenuForIndex(list.rows().at(0)->labelRange().location);
    EXPECT_FALSE(list.menus().validateMenuItem(*itemWithAction(list.menus().valueMenu(), QStringLiteral("openResource"))));
}

// A click on a row's label token pops the field menu up too.
TEST(PropertyListMenus, ClickOnALabelShowsTheFieldMenu)
{
    PropertyListModel model;
    SheetPage page = showListOnPage(model, { AgeProperty, HomeProperty });
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, {}, pointOfCharacter(*page.view, list.rows().at(1)->labelRange().location));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), &list.menus().fieldMenu());
    EXPECT_EQ(list.selectedRow(), list.rows().at(1).ptr());
    closeMenus();
}
