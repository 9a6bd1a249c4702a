/*
 * Offers the section menu of a sheet field and its list of sections to assign. The sheet holds the
 * state: as a menu opens, menuNeedsUpdate asks it for the field's present section, and a choice
 * goes back to it through openItem or assignSectionFromMenu. The sheet must therefore know which
 * field was clicked before the menu pops up.
 */
#include "plugins/SheetSectionMenus.h"

#include "plugins/SheetMenus.h"
#include "plugins/StorySheetController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

const QString OpenSectionAction = QStringLiteral("openSection");
const QString AssignSectionAction = QStringLiteral("assignSection");

} // namespace

SheetSectionMenus::SheetSectionMenus(StorySheetController& sheet)
    : m_sheet(sheet)
    , m_sectionMenu(std::make_unique<qv::Menu>())
{
    m_sectionMenu->setObjectName(QStringLiteral("sectionMenu"));
    m_sectionMenu->setDelegate(this);
    SheetMenus::addItem(*m_sectionMenu, "Open Section", OpenSectionAction, *this)->setTag(1);
    m_sectionMenu->addSeparatorItem();
    // The submenu is created with the section menu as its parent. The plain pointer kept here
    // serves to recognise and refill it.
    m_sectionListMenu = new qv::Menu(qv::localizedString(QStringLiteral("Assign to Section")), m_sectionMenu.get());
    m_sectionListMenu->setObjectName(QStringLiteral("sectionListMenu"));
    m_sectionListMenu->setDelegate(this);
    m_sectionMenu->addSubmenu(m_sectionListMenu);

    addActionHandler(OpenSectionAction, [this](QObject* sender) {
        if (RDFResource* section = SheetMenus::representedResource(sender))
            m_sheet.openItem(*section);
    });
    // Unlike Open Section, a null resource is passed on here, because that is what the
    // "Unassigned" entry carries.
    addActionHandler(AssignSectionAction, [this](QObject* sender) { m_sheet.assignSectionFromMenu(SheetMenus::representedResource(sender)); });
}

SheetSectionMenus::~SheetSectionMenus() = default;

void SheetSectionMenus::menuNeedsUpdate(qv::Menu& menu)
{
    if (&menu == m_sectionListMenu)
        updateSectionListMenu();
    else if (&menu == m_sectionMenu.get())
        SheetMenus::setTaggedRepresentedObject(menu, SheetMenus::objectValue(m_sheet.sectionOfSectionMenu()));
}

void SheetSectionMenus::updateSectionListMenu()
{
    RDFResource* current = m_sheet.sectionOfSectionMenu();
    QList<SheetMenus::ListEntry> entries { { qv::localizedString(QStringLiteral("Unassigned")), qv::Value(), !current } };
    for (const qv::Ref<RDFResource>& section : m_sheet.sections()) {
        // Sections without a title are skipped. If the field names one of them, no entry is
        // checked, since "Unassigned" is checked only when there is no section.
        if (!section->title().isEmpty())
            entries.append({ section->title(), qv::Value(section), section.ptr() == current });
    }
    SheetMenus::replaceListItems(*m_sectionListMenu, AssignSectionAction, *this, entries, SheetMenus::ListPlace::First);
}

bool SheetSectionMenus::validateMenuItem(qv::MenuItem& item)
{
    // Open Section needs a section to open; assigning is always possible, "Unassigned" included.
    if (item.action() == OpenSectionAction)
        return !item.representedObject().isNull();
    return item.action() == AssignSectionAction || qv::Responder::validateMenuItem(item);
}
