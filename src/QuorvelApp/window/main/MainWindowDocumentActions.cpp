// The project's commands in its window: Save, Save As, Duplicate, Revert to Saved, Back Up… and Revert
// to Backup… (ProjectBackupCommands), Export… (ProjectExportCommands), Window ▸ Workspaces ▸ Default
// Workspace, the project's diagnostics of Help ▸ Diagnostics, and closing the window, which closes the
// project after asking about unsaved changes.

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/model/document/ProjectDiagnostics.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/window/main/ProjectBackupCommands.h"
#include "QuorvelApp/window/main/ProjectExportCommands.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindowLayout.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Binds the window's action names to handlers, runs their questions as sheets, and carries the
// answers on in completion lambdas once a sheet has ended. A save goes from saveDocument, by way
// of the Save As panel where a new place is needed, to saveProjectToURL, whose completion tells
// the caller whether it worked. Closing builds on this chain: windowShouldClose refuses first,
// asks, and closes again with m_closingDocument set. As a sheet can outlast its window, the
// handlers that need the controller hold it by weak pointer and look it up again.
const QString ProjectExtension = QStringLiteral("quorv");

// Alerts and panels run as sheets and let themselves go when they end.
void runAlertSheet(qv::Window* window, std::unique_ptr<qv::Alert> alert, std::function<void(int)> completion)
{
    // From here on no smart pointer owns the alert; the sheet's handler is what deletes it, so the
    // handler has to capture the raw pointer.
    qv::Alert* shown = alert.release();
    shown->beginSheetModalForWindow(window, [shown, completion = std::move(completion)](int response) {
        // An empty completion is allowed: presentError passes one, since nothing depends on how an
        // error is dismissed.
        if (completion)
            completion(response);
        // The handler is still running on behalf of the alert, so the deletion waits for the event
        // loop instead of destroying the object underneath its own call.
        QMetaObject::invokeMethod(
            qApp, [shown] { delete shown; }, Qt::QueuedConnection);
    });
}

void presentError(qv::Window* window, const qv::Error& error)
{
    runAlertSheet(window, qv::Alert::alertWithError(error), {});
}

} // namespace

// Several of these names are tested again as strings in validateDocumentAction, so renaming an
// action means changing both places. The handlers ask for the project when they run, not when they
// are registered. Save and Save As pass an empty completion because nothing follows a save from
// the menu, unlike the save that windowShouldClose starts.
void MainWindowController::registerDocumentActions()
{
    addActionHandler(QStringLiteral("saveDocument"), [this](QObject*) { saveDocument({}); });
    addActionHandler(QStringLiteral("saveDocumentAs"), [this](QObject*) { saveDocumentAs({}); });
    addActionHandler(QStringLiteral("duplicateDocument"), [this](QObject*) { duplicateDocument(); });
    addActionHandler(QStringLiteral("revertDocumentToSaved"), [this](QObject*) { revertDocumentToSaved(); });
    addActionHandler(ProjectBackupCommands::BackupAction, [this](QObject*) { ProjectBackupCommands::backupDocument(*this); });
    addActionHandler(ProjectBackupCommands::RevertToBackupAction, [this](QObject*) { ProjectBackupCommands::revertToBackup(*this); });
    addActionHandler(ProjectExportCommands::ExportAction, [this](QObject*) { ProjectExportCommands::exportResources(*this); });
    addActionHandler(QStringLiteral("revertToDefaultWorkspace"), [this](QObject*) { ProjectWindowLayout::revertToDefaultWorkspace(*this); });

    // Help ▸ Diagnostics: the project's state in the log, and a crash on purpose (for developers), which
    // asks first while any project has unsaved changes.
    addActionHandler(QStringLiteral("dumpModel"), [this](QObject*) {
        if (QuorvelDocument* project = quorvelDocument())
            (void)ProjectDiagnostics::dumpModel(*project);
    });
    addActionHandler(QStringLiteral("dumpUnreferencedResources"), [this](QObject*) {
        if (QuorvelDocument* project = quorvelDocument())
            (void)ProjectDiagnostics::dumpUnreferencedResources(*project);
    });
    addActionHandler(QStringLiteral("logAutosaveState"), [this](QObject*) {
        if (QuorvelDocument* project = quorvelDocument())
            (void)ProjectDiagnostics::logAutosaveState(*project);
    });
    addActionHandler(QStringLiteral("crash"), [this](QObject*) { crashOnRequest(); });
}

void MainWindowController::crashOnRequest()
{
    // The crash ends the whole program, so every open project's unsaved changes are at stake.
    QStringList edited;
    // Goes through the shared document controller and not just this window's project, collecting
    // the names of the edited ones for the alert text.
    for (const qv::Ref<qv::Document>& document : QVDocumentController::shared().documents()) {
        if (document->isDocumentEdited())
            edited << document->displayName();
    }
    if (edited.isEmpty())
        ProjectDiagnostics::crash();
    auto alert = std::make_unique<qv::Alert>();
    alert->setAlertStyle(qv::AlertStyle::Critical);
    alert->setMessageText(qv::localizedString(QStringLiteral("Do you want Quorvel to crash now?")));
    // One edited project is called by its name; with three, the text gives the number 3 instead.
    alert->setInformativeText(edited.size() == 1
            ? qv::localizedString(QStringLiteral("The changes made to the project “%1” since it was last saved will be lost.")).arg(edited.first())
            : qv::localizedString(QStringLiteral("The unsaved changes of %1 projects will be lost.")).arg(edited.size()));
    // Cancel comes first: Return and Escape both keep the program and the changes.
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Crash")));
    runAlertSheet(window(), std::move(alert), [](int response) {
        // The response follows the order in which the buttons were added: Cancel is the first and
        // Crash the second, so swapping the two calls above would turn Cancel into the crash.
        if (response == qv::AlertSecondButtonReturn)
            ProjectDiagnostics::crash();
    });
}

// The completion receives true after a successful save, and false after a failed one or a
// cancelled Save As panel. It may run much later than this call, because a panel can come in
// between.
void MainWindowController::saveDocument(SaveCompletion completion)
{
    QuorvelDocument* project = quorvelDocument();
    if (!project)
        return;
    // An untitled project, or one whose file cannot be written, is saved somewhere else.
    if (project->fileURL().isEmpty() || project->isReadOnly()) {
        // The completion moves along with the request, so a caller waiting to close the window
        // hears the outcome of the panel and not of this method.
        saveDocumentAs(std::move(completion));
        return;
    }
    saveProjectToURL(project->fileURL(), qv::SaveOperationType::Save, std::move(completion));
}

// Asks for a place in a sheet and saves there. The method returns while the sheet is still up; the
// rest happens in the panel's handler.
void MainWindowController::saveDocumentAs(SaveCompletion completion)
{
    QuorvelDocument* project = quorvelDocument();
    if (!project)
        return;
    auto* panel = new qv::SavePanel;
    panel->setAllowedFileTypes({ QVProjectDocumentType });
    // A project displayed as “Novel” is offered as “Novel.quorv”.
    panel->setNameFieldStringValue(project->displayName() + u'.' + ProjectExtension);
    // An untitled project has an empty URL, which is not a local file, so the panel then keeps the
    // directory it starts with. Otherwise it opens beside the present project file.
    if (project->fileURL().isLocalFile())
        panel->setDirectoryURL(QUrl::fromLocalFile(QFileInfo(project->fileURL().toLocalFile()).absolutePath()));
    qv::WeakPtr<MainWindowController> weakSelf(this);
    panel->beginSheetModalForWindow(window(), [weakSelf, panel, completion = std::move(completion)](int response) mutable {
        // Read before the deletion is queued, because the panel is gone once the event loop gets
        // to it.
        QUrl url = panel->URL();
        QMetaObject::invokeMethod(
            qApp, [panel] { delete panel; }, Qt::QueuedConnection);
        MainWindowController* self = weakSelf.get();
        // A cancelled panel, an empty choice and a window that has gone meanwhile all count as not
        // saved. The completion must still hear false, or a close waiting for the answer would
        // never be reported as cancelled.
        if (!self || response != qv::ModalResponseOK || url.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        // The extension is appended, never exchanged: “Novel” becomes “Novel.quorv” and
        // “Novel.txt” becomes “Novel.txt.quorv”, while “Novel.quorv” stays as it is.
        if (QFileInfo(url.toLocalFile()).suffix() != ProjectExtension)
            url = QUrl::fromLocalFile(url.toLocalFile() + u'.' + ProjectExtension);
        self->saveProjectToURL(url, qv::SaveOperationType::SaveAs, std::move(completion));
    });
}

// The common end of Save and Save As. The outcome arrives in the handler passed to saveToURL, so
// code that depends on the file being written belongs in the completion and not after the call.
void MainWindowController::saveProjectToURL(const QUrl& url, qv::SaveOperationType operation, SaveCompletion completion)
{
    QuorvelDocument* project = quorvelDocument();
    qv::WeakPtr<MainWindowController> weakSelf(this);
    project->saveToURL(url, QVProjectDocumentType, operation, [weakSelf, url, completion = std::move(completion)](const std::optional<qv::Error>& error) {
        MainWindowController* self = weakSelf.get();
        // Without the window there is nowhere to attach the sheet, so the error is not shown, but
        // the completion below still reports the failure.
        if (self && error)
            presentError(self->window(), *error);
        if (self && !error) {
            // Both steps wait for success: a failed Save As must not leave its URL among the
            // recent documents or change the title.
            QVDocumentController::shared().noteNewRecentDocumentURL(url);
            self->synchronizeWindowTitleWithDocumentName();
        }
        if (completion)
            completion(!error);
    });
}

// The copy is entered in the document controller before its window is shown. The local reference
// holds it during both steps.
void MainWindowController::duplicateDocument()
{
    QuorvelDocument* project = quorvelDocument();
    if (!project)
        return;
    qv::Error error;
    qv::RefPtr<qv::Document> copy = project->duplicateAndReturnError(&error);
    auto* duplicate = dynamic_cast<QuorvelDocument*>(copy.get());
    // Covers a failed duplication as well as a result of another document class, since the cast
    // gives null for both.
    if (!duplicate) {
        presentError(window(), error);
        return;
    }
    QVDocumentController::shared().addDocument(*duplicate);
    ProjectWindows::show(*duplicate);
}

// Checks that there is something to revert to, asks, and reverts only in the sheet's handler.
// canRevertToSaved is also what enables the menu item, so the command and its item follow the same
// rule.
void MainWindowController::revertDocumentToSaved()
{
    QuorvelDocument* project = quorvelDocument();
    ProjectBackups* backups = project ? project->component<ProjectBackups>() : nullptr;
    if (!backups || !backups->canRevertToSaved())
        return;
    auto alert = std::make_unique<qv::Alert>();
    alert->setMessageText(qv::localizedString(QStringLiteral("Do you want to revert to the most recently saved version of the project “%1”?")).arg(project->displayName()));
    alert->setInformativeText(qv::localizedString(QStringLiteral("Your current changes will be lost.")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Revert")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    qv::WeakPtr<MainWindowController> weakSelf(this);
    runAlertSheet(window(), std::move(alert), [weakSelf](int response) {
        MainWindowController* self = weakSelf.get();
        // The project is fetched anew, as the window may have closed or lost its project while the
        // question was up. This inner name hides the outer pointer, which the handler does not
        // capture.
        QuorvelDocument* project = self ? self->quorvelDocument() : nullptr;
        if (!project || response != qv::AlertFirstButtonReturn)
            return;
        qv::Error error;
        // The window takes up the reloaded project as every revert ends.
        ProjectBackupCommands::followReverts(*self);
        // Has to come after followReverts: the window must already be listening when the revert
        // ends, or the sidebar and panes would stay on the old model.
        if (!project->component<ProjectBackups>()->revertToSaved(&error))
            presentError(self->window(), error);
    });
}

// Takes the folder of the working copy used before the revert, so that pages open on files inside
// it can be shown again from the new one. An empty path switches this translation off.
void MainWindowController::documentDidRevert(const QString& oldWorkingCopy)
{
    // The project was read again: the sidebar and the panes take up the new model.
    if (auto* sidebar = dynamic_cast<ProjectSidebarController*>(partController(MainWindowSidebarPart)))
        sidebar->setupForDocument();
    const QString newWorkingCopy = quorvelDocument() ? quorvelDocument()->temporaryDirectory() : QString();
    const auto inNewWorkingCopy = [&](const QUrl& url) {
        if (oldWorkingCopy.isEmpty() || newWorkingCopy.isEmpty() || !url.isLocalFile())
            return url;
        // With the old copy at /tmp/a and the new one at /tmp/b, the file /tmp/a/Texts/1.rtf gives
        // “Texts/1.rtf” and becomes /tmp/b/Texts/1.rtf. A file at /tmp/c/x gives “../c/x”, lies
        // outside the copy, and keeps its URL. The absolute test covers paths with no relative
        // form, such as another drive on Windows.
        const QString relative = QDir(oldWorkingCopy).relativeFilePath(url.toLocalFile());
        if (relative.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(relative))
            return url;
        return QUrl::fromLocalFile(QDir(newWorkingCopy).filePath(relative));
    };
    for (QXHistoryViewController* pane : visiblePanes()) {
        // The URL is read before the selection is cleared, because afterwards the pane no longer
        // has that page selected. Clearing it first lets navigate start afresh even where the URL
        // has not changed.
        const QUrl url = inNewWorkingCopy(pane->currentURL());
        pane->setSelectedIndex(-1);
        if (!url.isEmpty())
            pane->navigate(url);
    }
    synchronizeWindowTitleWithDocumentName();
}

// Returns whether the action was recognised here; the answer itself goes into enabled. A disabled
// command therefore returns true with enabled false, and false means that the caller should look
// elsewhere.
bool MainWindowController::validateDocumentAction(qv::MenuItem& item, bool& enabled) const
{
    const QString action = item.action();
    QuorvelDocument* project = quorvelDocument();
    if (ProjectBackupCommands::validate(*this, action, enabled))
        return true;
    if (ProjectExportCommands::validate(*this, action, enabled))
        return true;
    if (action == QStringLiteral("revertDocumentToSaved")) {
        ProjectBackups* backups = project ? project->component<ProjectBackups>() : nullptr;
        enabled = backups && backups->canRevertToSaved();
        return true;
    }
    if (action == QStringLiteral("saveDocument") || action == QStringLiteral("saveDocumentAs") || action == QStringLiteral("duplicateDocument")) {
        enabled = project != nullptr;
        return true;
    }
    return false;
}

// The command lives in whatever object the application finds as target for saveAsTemplate,
// starting from this window. If that is no ProjectDocumentCommands, nothing happens.
void MainWindowController::saveResourceAsFileTemplate(RDFResource& resource)
{
    if (auto* commands = dynamic_cast<ProjectDocumentCommands*>(qv::Application::shared().targetForAction(QStringLiteral("saveAsTemplate"), window())))
        static_cast<void>(commands->saveAsTemplate(*this, qv::RefPtr<RDFResource>(&resource)));
}

// Returning false only puts the close off. The question is asked for the project's last window
// alone, as the project stays open while another window shows it. An unedited project closes
// without a question.
bool MainWindowController::windowShouldClose(qv::Window&)
{
    QuorvelDocument* project = quorvelDocument();
    if (m_closingDocument || !project || !project->isDocumentEdited() || !isLastWindowOfProject())
        return true;
    auto alert = std::make_unique<qv::Alert>();
    alert->setAlertStyle(qv::AlertStyle::Warning);
    alert->setMessageText(qv::localizedString(QStringLiteral("Do you want to save the changes made to the project “%1”?")).arg(project->displayName()));
    alert->setInformativeText(qv::localizedString(QStringLiteral("Your changes will be lost if you don’t save them.")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Save")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Don’t Save")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Cancel")));
    qv::WeakPtr<MainWindowController> weakSelf(this);
    runAlertSheet(window(), std::move(alert), [weakSelf](int response) {
        MainWindowController* self = weakSelf.get();
        if (!self)
            return;
        const auto closeNow = [weakSelf] {
            if (MainWindowController* controller = weakSelf.get()) {
                // Set before performClose, so that the next pass through windowShouldClose lets
                // the window go. Without it, Don’t Save would bring up the same question again, as
                // the project is still edited.
                controller->m_closingDocument = true;
                controller->window()->performClose();
            }
        };
        // Tells listeners that this window stays open, so that something waiting for it to close
        // can give up.
        const auto kept = [weakSelf] {
            if (MainWindowController* controller = weakSelf.get())
                ProjectWindows::closeCancelled().send(*controller);
        };
        // For an untitled project this leads on to the Save As panel. Cancelling that panel gives
        // saved as false, so the window stays open and the changes are kept.
        if (response == qv::AlertFirstButtonReturn)
            self->saveDocument([closeNow, kept](bool saved) {
                if (saved)
                    closeNow();
                else
                    kept();
            });
        else if (response == qv::AlertSecondButtonReturn)
            closeNow();
        else
            kept();
    });
    return false;
}

// Compares the project's whole window list with a list of just this window: {A} matches for A, {A,
// B} does not. The window must therefore still be listed when this is asked. Without a project the
// answer is true.
bool MainWindowController::isLastWindowOfProject() const
{
    const QuorvelDocument* project = quorvelDocument();
    return !project || ProjectWindows::windowsForDocument(*project) == QList<MainWindowController*> { const_cast<MainWindowController*>(this) };
}

// The resource is shown in the new window; this window keeps its own page.
void MainWindowController::openResourceInNewWindow(RDFResource& resource)
{
    QuorvelDocument* project = quorvelDocument();
    if (!project)
        return;
    MainWindowController& other = ProjectWindows::openAnotherWindow(*project);
    other.navigateResource(resource);
}

void MainWindowController::windowWillClose(qv::Window& window)
{
    qv::WindowController::windowWillClose(window);
    // The last window goes with its project: the working copy is removed and the document forgotten.
    if (QuorvelDocument* project = isLastWindowOfProject() ? quorvelDocument() : nullptr) {
        // Holds the project until the block ends, because removeDocument may give up the last
        // other reference while the project is still in use here.
        qv::Ref<QuorvelDocument> keep(*project);
        project->close();
        QVDocumentController::shared().removeDocument(*project);
    }
    // Comes last, since isLastWindowOfProject above needs this window still in the project's list.
    ProjectWindows::windowDidClose(*this);
}
