#pragma once

// The menu commands that run document actions in the program.
//
// Format menu: the style actions and the text tools run on the focused text view through the edit-tool
// host (an options sheet first when the action has options). Each use makes a new action from the
// registry, so what it learns from one text's sheet is not offered in another; the options chosen last
// time (all but the style rows) carry over. Without the action (its module is not installed) the
// command beeps.
//
// File menu, "Convert Files…": the user picks files, chooses the target format in the action sheet of
// the text-document exporter, and each file is read with the preferred importer of its type and written
// beside it in that format, under a name no existing file has. The files that fail are listed at the end.
//
// Edit menu, "Preferences…": the converter preferences pane (preferred importer and exporter per file
// type), as long as the program's delegate shows no preferences window of its own.

#include <QString>

class QWidget;
class QVAction;
class QVActionRegistry;

namespace QVActionMenuCommands {

// The text-view command ("replaceStyles:" ...) and action identifier of each Format menu item.
struct EditTool {
    const char* selector;
    const char* identifier;
};
const QList<EditTool>& editTools();

// Puts the answers to "convertFilesWithAction" and "showPreferences" right after the application (once).
void install();

// Converts files with the exporter's current options, next to each input; answers the paths written and
// adds a line per failed file to `failures`.
QStringList convertFiles(const QStringList& paths, QVAction& exporter, QVActionRegistry& registry, QStringList& failures);

} // namespace QVActionMenuCommands
