/*
 * Answers File menu actions by name and passes them on to the shared document controller. The
 * constructor binds the actions, while install() gives the controller two functions to call back:
 * one shows a project in its window, the other runs the open panel. Open therefore goes to the
 * controller and returns here to runOpenPanel(), which hands each chosen file to openURL(). The
 * Open Recent menu is refilled through the menu delegate, and its items carry the path that
 * openURL() receives. Failures to make or open a project end in presentError().
 */
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/document/DocumentPrintInfo.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/responder/Application.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>

namespace {

const QString OpenRecentTitle = QStringLiteral("Open Recent");
const QString OpenRecentAction = QStringLiteral("openRecentDocument");
const QString ClearRecentAction = QStringLiteral("clearRecentDocuments");

// Searches depth first: a submenu is compared before its own children, so the first match in menu
// order wins; null when there is none. The item's text counts as well as the menu's title, without
// its mnemonic mark: "Open &Recent" matches "Open Recent". QAction::text() returns a copy, so
// removing the mark leaves the item as it was.
qv::Menu* findSubmenu(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions) {
        qv::Menu* submenu = qv::Menu::submenuOfItem(action);
        if (!submenu)
            continue;
        if (submenu->title() == title || action->text().remove(u'&') == title)
            return submenu;
        if (qv::Menu* found = findSubmenu(submenu->actions(), title))
            return found;
    }
    return nullptr;
}

} // namespace

ProjectDocumentCommands::ProjectDocumentCommands()
{
    addActionHandler(QStringLiteral("newDocument"), [this](QObject*) { newDocument(); });
    addActionHandler(QStringLiteral("openDocument"), [](QObject*) { QVDocumentController::shared().openDocument(); });
    // The path comes from the item itself, where menuNeedsUpdate() put it; a sender that is not a
    // menu item carries none and is ignored.
    addActionHandler(OpenRecentAction, [this](QObject* sender) {
        if (auto* item = dynamic_cast<qv::MenuItem*>(sender))
            openURL(QUrl::fromLocalFile(item->representedObject().toString()));
    });
    addActionHandler(ClearRecentAction, [](QObject*) { QVDocumentController::shared().clearRecentDocuments(); });
    addActionHandler(QStringLiteral("newProjectFromTemplate"), [this](QObject*) { newProjectFromTemplate(); });
    addActionHandler(QStringLiteral("saveAsTemplate"), [this](QObject*) { saveAsTemplate(); });
    addActionHandler(QStringLiteral("runPageLayout"), [this](QObject*) { runPageLayout(); });
}

ProjectDocumentCommands::~ProjectDocumentCommands() = default;

void ProjectDocumentCommands::install()
{
    QVDocumentController& controller = QVDocumentController::shared();
    controller.setDocumentShower([](qv::Document& document) {
        if (auto* project = dynamic_cast<QuorvelDocument*>(&document))
            ProjectWindows::show(*project);
    });
    // The controller keeps a plain `this`, so these commands must live for as long as it may run
    // the panel.
    controller.setOpenPanelRunner([this] { static_cast<void>(runOpenPanel()); });
}

void ProjectDocumentCommands::installRecentDocumentsMenu(QMenuBar& bar)
{
    if (qv::Menu* recent = findSubmenu(bar.actions(), qv::localizedString(OpenRecentTitle)))
        recent->setDelegate(this);
}

// Rebuilds the menu from nothing, so entries cannot pile up from one opening to the next. A file
// "Novel.v2.abc" is listed as "Novel.v2", since just the last suffix is dropped; the tool tip's
// full path tells apart projects of the same name. With no recent projects there is no separator,
// and Clear Menu stands alone, disabled by validateMenuItem().
void ProjectDocumentCommands::menuNeedsUpdate(qv::Menu& menu)
{
    menu.removeAllItems();
    const QList<QUrl> recent = QVDocumentController::shared().recentDocumentURLs();
    for (const QUrl& url : recent) {
        qv::MenuItem* item = menu.addItem(QFileInfo(url.toLocalFile()).completeBaseName(), OpenRecentAction);
        item->setRepresentedObject(url.toLocalFile());
        item->setToolTip(QDir::toNativeSeparators(url.toLocalFile()));
    }
    if (!recent.isEmpty())
        menu.addSeparatorItem();
    menu.addItem(qv::localizedString(QStringLiteral("Clear Menu")), ClearRecentAction);
}

bool ProjectDocumentCommands::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() == QLatin1String("saveAsTemplate") || item.action() == QLatin1String("runPageLayout"))
        return mainProjectWindow() != nullptr;
    if (item.action() == ClearRecentAction)
        return !QVDocumentController::shared().recentDocumentURLs().isEmpty();
    return true;
}

void ProjectDocumentCommands::newDocument()
{
    qv::Error error;
    QVDocumentController& controller = QVDocumentController::shared();
    const QUrl chosen = QVDocumentController::defaultTemplateURL();
    // An empty URL means that no default template is chosen. The casts to bool bring the two calls
    // to one type and keep just whether a document was made.
    const bool made = chosen.isEmpty() ? bool(controller.openUntitledDocumentAndDisplay(true, &error))
                                       : bool(controller.openDocumentFromTemplate(chosen, true, &error));
    if (!made)
        presentError(error);
}

QDialog* ProjectDocumentCommands::runPageLayout()
{
    MainWindowController* window = mainProjectWindow();
    QuorvelDocument* project = window ? window->quorvelDocument() : nullptr;
    if (!project)
        return nullptr;
    // The panel changes a copy; the project takes it only when the user accepts.
    const qv::Ref<qv::DocumentPrintInfo> chosen = project->printInfo()->copy();
    // Kept in a member because the sheet is still open when this method returns; assigning a new
    // panel destroys the one before it.
    m_pageLayout = std::make_unique<qv::PageLayoutPanel>(chosen);
    // The project may be closed while the sheet is up, so the answer is dropped when it has gone.
    qv::WeakPtr<QuorvelDocument> weakProject(project);
    m_pageLayout->beginSheetModalForWindow(window->window(), [weakProject, chosen](int response) {
        QuorvelDocument* shownFor = weakProject.get();
        if (response != qv::ModalResponseOK || !shownFor)
            return;
        shownFor->setPrintInfo(chosen);
        // Counts as an edit, so the project knows it has a new page set-up to save.
        shownFor->updateChangeCount(qv::DocumentChangeType::Done);
    });
    return m_pageLayout->dialog();
}

// True says that the user accepted the panel, not that the files opened: openURL() presents each
// failure by itself and the loop goes on to the next file.
bool ProjectDocumentCommands::runOpenPanel()
{
    qv::OpenPanel panel;
    panel.setCanChooseFiles(true);
    // Projects, and Scrivener projects (folders), which open as new untitled projects.
    panel.setAllowedFileTypes(QuorvelDocument::readableTypes() + QStringList { QStringLiteral("com.literatureandlatte.scrivener2") });
    panel.setAllowsOtherFileTypes(true);
    if (panel.runModal() != qv::ModalResponseOK)
        return false;
    for (const QUrl& url : panel.URLs())
        openURL(url);
    return true;
}

void ProjectDocumentCommands::openURL(const QUrl& url)
{
    qv::Error error;
    if (!QVDocumentController::shared().openDocumentWithContentsOfURL(url, true, &error))
        presentError(error);
}

void ProjectDocumentCommands::presentError(const qv::Error& error)
{
    // A presenter that has been set replaces both the log line and the alert, so nothing waits for
    // a user.
    if (m_presentError) {
        m_presentError(error);
        return;
    }
    // Also in the log: a program started from a script or a terminal tells there why a project did not open.
    qWarning().noquote() << "WARNING:" << error.localizedDescription() << error.localizedFailureReason();
    std::unique_ptr<qv::Alert> alert = qv::Alert::alertWithError(error);
    static_cast<void>(alert->runModal()); // only OK
}
