#pragma once

// SIGTERM (the desktop session ending at logout or shutdown, `kill`), SIGHUP (the terminal that started
// the program closing) and SIGINT (Ctrl+C there) end the program without waiting for anyone: `main` keeps
// every project's changes without asking (SessionEnding) and ends the event loops. The signal handler only
// writes a byte to a socket; the event loop that runs at the time (the program's own, or an alert's) reads
// it and calls the request. A signal the program was started to ignore (`nohup`) stays ignored.

#include <functional>

class QObject;

namespace TerminationRequests {

// Installs the handler; `request` runs on the main thread, once for the signals that arrived together.
// `context` owns the notifier (the application).
void install(QObject& context, std::function<void()> request);

} // namespace TerminationRequests
