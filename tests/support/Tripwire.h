#pragma once

// A listening TCP socket on the loopback address that nobody should connect to: a reader handed a URI of
// it (http://127.0.0.1:port/...) that fetched anything would connect. Each connection is counted and
// closed at once, so a fetch fails quickly instead of waiting for an answer that never comes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace testsupport {

class Tripwire {
public:
    Tripwire()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_socket, 4);
        socklen_t length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_watcher = std::thread([this] {
            while (!m_stopping) {
                pollfd descriptor { m_socket, POLLIN, 0 };
                if (poll(&descriptor, 1, 20) > 0) {
                    if (const int connection = accept(m_socket, nullptr, nullptr); connection >= 0)
                        ::close(connection);
                    ++m_contacts;
                }
            }
        });
    }
    ~Tripwire()
    {
        m_stopping = true;
        m_watcher.join();
        ::close(m_socket);
    }
    Tripwire(const Tripwire&) = delete;
    Tripwire& operator=(const Tripwire&) = delete;

    int port() const { return m_port; }
    bool wasContacted() const
    {
        pollfd descriptor { m_socket, POLLIN, 0 };
        return m_contacts > 0 || poll(&descriptor, 1, 0) > 0;
    }

private:
    int m_socket;
    int m_port { 0 };
    std::atomic<int> m_contacts { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_watcher;
};

} // namespace testsupport
