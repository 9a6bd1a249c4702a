#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindowLayout.h"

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

QList<MainWindowController*> ProjectWindows::windowsForDocument(const QuorvelDocument& document)
{
    QList<MainWindowController*> windows;
    for (const auto& window : openWindows()) {
        if (window->document() == &document)
            windows << window.ptr();
    }
    return windows;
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
    const bool made = !controller;
    if (made) {
        qv::Ref<MainWindowController> window = qv::make<MainWindowController>();
        window->setDocument(&document);
        openWindows().append(window);
        controller = window.ptr();
    }
    controller->showWindow();
    if (made) {
        // The saved layout comes after the window is shown: its split views then have their real
        // extents, and the saved sizes are applied to them, not to a provisional layout that is
        // scaled later.
        ProjectWindowLayout::setupWorkspace(*controller);
        windowCountChanged().send(openWindows().size());
    }
    controller->window()->raise();
    controller->window()->activateWindow();
    return *controller;
}

MainWindowController& ProjectWindows::openAnotherWindow(QuorvelDocument& document)
{
    qv::Ref<MainWindowController> made = qv::make<MainWindowController>();
    made->setDocument(&document);
    openWindows().append(made);
    windowCountChanged().send(openWindows().size());
    if (MainWindowController* first = windowForDocument(document); first && first != made.ptr()) {
        // Cascaded from the first window, so both can be seen.
        const QRect frame = first->window()->geometry();
        made->window()->setGeometry(frame.translated(24, 24));
    }
    made->showWindow();
    made->window()->raise();
    made->window()->activateWindow();
    return *made;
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

qv::Signal<qsizetype>& ProjectWindows::windowCountChanged()
{
    static qv::Signal<qsizetype> signal;
    return signal;
}

qv::Signal<MainWindowController&>& ProjectWindows::closeCancelled()
{
    static qv::Signal<MainWindowController&> signal;
    return signal;
}

namespace {

// One Close All at a time: it closes the last window, and when that one asks the user first, waits
// for the window to go (then goes on) or for the user to keep it (then stops).
struct ClosingAll {
    qv::RefPtr<qv::Object> listening; // the lifetime of the listeners below
    std::function<void(bool)> done;

    static ClosingAll& shared()
    {
        static ClosingAll closing;
        return closing;
    }

    void finish(bool closed)
    {
        ProjectWindows::windowCountChanged().disconnect(listening.get());
        ProjectWindows::closeCancelled().disconnect(listening.get());
        listening = nullptr;
        if (const std::function<void(bool)> answer = std::exchange(done, {}))
            answer(closed);
    }

    void closeNext()
    {
        while (!openWindows().isEmpty()) {
            MainWindowController* window = openWindows().last().ptr();
            if (!window->window()->close())
                return; // it asks; its answer goes on from here
            if (!openWindows().isEmpty() && openWindows().last().ptr() == window)
                return finish(false); // closed without letting its project go: nothing more to do here
        }
        finish(true);
    }
};

} // namespace

void ProjectWindows::closeAll(std::function<void(bool closed)> done)
{
    ClosingAll& closing = ClosingAll::shared();
    if (closing.listening) {
        done(false);
        return;
    }
    closing.listening = qv::make<qv::Object>();
    closing.done = std::move(done);
    windowCountChanged().connect(closing.listening.get(), [&closing](qsizetype) {
        // Goes on once the closing window has finished closing.
        QTimer::singleShot(0, QCoreApplication::instance(), [&closing] {
            if (closing.listening)
                closing.closeNext();
        });
    });
    closeCancelled().connect(closing.listening.get(), [&closing](MainWindowController&) { closing.finish(false); });
    closing.closeNext();
}
