#pragma once

// The character development points set in one section, as its sheet lists them: a point belongs to a
// character (that character's "characterPoints" hold it) and names the section in its "section". From
// the sheet's menus the writer adds a point for a chosen character, takes a point out of the section
// (it stays with its character), opens a point's character or gives the point to another character.
//
// Menus (the page opens them with "popUpContextMenu(<menu>, '<point>')"; each is rebuilt as it opens):
//   - characterPointsMenu: Remove from Section (tag 1, on for a point) and Add Development Point, the
//     submenu charactersMenu;
//   - charactersMenu: the model's characters by title ("Unnamed Character" without one), each adding a
//     point for itself, after the menu's own items;
//   - characterResourceMenu, of a point's character: Open Character (tag 1, on while the point has one)
//     and Change Character, the submenu characterResourceListMenu;
//   - characterResourceListMenu: the characters, the point's own checked.
// The model changes directly, without undo actions of the sheet.

#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"

#include "QVRDF/RDFResource.h"

#include <memory>

class StorySheetController;

class SectionCharacterPoints final : public qv::Responder, public qv::MenuDelegate {
public:
    explicit SectionCharacterPoints(StorySheetController& sheet);
    ~SectionCharacterPoints() override;

    // Every character of the model, by title.
    QList<qv::Ref<RDFResource>> characters() const;
    // The character whose points hold the point, or none.
    static RDFResource* characterOfPoint(const RDFResource& point);

    // A new point of the character set in this section, after the character's other points.
    qv::RefPtr<RDFResource> addCharacterPoint(RDFResource& character);
    // The point no longer names this section.
    void removeCharacterPoint(RDFResource& point);
    // The point moves to the end of the character's points.
    void assignCharacter(RDFResource& point, RDFResource& character);

    // The menu of that name, or none.
    qv::Menu* menuNamed(const QString& name) const;
    qv::Menu& characterPointsMenu() { return *m_characterPointsMenu; }
    qv::Menu& charactersMenu() { return *m_charactersMenu; }
    qv::Menu& characterResourceMenu() { return *m_characterResourceMenu; }
    qv::Menu& characterResourceListMenu() { return *m_characterResourceListMenu; }

    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;

private:
    qv::Menu* makeSubmenu(qv::Menu& parent, const char* title, const QString& name);
    void updateCharactersMenu();
    void updateCharacterResourceListMenu();

    StorySheetController& m_sheet;
    std::unique_ptr<qv::Menu> m_characterPointsMenu;
    std::unique_ptr<qv::Menu> m_characterResourceMenu;
    qv::Menu* m_charactersMenu { nullptr };
    qv::Menu* m_characterResourceListMenu { nullptr };
};
