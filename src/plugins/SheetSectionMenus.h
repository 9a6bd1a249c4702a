#pragma once

// The menu of a sheet field that names a section of the manuscript (a plot point's section, a character
// development point's section): Open Section (tag 1; on while the field names a section) and Assign to
// Section, which lists "Unassigned" and the model's sections that have a title, by their order, the
// field's own section checked, before the menu's other items. The sheet says which section the field
// names and takes the section chosen (`StorySheetController::sectionOfSectionMenu` and
// `assignSectionFromMenu`). Both menus are rebuilt each time they open.

#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"

#include <memory>

class StorySheetController;

class SheetSectionMenus final : public qv::Responder, public qv::MenuDelegate {
public:
    explicit SheetSectionMenus(StorySheetController& sheet);
    ~SheetSectionMenus() override;

    qv::Menu& sectionMenu() { return *m_sectionMenu; }
    qv::Menu& sectionListMenu() { return *m_sectionListMenu; }

    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;

private:
    void updateSectionListMenu();

    StorySheetController& m_sheet;
    std::unique_ptr<qv::Menu> m_sectionMenu;
    qv::Menu* m_sectionListMenu { nullptr };
};
