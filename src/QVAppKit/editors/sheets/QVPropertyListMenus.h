#pragma once

// The menus and panels of a sheet's property list, made on first need and kept by the list: the field
// menu of a row (shown by a right click on the row or a click on its label: Show Field, Add Field, Edit
// Field…, Remove Field, Save Fields as Template…, Reset Fields to Defaults…), the value menu of a linked
// value of a resource row (Open, Remove, Assign with its "New <type>" item), and the panels of custom
// fields and the two confirmations. Items send their actions to this responder, which acts on the list's
// selected row and enables each item as `QVPropertyListObjectElement::validateCommand` says; the submenus
// set their items' states themselves (they do not auto-enable).
//
// Panels open window-modal on the sheet's window and act when they end with OK; their Help buttons ask
// the sheet's controller to show the panel's help page.

#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"

#include <QPointer>

#include <memory>

class QDialog;
class QDialogButtonBox;
class QVPropertyListObjectElement;
class QVSheetCommandTarget;

class QVPropertyListMenus : public qv::Responder, public qv::MenuDelegate {
public:
    explicit QVPropertyListMenus(QVPropertyListObjectElement& list);
    ~QVPropertyListMenus() override;

    qv::Menu& fieldMenu() { return *m_fieldMenu; }
    qv::Menu& showFieldMenu() { return *m_showFieldMenu; }
    qv::Menu& addFieldMenu() { return *m_addFieldMenu; }
    qv::Menu& valueMenu() { return *m_valueMenu; }
    qv::Menu& assignResourceMenu() { return *m_assignResourceMenu; }

    // The value menu's Open and Remove items act on the item linked at the character index (none: both
    // disabled).
    void updateValueMenuForIndex(qint64 index);
    // The window the panels belong to.
    void setWindow(QWidget* window) { m_window = window; }
    // The open panel, if any.
    QDialog* panel() const;

    bool validateMenuItem(qv::MenuItem& item) override;
    void menuNeedsUpdate(qv::Menu& menu) override;

    // The panels (also what the menu items open).
    QDialog* openCustomFieldPanel();
    QDialog* openEditFieldPanel();
    QDialog* openSaveAsTemplatePanel();
    QDialog* openResetDefaultsPanel();

private:
    class CommandTarget;
    QWidget* window() const;
    void updateAssignResourceMenu();
    void updateShowFieldMenu();
    void updateAddFieldMenu();
    // The panels' tags name their help pages (QVPropertyListFields::helpAnchorForTag).
    enum PanelTag : int { CustomFieldPanelTag = 1000,
        SaveAsTemplatePanelTag = 1001,
        ResetDefaultsPanelTag = 1002,
        EditFieldPanelTag = 1003 };
    QDialog* openConfirmation(const QString& title, int helpTag, const QString& text, std::function<void()> onOK);
    QDialog* openFieldPanel(const QString& title, int helpTag, bool chooseType, std::function<void(const QString&, const QString&, const QString&)> onOK);
    // A Help button that opens the tag's help page through the sheet's controller.
    void addHelpButton(QDialogButtonBox& buttons, int tag);

    QVPropertyListObjectElement& m_list;
    std::unique_ptr<qv::Menu> m_fieldMenu;
    qv::Menu* m_showFieldMenu { nullptr };
    qv::Menu* m_addFieldMenu { nullptr };
    std::unique_ptr<qv::Menu> m_valueMenu;
    qv::Menu* m_assignResourceMenu { nullptr };
    QPointer<QWidget> m_window;
    QPointer<QDialog> m_panel;
};
