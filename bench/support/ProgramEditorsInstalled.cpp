// Benchmarks that link the program open their projects as the program does: a document made without
// services of its own shows the program's editors, which `main` installs at start-up. Without them a pane
// shows the placard "An editor is not available for this item." and a figure is of that placard.

#include "QuorvelApp/shell/app/ProgramEditorMakers.h"

namespace {

// Runs before any benchmark's main; the makers' slot is a function-local static, so the order of
// initialisation does not matter.
[[maybe_unused]] const bool programEditorsInstalled = (ProgramEditorMakers::install(), true);

} // namespace
