#pragma once

// A project's diagnostics for developers (Help ▸ Diagnostics). Each logs the lines it returns:
// - `dumpModel`: the story model as RDF/XML.
// - `dumpUnreferencedResources`: "Unreferenced resources", then each subject of the story model that no
//   statement points to (its URI, and its title in quotes when it has one), then "---".
// - `logAutosaveState`: "Has Unautosaved Changes: 0|1" and "Autosave Interval: <seconds, six decimals>".
// - `crash`: ends the process at once (an abort, which the crash reporter logs).

#include <QStringList>

class QuorvelDocument;

namespace ProjectDiagnostics {

QStringList dumpModel(const QuorvelDocument& project);
QStringList dumpUnreferencedResources(const QuorvelDocument& project);
QStringList logAutosaveState(const QuorvelDocument& project);
[[noreturn]] void crash();

} // namespace ProjectDiagnostics
