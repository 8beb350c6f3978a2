/*
 * Relays TCP connections between clients and a server on the loopback address. One thread accepts
 * clients, opens a server connection for each and starts two relay threads, one per direction; the
 * one reading from the client holds data back before sending it on. The destructor ends them by
 * shutting the sockets down, which wakes the calls they block in.
 */
#include "tests/support/SlowProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

sockaddr_in Local(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

SlowProxy::SlowProxy(std::uint16_t serverPort, std::chrono::milliseconds delay)
    : serverPort_(serverPort), delayMs_(delay.count()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    sockaddr_in a = Local(0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("SlowProxy: cannot listen");
    socklen_t size = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

SlowProxy::~SlowProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // Once the acceptor has ended, nothing is added to the lists walked below.
    acceptor_.join();
    {
        std::lock_guard lock(threadsMutex_);
        for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : threads_) t.join();
    // Closed only after the joins, so no relay thread uses a descriptor number that has been given
    // out again.
    for (int fd : sockets_) ::close(fd);
    ::close(listener_);
}

void SlowProxy::Accept() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = Local(serverPort_);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0) ::close(server);
            continue;
        }
        std::lock_guard lock(threadsMutex_);
        sockets_.push_back(client);
        sockets_.push_back(server);
        threads_.emplace_back([this, client, server] { Relay(client, server, true); });
        threads_.emplace_back([this, client, server] { Relay(server, client, false); });
    }
}

void SlowProxy::Relay(int from, int to, bool delayed) {
    std::vector<char> piece(65536);
    for (;;) {
        const ssize_t n = ::recv(from, piece.data(), piece.size(), 0);
        // An end of stream (0) or an error ends this direction only: shutting the write side below
        // passes the end on, while the other direction can still finish.
        if (n <= 0) break;
        if (delayed) {
            ++pieces_;
            // Waits in short steps: a delay changed meanwhile counts at once,
            // and a proxy being torn down is not held up.
            const auto read = std::chrono::steady_clock::now();
            while (!stopping_ && std::chrono::steady_clock::now() < read + std::chrono::milliseconds(delayMs_.load())) {
                pollfd none{};
                ::poll(&none, 0, 10);
            }
        }
        if (!SendAll(to, piece.data(), static_cast<std::size_t>(n))) break;
    }
    ::shutdown(to, SHUT_WR);
}
