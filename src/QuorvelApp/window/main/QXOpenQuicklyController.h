#pragma once

// Open Quickly: a small window over the project window for jumping to any item by typing a few letters of
// its title. The list follows every keystroke (QXOpenQuicklySearch), best first with the typed letters
// marked, at most seven rows high before it scrolls (the best `QXOpenQuicklySearch::MaximumResults` of
// them, each row's path made when it shows); Up and Down move the choice without leaving the
// field, Return or a double click shows the chosen item in the project window and closes, Escape or a
// click elsewhere closes. Closed, it forgets its results and keeps the text for the next opening.
//
// The project window makes one on the first File ▸ Open Quickly and keeps it. Main thread only.

#include "QuorvelApp/window/main/QXOpenQuicklySearch.h"

#include "platform/foundation/Object.h"

#include <QPointer>
#include <QLineEdit>
#include <QListView>
#include <QWidget>

class MainWindowController;
class QLineEdit;
class QListView;
class QXOpenQuicklyResultsModel;
class QToolButton;
class QWidget;

class QXOpenQuicklyController final : public qv::Object {
public:
    // The most rows shown before the list scrolls.
    static constexpr int MaximumVisibleRows = 7;

    explicit QXOpenQuicklyController(MainWindowController& window);
    ~QXOpenQuicklyController() override;

    // The tree searched (the project root); held strongly.
    RDFResource* rootResource() const { return m_root.get(); }
    void setRootResource(RDFResource* root) { m_root = qv::RefPtr<RDFResource>(root); }

    // Shows the window above the project window with the last text selected, results computed afresh.
    void showWindow();
    void close();
    bool isVisible() const;

    QString searchText() const;
    void setSearchText(const QString& text);
    const QList<QXOpenQuicklyResult>& results() const { return m_results; }
    // The chosen row, -1 for none.
    int selectedRow() const;
    void moveUp();
    void moveDown();
    // Shows the chosen item in the project window and closes; nothing without a choice or a window.
    void navigateToCurrentSelection();
    void clearText();
    void updateResults();

    QWidget* window() const { return m_window; }
    QLineEdit* searchField() const { return m_field; }
    QListView* tableView() const;

    QString className() const override { return QStringLiteral("QXOpenQuicklyController"); }

private:
    void buildWindow();
    void selectRow(int row);
    void resizeToResults();
    int searchStripHeight() const;

    qv::WeakPtr<MainWindowController> m_owner;
    qv::RefPtr<RDFResource> m_root;
    QList<QXOpenQuicklyResult> m_results;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_searchStrip;
    QPointer<QLineEdit> m_field;
    QPointer<QToolButton> m_clearButton;
    QPointer<QListView> m_list;
    QXOpenQuicklyResultsModel* m_model { nullptr }; // owned by the list
};
