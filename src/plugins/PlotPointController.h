#pragma once

// The plot point sheet. Its section field (the page's resource field) names the section of the manuscript
// the plot point belongs to; a right click on it opens the section menu (SheetSectionMenus.h): Open
// Section while one is assigned, and Assign to Section with "Unassigned" and the model's sections by
// order, the current one checked. Assigning changes the model directly.

#include "plugins/StorySheetController.h"

class PlotPointController final : public StorySheetController {
public:
    PlotPointController();
    ~PlotPointController() override;
    QString className() const override { return QStringLiteral("PlotPointController"); }

    // The plot point's section, or none.
    RDFResource* section() const;
    void assignSection(RDFResource* section);

    RDFResource* sectionOfSectionMenu() const override { return section(); }
    void assignSectionFromMenu(RDFResource* section) override { assignSection(section); }

protected:
    QString untitledTitle() const override;
};
