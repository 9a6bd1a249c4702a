#pragma once

// File ▸ Export… ("exportResources") in a project window: the export panel over the window, its outline
// holding every item of the project (the trash is not offered), then the place to export to; a failed
// export is shown on the window. One panel at a time per window.

#include <QString>

class MainWindowController;

namespace ProjectExportCommands {

inline const QString ExportAction = QStringLiteral("exportResources");

void exportResources(MainWindowController& window);
// True when the action is File ▸ Export…; `enabled` then says whether the window shows a project.
bool validate(const MainWindowController& window, const QString& action, bool& enabled);

} // namespace ProjectExportCommands
