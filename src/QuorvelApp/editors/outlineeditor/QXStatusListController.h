#pragma once

// The sheet in which the user edits the list of writing statuses that the outline editor offers: one
// editable row per status name, buttons to add and remove rows, Cancel and OK (return code 1). Rows added
// and never named are left out of the names it gives back; an empty list stays empty.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class QXStatusListController final : public QDialog {
public:
    explicit QXStatusListController(QWidget* parent = nullptr);

    // The rows: one per name, in order.
    void setStatusStrings(const QStringList& strings);
    // The names of the rows in order, without the rows that have none.
    QStringList statusStrings() const;

    QListWidget* listWidget() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* okButton() const { return m_ok; }

    // Adds an unnamed row and starts editing it.
    void addRow();
    void removeSelectedRows();

private:
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_ok;
};
