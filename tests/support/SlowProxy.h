#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

// A TCP relay on 127.0.0.1 in front of a server, that holds back each piece
// the client sends for `delay` before passing it on: a slow server or link.
// A database client sends a statement in one piece, so each statement waits
// once. The delay can be changed at any time; it applies to pieces read after.
class SlowProxy {
public:
    SlowProxy(std::uint16_t serverPort, std::chrono::milliseconds delay);
    ~SlowProxy();
    SlowProxy(const SlowProxy&) = delete;
    SlowProxy& operator=(const SlowProxy&) = delete;

    std::uint16_t Port() const { return port_; }
    void SetDelay(std::chrono::milliseconds delay) { delayMs_ = delay.count(); }
    // Pieces the client has sent so far.
    int Pieces() const { return pieces_; }

private:
    void Accept();
    void Relay(int from, int to, bool delayed);

    std::uint16_t serverPort_;
    std::atomic<long long> delayMs_;
    std::atomic<int> pieces_{0};
    std::atomic<bool> stopping_{false};
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::mutex threadsMutex_;
    std::list<std::thread> threads_;
    std::list<int> sockets_;
    std::thread acceptor_;
};
