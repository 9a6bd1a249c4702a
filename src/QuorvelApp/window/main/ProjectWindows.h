#pragma once

// The open project windows. The document controller shows a document through `show`: the project's
// first window is made the first time and brought forward every time; Open in New Window adds further
// windows on the same project (`openAnotherWindow`). The project closes with its last window (only that
// one asks about unsaved changes); a closed window is let go here; `windowCountChanged` tells the program (which shows its
// start window while no project is open). Main thread only.

#include "platform/foundation/Signal.h"

#include "platform/foundation/Object.h"

#include <QList>

#include <functional>

class MainWindowController;
class QuorvelDocument;

class ProjectWindows {
public:
    // The project's window, made (and its saved layout applied) when it has none; shown and made key.
    static MainWindowController& show(QuorvelDocument& document);
    // A further window on the project, made with the standard layout, shown and made key.
    static MainWindowController& openAnotherWindow(QuorvelDocument& document);
    // The project's first window, or null.
    static MainWindowController* windowForDocument(const QuorvelDocument& document);
    // Every open window of the project, the first one first.
    static QList<MainWindowController*> windowsForDocument(const QuorvelDocument& document);
    static QList<MainWindowController*> windows();
    // Called by a window as it closes: the window and its project go.
    static void windowDidClose(MainWindowController& window);
    static qv::Signal<qsizetype>& windowCountChanged();
    // Sent when a window's close was asked and the user kept the window (Cancel, or a save that did
    // not happen).
    static qv::Signal<MainWindowController&>& closeCancelled();
    // Closes every project window in turn, as Quit does: an edited project asks first, and the rest wait
    // for its answer. `done` hears true once none is left, false when the user kept one (the windows
    // after it stay too). A second call while one runs is refused with false.
    static void closeAll(std::function<void(bool closed)> done);
    // Lets every window controller go, closed or not, while the application still runs its event
    // queue: the program calls it when its event loop has returned.
    static void releaseAll();
};
