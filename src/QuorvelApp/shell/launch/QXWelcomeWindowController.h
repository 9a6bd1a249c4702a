#pragma once

// The welcome window: the recent projects (the newest selected; double-click or Return opens one and the
// window closes, whether the open succeeds or not), "Open Another Project…" (the window closes while the
// open panel runs and comes back when the user cancels it), and three help links: a new project from a
// template (the window closes), the getting-started guide (the window closes) and the web site (the window stays).
// The recent list is read each time the window is shown, not while it is open. Ctrl+Return anywhere in the
// window moves the focus to the recent list. Where the window stands in for the program while no project
// is open (`setStaysOpenWhile`), those commands leave it open as long as it is still needed.

#include "QVAppKit/views/themes/views/QVTableView.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <functional>

class ProjectDocumentCommands;

class QXWelcomeWindowController : public qv::WindowController, public QVTableViewKeyDelegate {
public:
    // Opens projects through the File menu's commands (unowned; they outlive every window).
    explicit QXWelcomeWindowController(ProjectDocumentCommands& commands);
    ~QXWelcomeWindowController() override;

    void showWindow(QObject* sender = nullptr) override;
    // The window's own commands close it only once `needed` answers false (unset: they always close it).
    void setStaysOpenWhile(std::function<bool()> needed) { m_staysOpenWhile = std::move(needed); }

    const QList<QUrl>& recentDocumentURLs() const { return m_recentDocumentURLs; }
    void openProject();
    void openOtherProject();
    // The help link of the row acts; the selection is cleared.
    void helpLinkChosen(int row);

    // Return in the recent list opens the selected project.
    bool qvTableViewDoEnter(QVTableView& table) override;

    QVTableView* recentsTableView() const { return m_recents; }
    QListWidget* helpLinksTableView() const { return m_helpLinks; }
    QLabel* noRecentsLabel() const { return m_noRecents; }
    QPushButton* openAnotherProjectButton() const { return m_openAnother; }

    QString className() const override { return QStringLiteral("QXWelcomeWindowController"); }

protected:
    qv::Window* loadWindow() override;

private:
    QWidget* makeHelpLinks();
    void installEmptyStateLabel();
    void removeEmptyStateLabel();
    // Closes the window after one of its commands, unless it is still needed.
    void dismiss();

    ProjectDocumentCommands& m_commands;
    QList<QUrl> m_recentDocumentURLs;
    QPointer<QVTableView> m_recents;
    QPointer<QStandardItemModel> m_recentRows;
    QPointer<QListWidget> m_helpLinks;
    QPointer<QLabel> m_noRecents;
    QPointer<QPushButton> m_openAnother;
    std::function<bool()> m_staysOpenWhile;
};
