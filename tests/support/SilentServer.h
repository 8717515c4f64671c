// A print server that takes connections and never answers, as a stale or
// overloaded one does: a socket on a free port of 127.0.0.1 that listens
// and is never read. The kernel completes each connection into its queue.
#pragma once

#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrintest {

class SilentServer final {
  public:
    SilentServer() : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (m_socket < 0 || bind(m_socket, any, length) != 0 || listen(m_socket, 64) != 0 ||
            getsockname(m_socket, any, &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (m_socket >= 0)
            close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Listening() const { return m_port != 0; }
    // What CUPS_SERVER names it by.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The connections made to it so far, also those already closed again.
    int Connections() {
        for (int client; (client = accept(m_socket, nullptr, nullptr)) >= 0;) {
            close(client);
            ++m_connections;
        }
        return m_connections;
    }

  private:
    int m_socket;
    int m_port = 0;
    int m_connections = 0;
};

} // namespace kestrintest
