#pragma once

// The sheet in which the user arranges a toolbar: the items the toolbar allows on the left, the
// toolbar's items in order on the right, buttons to add, remove and move them, to go back to the
// default arrangement and to choose what the items show. Every change applies to the toolbar at once
// (and so is saved when the toolbar autosaves); Done ends the sheet.

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace qv {

class Toolbar;

class ToolbarCustomizationPanel : public QDialog {
public:
    explicit ToolbarCustomizationPanel(Toolbar& toolbar);

    QListWidget* availableList() const { return m_available; }
    QListWidget* toolbarList() const { return m_current; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* moveUpButton() const { return m_up; }
    QPushButton* moveDownButton() const { return m_down; }
    QPushButton* defaultsButton() const { return m_defaults; }
    QComboBox* displayModeChooser() const { return m_show; }
    QPushButton* doneButton() const { return m_done; }

private:
    void reload();
    void updateButtons();
    void addSelected();
    void removeSelected();
    void moveSelected(int by);

    Toolbar& m_toolbar;
    QListWidget* m_available;
    QListWidget* m_current;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_defaults;
    QComboBox* m_show;
    QPushButton* m_done;
};

} // namespace qv
