#include "QuorvelApp/window/ProjectWindows.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/window/MainWindowController.h"
#include "QuorvelApp/window/ProjectWindowLayout.h"

#include "platform/ui/window/Window.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QList<qv::Ref<MainWindowController>>& openWindows()
{
    static QList<qv::Ref<MainWindowController>> windows;
    return windows;
}

// Closed windows wait here for the event loop to turn. They are never held by a queued call: one left
// in the queue at quit would be destroyed inside the application's clean-up, which holds the event
// queue's lock while the window's views post their last events, and the process would never end.
QList<qv::Ref<MainWindowController>>& closedWindows()
{
    static QList<qv::Ref<MainWindowController>> windows;
    return windows;
}

void releaseClosedWindows()
{
    // Released one by one: a window's clean-up may close another.
    while (!closedWindows().isEmpty())
        static_cast<void>(closedWindows().takeLast());
}

} // namespace

MainWindowController* ProjectWindows::windowForDocument(const QuorvelDocument& document)
{
    for (const auto& window : openWindows()) {
        if (window->document() == &document)
            return window.ptr();
    }
    return nullptr;
}

QList<MainWindowController*> ProjectWindows::windows()
{
    QList<MainWindowController*> windows;
    for (const auto& window : openWindows())
        windows << window.ptr();
    return windows;
}

MainWindowController& ProjectWindows::show(QuorvelDocument& document)
{
    MainWindowController* controller = windowForDocument(document);
    if (!controller) {
        qv::Ref<MainWindowController> made = qv::make<MainWindowController>();
        made->setDocument(&document);
        openWindows().append(made);
        controller = made.ptr();
        ProjectWindowLayout::restoreWindow(*controller);
        windowCountChanged().send(openWindows().size());
    }
    controller->showWindow();
    controller->window()->raise();
    controller->window()->activateWindow();
    return *controller;
}

void ProjectWindows::windowDidClose(MainWindowController& window)
{
    const qsizetype before = openWindows().size();
    // The controller is in the middle of closing: it goes once the event loop turns (or at quit).
    closedWindows().append(qv::Ref<MainWindowController>(window));
    QTimer::singleShot(0, QCoreApplication::instance(), &releaseClosedWindows);
    openWindows().removeIf([&](const qv::Ref<MainWindowController>& open) { return open.ptr() == &window; });
    if (openWindows().size() != before)
        windowCountChanged().send(openWindows().size());
}

void ProjectWindows::releaseAll()
{
    releaseClosedWindows();
    // A window still open keeps its working copy on disk, where the next launch salvages it.
    while (!openWindows().isEmpty())
        static_cast<void>(openWindows().takeLast());
    releaseClosedWindows();
}

MainWindowSignal<qsizetype>& ProjectWindows::windowCountChanged()
{
    static MainWindowSignal<qsizetype> signal;
    return signal;
}
