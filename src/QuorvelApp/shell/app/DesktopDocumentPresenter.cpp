/*
 * Shows a document's messages with widgets on top of what the base presenter does. Most overrides
 * call the base first and then stop when the process has no widget application; offerBackup calls
 * the base only when it cannot show its own sheet. Plain warnings block until they are dismissed,
 * whereas sheets return at once and finish in a callback. Those callbacks hold the document
 * weakly, because it may be gone before the user answers.
 */
#include "QuorvelApp/shell/app/DesktopDocumentPresenter.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace {

// Creating a widget without a QApplication ends the process, so each override asks this first. A
// plain QCoreApplication fails the cast, and so does having no application object.
bool hasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void showWarning(const QString& message, const QString& informativeText, const QString& details = {})
{
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
    box.setInformativeText(informativeText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop, so the caller continues only after the box is closed.
    box.exec();
}

// A sheet on the project's window, or an application-modal alert when it has none; the alert lets itself
// go when it ends.
void runSheet(QuorvelDocument& document, std::unique_ptr<qv::Alert> alert, std::function<void(int)> completion)
{
    MainWindowController* window = ProjectWindows::windowForDocument(document);
    if (!window) {
        // Without a window the completion has already run when runSheet returns, and the
        // unique_ptr destroys the alert; with a window both happen later.
        completion(alert->runModal());
        return;
    }
    // The sheet outlives this function, so ownership passes from the unique_ptr to the callback
    // below.
    qv::Alert* shown = alert.release();
    shown->beginSheetModalForWindow(window->window(), [shown, completion = std::move(completion)](int response) {
        completion(response);
        // The alert is still calling this callback, so deleting it here would destroy the object
        // in use; the queued call deletes it once control is back in the event loop.
        QMetaObject::invokeMethod(
            qApp, [shown] { delete shown; }, Qt::QueuedConnection);
    });
}

} // namespace

void DesktopDocumentPresenter::presentVersionWarning(const QString& message, const QString& informativeText)
{
    QuorvelDocumentPresenter::presentVersionWarning(message, informativeText);
    if (hasWidgets())
        showWarning(message, informativeText);
}

void DesktopDocumentPresenter::presentGoalReached(const QString& title, const QString& informativeText)
{
    QuorvelDocumentPresenter::presentGoalReached(title, informativeText);
    if (!hasWidgets() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Made on the first goal reached and reused afterwards, so repeated goals do not add icons to
    // the tray. It is shown before the first message because a message needs a visible icon.
    static QSystemTrayIcon* tray = [] {
        auto* icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        icon->show();
        return icon;
    }();
    tray->showMessage(title, informativeText);
}

void DesktopDocumentPresenter::presentMissingNotes(QuorvelDocument& document, const QStringList& uris)
{
    QuorvelDocumentPresenter::presentMissingNotes(document, uris);
    if (!hasWidgets() || uris.isEmpty())
        return;
    auto alert = std::make_unique<qv::Alert>();
    alert->setMessageText(qv::localizedString(QStringLiteral("Missing Files")));
    alert->setInformativeText(document.missingFilesInformativeText(uris));
    // The sheet does not keep the document alive; the callback checks the pointer and does nothing
    // once the document is gone. The list of items is copied into the callback, as the caller's
    // reference may have ended by then.
    qv::WeakPtr<QuorvelDocument> weakDocument(&document);
    // Whatever the answer, the items go: their files are not looked for again.
    runSheet(document, std::move(alert), [weakDocument, uris](int) {
        if (QuorvelDocument* project = weakDocument.get())
            project->removeMissingNotes(uris);
    });
}

void DesktopDocumentPresenter::offerBackup(QuorvelDocument& document)
{
    // A project without the backups component cannot be duplicated here, so the base presenter
    // handles the offer.
    ProjectBackups* backups = document.component<ProjectBackups>();
    if (!hasWidgets() || !backups) {
        QuorvelDocumentPresenter::offerBackup(document);
        return;
    }
    auto alert = std::make_unique<qv::Alert>();
    alert->setMessageText(ProjectBackupTexts::duplicateBeforeEditingMessage());
    alert->setInformativeText(ProjectBackupTexts::duplicateBeforeEditingInformativeText());
    alert->addButtonWithTitle(ProjectBackupTexts::duplicateButton());
    alert->addButtonWithTitle(ProjectBackupTexts::dontDuplicateButton());
    qv::WeakPtr<QuorvelDocument> weakDocument(&document);
    runSheet(document, std::move(alert), [weakDocument](int response) {
        QuorvelDocument* project = weakDocument.get();
        // Duplicate was added first, so it alone answers AlertFirstButtonReturn; other answers
        // leave the project open and unchanged.
        if (!project || response != qv::AlertFirstButtonReturn)
            return;
        // An untitled copy takes the project's place; the project file stays as it was.
        MainWindowController* window = ProjectWindows::windowForDocument(*project);
        qv::Error error;
        qv::RefPtr<qv::Document> copy = project->component<ProjectBackups>()->duplicateDocumentAndClose(&error);
        // The cast gives null both for a failed duplication and for a document of another type, so
        // one test covers both.
        auto* duplicate = dynamic_cast<QuorvelDocument*>(copy.get());
        if (!duplicate) {
            project->presenter().presentError(*project, error);
            return;
        }
        if (window) {
            // Cleared before the close, so that the old project counts no unsaved changes when its
            // window goes.
            project->updateChangeCount(qv::DocumentChangeType::Cleared);
            window->window()->close();
        }
        // The local reference ends with this callback, so the copy must be held elsewhere by then;
        // it is registered first and then shown.
        QVDocumentController::shared().addDocument(*duplicate);
        ProjectWindows::show(*duplicate);
    });
}

void DesktopDocumentPresenter::presentError(QuorvelDocument& document, const qv::Error& error)
{
    QuorvelDocumentPresenter::presentError(document, error);
    if (hasWidgets())
        showWarning(error.localizedDescription(), error.localizedFailureReason());
}
