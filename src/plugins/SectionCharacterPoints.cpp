/*
 * Provides two context menus for the character points shown on a section's sheet: one removes a
 * point from the section or adds a new one for a chosen character, the other opens a point's
 * character or moves the point to another. The sheet holds the shared state: its item is the
 * section, its current menu resource the point. Menu updates put that point, or a character, on
 * the items, and the handlers act on what the items carry. The character list is not cached but
 * collected and sorted whenever it is needed.
 */
#include "plugins/SectionCharacterPoints.h"

#include "plugins/CharacterPointOrder.h"
#include "plugins/SheetMenus.h"
#include "plugins/StorySheetController.h"

#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

#include <algorithm>

namespace {

const QString OpenResourceAction = QStringLiteral("openResource");
const QString RemoveCharacterPointAction = QStringLiteral("removeCharacterPoint");
const QString AddCharacterPointAction = QStringLiteral("addCharacterPoint");
const QString AssignCharacterAction = QStringLiteral("assignCharacter");

// The substitute is for display only; the character's own title stays empty.
QString titleOfCharacter(const RDFResource& character)
{
    const QString title = character.title();
    return title.isEmpty() ? qv::localizedString(QStringLiteral("Unnamed Character")) : title;
}

} // namespace

// The sheet is kept by reference and used by every action, so it must outlive this object.
SectionCharacterPoints::SectionCharacterPoints(StorySheetController& sheet)
    : m_sheet(sheet)
    , m_characterPointsMenu(std::make_unique<qv::Menu>())
    , m_characterResourceMenu(std::make_unique<qv::Menu>())
{
    m_characterPointsMenu->setObjectName(QStringLiteral("characterPointsMenu"));
    m_characterPointsMenu->setDelegate(this);
    SheetMenus::addItem(*m_characterPointsMenu, "Remove from Section", RemoveCharacterPointAction, *this)->setTag(1);
    m_characterPointsMenu->addSeparatorItem();
    m_charactersMenu = makeSubmenu(*m_characterPointsMenu, "Add Development Point", QStringLiteral("charactersMenu"));

    m_characterResourceMenu->setObjectName(QStringLiteral("characterResourceMenu"));
    m_characterResourceMenu->setDelegate(this);
    SheetMenus::addItem(*m_characterResourceMenu, "Open Character", OpenResourceAction, *this)->setTag(1);
    m_characterResourceMenu->addSeparatorItem();
    m_characterResourceListMenu = makeSubmenu(*m_characterResourceMenu, "Change Character", QStringLiteral("characterResourceListMenu"));

    addActionHandler(OpenResourceAction, [this](QObject* sender) {
        if (RDFResource* resource = SheetMenus::representedResource(sender))
            m_sheet.openItem(*resource);
    });
    addActionHandler(RemoveCharacterPointAction, [this](QObject* sender) {
        if (RDFResource* point = SheetMenus::representedResource(sender))
            removeCharacterPoint(*point);
    });
    addActionHandler(AddCharacterPointAction, [this](QObject* sender) {
        if (RDFResource* character = SheetMenus::representedResource(sender))
            (void)addCharacterPoint(*character);
    });
    addActionHandler(AssignCharacterAction, [this](QObject* sender) {
        // The item's place in the list names the character; the item carries the point.
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        RDFResource* point = SheetMenus::representedResource(sender);
        const QList<qv::Ref<RDFResource>> all = characters();
        // Place 2 in the submenu means all[2]. This holds because the submenu is filled from the
        // same sorted list and contains nothing else; a separator or heading above the entries
        // would shift every choice. A sender that is not an item in a menu gives -1 and is
        // ignored, as is a place past the end of the list.
        const qsizetype index = item && item->parentMenu() ? item->parentMenu()->indexOfItem(item) : -1;
        if (point && index >= 0 && index < all.size())
            assignCharacter(*point, all[index]);
    });
}

SectionCharacterPoints::~SectionCharacterPoints() = default;

qv::Menu* SectionCharacterPoints::makeSubmenu(qv::Menu& parent, const char* title, const QString& name)
{
    // The submenu is constructed with the parent menu as its parent. The pointer returned is for
    // comparing and filling, not for deleting.
    auto* submenu = new qv::Menu(qv::localizedString(QString::fromUtf8(title)), &parent);
    submenu->setObjectName(name);
    submenu->setDelegate(this);
    parent.addSubmenu(submenu);
    return submenu;
}

// Without a model the list is empty.
QList<qv::Ref<RDFResource>> SectionCharacterPoints::characters() const
{
    QList<qv::Ref<RDFResource>> found;
    if (RDFModel* model = m_sheet.model()) {
        for (const qv::Ref<RDFResource>& subject : model->subjects()) {
            if (subject->hasResourceType(QVCharacterClass))
                found.append(subject);
        }
    }
    // Sorting uses the stored title, so characters without one come first, although the menus show
    // them as "Unnamed Character". The stable sort keeps equal titles in the model's order, so
    // that two calls on an unchanged model agree on every place, as the assign action needs.
    std::stable_sort(found.begin(), found.end(), [](const qv::Ref<RDFResource>& a, const qv::Ref<RDFResource>& b) { return a->title() < b->title(); });
    return found;
}

// Callers must allow for null: a point need not have a character.
RDFResource* SectionCharacterPoints::characterOfPoint(const RDFResource& point)
{
    return point.valueForKey(QStringLiteral("character")).object<RDFResource>();
}

qv::RefPtr<RDFResource> SectionCharacterPoints::addCharacterPoint(RDFResource& character)
{
    RDFResource* section = m_sheet.item();
    RDFModel* model = m_sheet.model();
    if (!section || !model)
        return nullptr;
    qv::RefPtr<RDFResource> added;
    m_sheet.performModelEdit(qv::localizedString(QStringLiteral("Add Development Point")), [&](QVSheetModelEdit& edit) {
        qv::Ref<RDFResource> point = model->createResource(QString(), QVCharacterPointClass);
        edit.noteMade(point.ptr());
        // The point is new in this edit and already reported to it, so its section is added
        // without a watch first. appendPoint then puts it last: after points numbered 0, 1 and 2
        // it gets 3.
        point->addValue(*section, QVSectionProperty);
        CharacterPointOrder::appendPoint(character, point, edit);
        added = qv::RefPtr<RDFResource>(point.ptr());
    });
    return added;
}

void SectionCharacterPoints::removeCharacterPoint(RDFResource& point)
{
    RDFResource* section = m_sheet.item();
    if (!section)
        return;
    m_sheet.performModelEdit(qv::localizedString(QStringLiteral("Remove from Section")), [&](QVSheetModelEdit& edit) {
        edit.watch(&point);
        // Only the link to this section goes. The point stays in its character's list with its
        // place and its other values.
        point.removeValue(*section, QVSectionProperty);
    });
}

void SectionCharacterPoints::assignCharacter(RDFResource& point, RDFResource& character)
{
    RDFResource* current = characterOfPoint(point);
    // Without this check, choosing the current character again would take the point out and put it
    // back at the end of the same list.
    if (current == &character)
        return;
    // The point stays alive while it moves: the old character's value may be its last reference.
    const qv::Ref<RDFResource> keep(point);
    m_sheet.performModelEdit(qv::localizedString(QStringLiteral("Change Character")), [&](QVSheetModelEdit& edit) {
        edit.watch(current);
        if (current)
            current->removeValue(point, QVCharacterPointProperty);
        // Removal and appending share one edit. The old character's other points are not
        // renumbered: taking 1 from 0, 1, 2 leaves 0 and 2, which still sort correctly. The moved
        // point is numbered by its place in the new list.
        CharacterPointOrder::appendPoint(character, point, edit);
    });
}

qv::Menu* SectionCharacterPoints::menuNamed(const QString& name) const
{
    // The two submenus can be found by name as well, not just the menus that contain them.
    for (qv::Menu* menu : { m_characterPointsMenu.get(), m_charactersMenu, m_characterResourceMenu.get(), m_characterResourceListMenu }) {
        if (menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

void SectionCharacterPoints::menuNeedsUpdate(qv::Menu& menu)
{
    // The point is read at each update, so the sheet has to record it before the menu opens. The
    // points menu gets the point itself, the character menu the point's character, and null stands
    // for either when there is none.
    RDFResource* point = m_sheet.currentMenuResource();
    if (&menu == m_characterPointsMenu.get())
        SheetMenus::setTaggedRepresentedObject(menu, SheetMenus::objectValue(point));
    else if (&menu == m_charactersMenu)
        updateCharactersMenu();
    else if (&menu == m_characterResourceMenu.get())
        SheetMenus::setTaggedRepresentedObject(menu, SheetMenus::objectValue(point ? characterOfPoint(*point) : nullptr));
    else if (&menu == m_characterResourceListMenu)
        updateCharacterResourceListMenu();
}

void SectionCharacterPoints::updateCharactersMenu()
{
    QList<SheetMenus::ListEntry> entries;
    for (const qv::Ref<RDFResource>& character : characters())
        entries.append({ titleOfCharacter(character), qv::Value(character) });
    SheetMenus::replaceListItems(*m_charactersMenu, AddCharacterPointAction, *this, entries, SheetMenus::ListPlace::Last);
}

void SectionCharacterPoints::updateCharacterResourceListMenu()
{
    // Only the characters: an item's place is its character's place in `characters`.
    m_characterResourceListMenu->removeAllItems();
    RDFResource* point = m_sheet.currentMenuResource();
    RDFResource* current = point ? characterOfPoint(*point) : nullptr;
    QList<SheetMenus::ListEntry> entries;
    for (const qv::Ref<RDFResource>& character : characters())
        entries.append({ titleOfCharacter(character), SheetMenus::objectValue(point), character.ptr() == current });
    SheetMenus::replaceListItems(*m_characterResourceListMenu, AssignCharacterAction, *this, entries, SheetMenus::ListPlace::Last);
}

bool SectionCharacterPoints::validateMenuItem(qv::MenuItem& item)
{
    const QString& action = item.action();
    // These two act on what the item carries, so they are off when the update found no point or no
    // character.
    if (action == OpenResourceAction || action == RemoveCharacterPointAction)
        return !item.representedObject().isNull();
    // List entries stay enabled, the current character's included; assignCharacter ignores that
    // choice.
    if (action == AddCharacterPointAction || action == AssignCharacterAction)
        return true;
    return qv::Responder::validateMenuItem(item);
}
