/*
 * Opens the export panel as a sheet on a project window, either plain or set up to make a book
 * template, and says when the menu action is enabled. Both entry points stop without a word when
 * the window has no project or already carries a sheet. Otherwise they make the panel and pass it
 * to one shared helper, which shows it, reports a failure and disposes of it.
 */
#include "QuorvelApp/window/main/ProjectExportCommands.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/window/export/QVExportPanel.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QPointer>

namespace ProjectExportCommands {

namespace {

// Takes over `made`: the completion handler deletes it, so callers must not touch the panel after
// this call.
void beginPanel(MainWindowController& window, QVExportPanel* made)
{
    // The panel and the window can both be destroyed before the sheet answers, so the handler
    // holds guarded pointers and tests them.
    QPointer<QVExportPanel> panel = made;
    QPointer<QWidget> shownIn = window.window();
    panel->beginSheetModalForWindow(window.window(), [panel, shownIn](const qv::Result<void>& done) {
        // A cancelled export also arrives as an error, but it is the user's own choice and gets no
        // alert.
        if (!done && !qv::isUserCancelled(done.error()) && shownIn) {
            qv::Alert* shown = qv::Alert::alertWithError(done.error()).release();
            shown->beginSheetModalForWindow(shownIn, [shown](int) {
                // The alert is deleted from the event loop, since this handler is still being
                // called by the alert itself.
                QMetaObject::invokeMethod(
                    qApp, [shown] { delete shown; }, Qt::QueuedConnection);
            });
        }
        // Let go after the sheet's own handling has returned.
        if (panel)
            panel->deleteLater();
    });
}

} // namespace

void exportResources(MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    if (!project || qv::attachedSheet(window.window()))
        return;
    beginPanel(window, new QVExportPanel(*project, ProjectExport::of(*project).rootExportItems(), window.window()));
}

void exportProjectAsBookTemplate(MainWindowController& window, const QString& templatePath, const QString& description)
{
    QuorvelDocument* project = window.quorvelDocument();
    if (!project || qv::attachedSheet(window.window()))
        return;
    auto* panel = new QVExportPanel(*project, ProjectExport::of(*project).rootExportItems(), window.window());
    // The mode is set before the sheet begins, so the panel first appears with its template steps.
    panel->setTemplateMode(templatePath, description);
    beginPanel(window, panel);
}

bool validate(const MainWindowController& window, const QString& action, bool& enabled)
{
    if (action != ExportAction)
        return false;
    // `enabled` is written only for the export action; for any other it keeps the caller's value.
    enabled = window.quorvelDocument() != nullptr;
    return true;
}

} // namespace ProjectExportCommands
