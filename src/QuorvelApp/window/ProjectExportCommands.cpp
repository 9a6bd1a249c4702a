/*
 * Opens the export panel as a sheet on a project window and tells the menu whether that command is
 * available there.
 */
#include "QuorvelApp/window/ProjectExportCommands.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/export/ProjectExport.h"
#include "QuorvelApp/export/QVExportPanel.h"
#include "QuorvelApp/window/MainWindowController.h"

#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QPointer>

namespace ProjectExportCommands {

void exportResources(MainWindowController& window)
{
    QuorvelDocument* project = window.quorvelDocument();
    // A window that already has a sheet ignores the command, which keeps a second panel from
    // opening.
    if (!project || qv::attachedSheet(window.window()))
        return;
    // The QPointer turns null if the panel is destroyed first, for instance along with its parent,
    // so the callback tests it.
    QPointer<QVExportPanel> panel = new QVExportPanel(*project, ProjectExport::of(*project).rootExportItems(), window.window());
    panel->beginSheetModalForWindow(window.window(), [panel](int) {
        // Let go after the sheet's own handling has returned.
        if (panel)
            panel->deleteLater();
    });
}

bool validate(const MainWindowController& window, const QString& action, bool& enabled)
{
    // For other actions `enabled` is left untouched.
    if (action != ExportAction)
        return false;
    enabled = window.quorvelDocument() != nullptr;
    return true;
}

} // namespace ProjectExportCommands
