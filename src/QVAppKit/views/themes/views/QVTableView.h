#pragma once

// A table that offers Delete, Return/Enter and Space to its key delegate before doing anything else, so
// that a list can delete, open or toggle the selected row from the keyboard. A key goes to the table as
// usual when there is no delegate, Ctrl is held, the delegate does not handle it (answers false), or it is
// another key.

#include <QTableView>

class QVTableView;

class QVTableViewKeyDelegate {
public:
    virtual ~QVTableViewKeyDelegate() = default;
    virtual bool qvTableViewDoDelete(QVTableView&) { return false; }
    virtual bool qvTableViewDoEnter(QVTableView&) { return false; }
    virtual bool qvTableViewDoSpace(QVTableView&) { return false; }
};

class QVTableView : public QTableView {
public:
    explicit QVTableView(QWidget* parent = nullptr);

    QVTableViewKeyDelegate* keyDelegate() const { return m_keyDelegate; }
    void setKeyDelegate(QVTableViewKeyDelegate* delegate) { m_keyDelegate = delegate; } // unowned

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVTableViewKeyDelegate* m_keyDelegate { nullptr };
};
