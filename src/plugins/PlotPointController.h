#pragma once

// The plot point sheet. Its section field (the page's resource field) names the section of the manuscript
// the plot point belongs to; a right click on it opens the section menu: Open Section (while one is
// assigned) and Assign to Section, which lists "Unassigned" and the model's sections by order, the
// current one checked. The menus are rebuilt each time they open; assigning changes the model directly.

#include "plugins/StorySheetController.h"

#include "platform/ui/menu/Menu.h"

#include <memory>

class PlotPointController final : public StorySheetController, public qv::MenuDelegate {
public:
    PlotPointController();
    ~PlotPointController() override;
    QString className() const override { return QStringLiteral("PlotPointController"); }

    // The plot point's section, or none.
    RDFResource* section() const;
    void assignSection(RDFResource* section);

    qv::Menu& sectionMenu() { return *m_sectionMenu; }
    qv::Menu& sectionListMenu() { return *m_sectionListMenu; }
    qv::Menu* menuNamed(const QString& name) const override;
    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;
    // A right click on the section field opens the section menu; elsewhere the sheet's own.
    bool qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event) override;

protected:
    QString untitledTitle() const override;

private:
    void updateSectionListMenu();

    std::unique_ptr<qv::Menu> m_sectionMenu;
    qv::Menu* m_sectionListMenu { nullptr };
};
