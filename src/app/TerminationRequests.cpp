/*
 * Moves a signal out of its handler and into the event loop through a socket pair: the handler
 * writes to end 0, and a notifier watching end 1 empties it and calls the request.
 */
#include "TerminationRequests.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A first end of 0 or more also marks the handler as installed, so a second install returns
// without effect.
int signalSockets[2] = { -1, -1 };

extern "C" void requestTermination(int)
{
    const char byte = 1;
    // Nothing else is safe here; a full socket already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

namespace TerminationRequests {

void install(QObject& context, std::function<void()> request)
{
    if (signalSockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context, [request = std::move(request)] {
        char byte = 0;
        // The sockets are non-blocking, so reading stops once they are empty: three waiting bytes
        // make one request.
        while (::read(signalSockets[1], &byte, 1) == 1) { }
        request();
    });
    struct sigaction action = {};
    action.sa_handler = requestTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : { SIGTERM, SIGHUP, SIGINT }) {
        struct sigaction before = {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace TerminationRequests
