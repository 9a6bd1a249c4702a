#pragma once

// The section (and scene) sheet. A page whose "id" names no item of the model makes a section sheet with
// exactly that URI, so a sheet always has something to edit. The page lists the plot points that belong
// to the section; a right click on one (or on the list's heading) opens the plot points menu: Open Plot
// Point and Remove from Section act on the point clicked (the point stays in the project), New Plot Point
// makes one in the plot and links it here. It lists the character development points set in the section
// too, with their menus (SectionCharacterPoints.h). The model changes directly, without undo actions of
// the sheet.

#include "plugins/SectionCharacterPoints.h"
#include "plugins/StorySheetController.h"

#include "platform/ui/menu/Menu.h"

#include <memory>

class SectionController final : public StorySheetController, public qv::MenuDelegate {
public:
    SectionController();
    ~SectionController() override;
    QString className() const override { return QStringLiteral("SectionController"); }

    // A new plot point of the project, linked to this section; none when the project makes none.
    qv::RefPtr<RDFResource> addPlotPoint();
    // Unlinks the point from this section.
    void removePlotPoint(RDFResource& point);
    // The character points set in this section and their menus.
    SectionCharacterPoints& characterPoints() { return *m_characterPoints; }

    qv::Menu& plotPointsMenu() { return *m_plotPointsMenu; }
    qv::Menu* menuNamed(const QString& name) const override;
    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;

protected:
    QString untitledTitle() const override;
    qv::RefPtr<RDFResource> itemForIdentifier(const QString& identifier) override;

private:
    std::unique_ptr<qv::Menu> m_plotPointsMenu;
    std::unique_ptr<SectionCharacterPoints> m_characterPoints;
};
