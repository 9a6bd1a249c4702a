#pragma once

// The character sheet. Besides the common sheet behaviour it keeps the character's development points:
// an ordered list of point items (values of the character-point property, in their stored order:
// CharacterPointOrder.h), each of which may name a section of the manuscript. Points are added after another one (or at the end), moved up and down,
// assigned a section or none, and deleted (undoably, through the plug-in); the sections a point can be
// assigned to are the model's sections by their order.
//
// Menus: the points menu (Add Point, Delete Point, Move Up, Move Down) of the point a page script names,
// and the section menu (SheetSectionMenus.h) of a point's section field, which names the section and the
// point in its "section" and "point" attributes.

#include "plugins/StorySheetController.h"

#include "platform/ui/menu/Menu.h"

#include <memory>

class CharacterController final : public StorySheetController, public qv::MenuDelegate {
public:
    CharacterController();
    ~CharacterController() override;
    QString className() const override { return QStringLiteral("CharacterController"); }

    // The character's points, in their stored order; empty without a character.
    QList<qv::Ref<RDFResource>> characterPoints() const;

    // A new point right after `after` when that is one of the points, else at the end.
    qv::RefPtr<RDFResource> addCharacterPoint(const RDFResource* after);
    // Removes the point from the model; undo puts it back with its values.
    void deleteCharacterPoint(RDFResource& point);
    // Swap with the neighbour; false (nothing moves) for the first point up, the last down, or a point
    // that is not the character's.
    bool canMoveCharacterPoint(const RDFResource& point, int direction) const;
    bool moveCharacterPoint(const RDFResource& point, int direction);
    void exchangeCharacterPoints(qsizetype first, qsizetype second);
    // The point's section, or none.
    void assignSection(RDFResource& point, RDFResource* section);

    qv::Menu& pointsMenu() { return *m_pointsMenu; }
    qv::Menu* menuNamed(const QString& name) const override;
    // The section menu shows the section the field named and assigns one to the field's point.
    RDFResource* sectionOfSectionMenu() const override { return currentMenuResource(); }
    void assignSectionFromMenu(RDFResource* section) override;
    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;
    // The point whose section the section menu changes.
    RDFResource* currentMenuResource2() const { return m_currentMenuResource2.get(); }
    // "popUpContextMenu(menu, 'item', 'point')": the item and the point become the menu's; either may be left out.
    qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) override;
    // A right click on a point's section field opens the section menu for that section and point.
    void prepareSectionMenuForField(QVResourceObjectElement& field) override;

protected:
    QString untitledTitle() const override;
    // The character, its points' values arranged in their stored order.
    qv::RefPtr<RDFResource> itemForIdentifier(const QString& identifier) override;

private:
    qv::RefPtr<RDFResource> findResource(const QString& uri) const;

    std::unique_ptr<qv::Menu> m_pointsMenu;
    qv::RefPtr<RDFResource> m_currentMenuResource2;
};
