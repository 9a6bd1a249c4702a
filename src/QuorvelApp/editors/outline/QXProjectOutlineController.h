#pragma once

// The project sidebar: the outline of the project's items in the left pane of the project window. Its
// one top row is the project root ("urn:quorvel:projectItems"), held by a transient top container that is
// never a project item: nothing is inserted or dropped beside the root. Selecting or clicking a row asks
// the window to show the item (QXProjectOutlineHost::navigate, found along the responder chain), only
// while the user works in the sidebar. Below the outline sit the add button (its menu; Alt: an item of
// the selected kind) and the action button; above it the project search field, whose results replace the
// outline while a search is active. Return renames the selected row, Delete moves the selection to the
// project trash. Text files show their headings unless the user default
// "QXShowTextFileOutlinesInProjectView" is false.
//
//     auto sidebar = qv::make<QXProjectOutlineController>(*document);  // shows the document's project
//     splitter->addWidget(sidebar->view());
//     sidebar->setMainWindowController(windowController, windowController);  // the host, optional
//
// The window keeps the controller alive as long as its view; the controller holds the document weakly.
// Main thread only.

#include "QuorvelApp/editors/outline/QXProjectOutlineHost.h"
#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QVAppKit/views/search/QVSearchController.h"

#include "platform/foundation/WeakInterface.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <QTimer>

// The user default that shows the headings of text files in the sidebar (absent: shown).
inline const QString QXShowTextFileOutlinesInProjectView = QStringLiteral("QXShowTextFileOutlinesInProjectView");
// The URI of the sidebar's top container.
inline const QString QXProjectOutlineControllerResourceContainerURI = QStringLiteral("QXProjectOutlineControllerResourceContainerURI");

class QXProjectOutlineController : public QXRDFOutlineController, public QVSearchControllerDelegate {
public:
    // Shows the document's project root (when it has one).
    explicit QXProjectOutlineController(QuorvelDocument& document);
    ~QXProjectOutlineController() override;

    QXProjectOutlineHost* mainWindowController() const { return m_host.get(); }
    void setMainWindowController(qv::Object* object, QXProjectOutlineHost* host) { m_host.set(object, host); }

    // The project root shown as the only top row, or none.
    void displayProject(RDFResource* projectRoot);
    RDFResource* containerResource() const { return m_containerResource.get(); }
    RDFResource* projectResource() const { return m_projectResource.get(); }
    // Expands the project root row.
    void expandCollections();
    // Follows the size of the sidebar's view (the separator above the buttons).
    void installKeyWindowNotifications();

    // Selects the resource's row (its text file's while headings are hidden) without navigating.
    void revealObject(RDFResource& resource);
    void revealAndEditObject(RDFResource& resource);
    void openItemInNewWindow();
    // Asks for files and imports them at the selection; the import itself.
    void importFiles();
    void doImportURLsAtSelection(const QList<QUrl>& urls);
    void toggleTextFileOutlines();
    bool shouldShowTextFileOutlinesInProjectView() const;
    void setShouldShowTextFileOutlinesInProjectView(bool show);
    void updateLeafKeyPath();

    bool shouldNavigate() const { return m_shouldNavigate; }
    void setShouldNavigate(bool navigate) { m_shouldNavigate = navigate; }
    void navigateSelectedItem();

    // Placement never goes beside the project root.
    qv::RefPtr<RDFResource> parentOfObject(const RDFResource& object) const override;
    QXOutlinePlacement parentForInsertingObject(const RDFResource& object, const RDFResource* anchor) const override;
    QXOutlinePlacement bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const override;

    unsigned validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex) override;
    bool acceptDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex) override;
    bool doEnter() override;
    bool doDelete() override;
    bool validateMenuItem(qv::MenuItem& item) override;
    void themeDidChange(const qv::Notification& notification) override;
    // Nothing in the sidebar; a hook for subclasses.
    virtual void updateAppearance() { }

    // Search. Typing in the field searches once the typing pauses for SearchPauseMilliseconds (a key
    // never waits on a search of the whole project); Return searches at once, an empty field shows the
    // outline at once.
    static constexpr int SearchPauseMilliseconds = 250;
    // Searches the project for the text now (an empty text shows the outline).
    void searchFieldAction(const QString& text);
    // Whether typed text waits for the pause to be searched.
    bool isSearchPending() const;
    bool searchViewIsHidden() const;
    void showSearchView();
    void hideSearchView();
    void searchControllerDidSelectURL(QVSearchController& controller, const QUrl& url) override;
    QLineEdit* searchField() const { return m_searchField; }

    QAbstractButton* addButton() const { return m_addButton; }
    QAbstractButton* actionButton() const { return m_actionButton; }
    qv::Menu* actionMenu() const { return m_actionMenu; }
    QFrame* projectActionsSeparator() const { return m_separator; }
    void outlineViewBoundsDidChange();
    // The outline's context menu; its item tagged 1000 holds the add menu of the clicked or selected item.
    qv::Menu* contextMenu();

    QString className() const override { return QStringLiteral("QXProjectOutlineController"); }

protected:
    QXProjectOutlineController(QuorvelDocument& document, bool buildsSidebarChrome);
    void loadView() override;
    void viewDidLoad() override;
    qv::Menu* makeContextMenu(QWidget* parent) override;

    // While alive, the sidebar does not navigate (what it changes is not the user's choice of row).
    class NavigationSuspension {
    public:
        explicit NavigationSuspension(QXProjectOutlineController& sidebar)
            : m_sidebar(sidebar), m_saved(sidebar.m_shouldNavigate) { sidebar.m_shouldNavigate = false; }
        ~NavigationSuspension() { m_sidebar.m_shouldNavigate = m_saved; }

    private:
        QXProjectOutlineController& m_sidebar;
        bool m_saved;
    };

private:
    void registerSidebarActions();
    void outlineViewSelectionDidChange();
    void outlineViewAction();
    void addButtonAction();
    void popUpMenuBelow(qv::Menu* menu, QWidget* button);
    QXProjectOutlineHost* navigationTarget() const;
    void scheduleSeparatorUpdate();
    void searchFieldTextDidChange(const QString& text);
    void searchPendingTextNow();

    bool m_buildsSidebarChrome { true };
    qv::WeakInterface<QXProjectOutlineHost> m_host;
    qv::RefPtr<RDFResource> m_containerResource;
    qv::RefPtr<RDFResource> m_projectResource;
    bool m_shouldNavigate { false };
    bool m_didHandleSelectionChange { false };
    qv::RefPtr<QVSearchController> m_searchController;
    QPointer<QLineEdit> m_searchField;
    QPointer<QTimer> m_searchPause;
    QPointer<QTimer> m_separatorUpdate;
    QPointer<QWidget> m_outlineContainer;
    QPointer<QWidget> m_searchContainer;
    QPointer<QWidget> m_projectActionsContainer;
    QPointer<QFrame> m_separator;
    QPointer<QAbstractButton> m_addButton;
    QPointer<QAbstractButton> m_actionButton;
    QPointer<qv::Menu> m_actionMenu;
    QPointer<qv::Menu> m_contextMenu;
};
