#pragma once

// Where the program looks for crash logs of its earlier runs. The desktop keeps no diagnostic-reports
// folder of its own, so the program uses a folder of its own in the user's state folder:
// <state home>/<process name>/CrashReports, where <state home> is $XDG_STATE_HOME or ~/.local/state.
// A crash handler (or the user) leaves logs there; the launch offers a new one to the crash reporter.

#include <QString>
#include <QStringList>

namespace CrashLogFolder {

QString path();

// The full paths of the files below `folder` (walked recursively) whose path relative to it begins with
// `applicationName`, sorted by that relative path. Empty when the folder is missing.
QStringList crashLogPathsForApplicationNamed(const QString& applicationName, const QString& folder = path());

} // namespace CrashLogFolder
