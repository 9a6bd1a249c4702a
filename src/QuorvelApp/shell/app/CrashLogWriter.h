#pragma once

// Leaves a crash log where the next launch looks for one (CrashLogFolder), since the desktop writes none
// the program could offer. A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT: also an uncaught
// exception) writes "<folder>/<application name>_<start time>_<process id>.crash" with the signal and a
// backtrace, then ends the process as the signal would have (so core dumps still happen). An uncaught
// exception adds its text ("Uncaught exception: ...") before the abort writes the log.
//
// The handler does only what is safe inside a signal handler: the path and header are prepared at
// installation, and it runs on a stack of its own so that a stack overflow is logged too.

#include <QString>

namespace CrashLogWriter {

// Makes the folder when missing and installs the handlers; false when the folder cannot be made.
// Installing again prepares a new path.
bool install(const QString& folder, const QString& applicationName);

// The log a crash of this process would write; empty before installation.
QString logPath();

} // namespace CrashLogWriter
