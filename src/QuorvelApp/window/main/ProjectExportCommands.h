#pragma once

// File ▸ Export… ("exportResources") in a project window: the export panel over the window, its outline
// holding every item of the project (the trash is not offered), then the place to export to; a failed
// export is shown on the window. One panel at a time per window.
//
// Save as Template… ▸ Book Template opens the same panel in template mode: the items chosen there and the
// template's steps make the book template at the file the Save as Template sheet chose.

#include <QString>

class MainWindowController;

namespace ProjectExportCommands {

inline const QString ExportAction = QStringLiteral("exportResources");

void exportResources(MainWindowController& window);
// The panel in template mode; `templatePath` is the ".qbt" to write, `description` goes beside it.
void exportProjectAsBookTemplate(MainWindowController& window, const QString& templatePath, const QString& description);
// True when the action is File ▸ Export…; `enabled` then says whether the window shows a project.
bool validate(const MainWindowController& window, const QString& action, bool& enabled);

} // namespace ProjectExportCommands
