#pragma once

// The sheet in which the user edits a screenplay text's completion lists: the lists on the left
// (scene intros, locations, times, characters, extensions, transitions, then any other list the text
// keeps), the entries of the selected list on the right, editable in place, with buttons to add and
// remove entries, and a switch that says whether the selected list is offered while typing.
//
// Every edit lands in the controller's lists at once (its `completions()` is what the owner saves with
// the text). Done, Return or Escape ends the sheet: empty entries are dropped first, and the sheet's
// completion gets the code 1000 (`QVCompletionSheetDoneReturnCode`).
//
// The owner keeps the controller; the sheet keeps a reference to it while it lives.

#include "platform/foundation/Object.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVCompletionController;

inline constexpr int QVCompletionSheetDoneReturnCode = 1000;

class QVCompletionSheet : public QDialog {
public:
    explicit QVCompletionSheet(QVCompletionController& controller, QWidget* parent = nullptr);
    ~QVCompletionSheet() override;

    QVCompletionController& controller() const { return *m_controller; }

    // Shows the sheet on `window`; `completion` gets the return code when it ends.
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    // The controls (for tests and for the owner's help texts).
    QListWidget* listsView() const { return m_lists; }
    QListWidget* entriesView() const { return m_entries; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QCheckBox* offerSwitch() const { return m_offer; }
    QPushButton* doneButton() const { return m_done; }

    // Adds an empty entry after the selected one (at the end without one) and starts editing it.
    void addCompletion();
    // Removes the selected entries.
    void removeCompletion();
    // Drops empty entries and ends the sheet with 1000.
    void doneEditing();

    void reject() override;

private:
    void reloadLists();
    void reloadEntries();
    void entryEdited(QListWidgetItem* item);
    void updateControls();
    QString currentKey() const;

    qv::Ref<QVCompletionController> m_controller;
    QListWidget* m_lists;
    QListWidget* m_entries;
    QPushButton* m_add;
    QPushButton* m_remove;
    QCheckBox* m_offer;
    QPushButton* m_done;
    bool m_reloading { false };
};
