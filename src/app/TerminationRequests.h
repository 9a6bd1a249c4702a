#pragma once

// SIGTERM (the desktop session ending, `kill`) asks the program to quit the way File ▸ Quit does, so
// that open projects close as the user would close them and an edited one keeps its question. The
// signal handler only writes a byte to a socket; the event loop reads it and calls the request.

#include <functional>

class QObject;

namespace TerminationRequests {

// Installs the handler; `request` runs on the main thread, once for the signals that arrived together.
// `context` owns the notifier (the application).
void install(QObject& context, std::function<void()> request);

} // namespace TerminationRequests
