#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "simulator/Bike.h"

namespace simulator {

// The smart adapter on a pseudo-terminal, in real time, with a Bike behind it.
// The program (or a test) opens SlavePath() like any serial device; a
// background thread answers on the master side. The bike's clock is
// milliseconds since the simulator started.
//
// The simulator keeps a descriptor of the slave open itself, so the program
// may close and reopen the port without the master seeing a hang-up; HangUp()
// closes the master, which the program sees as the device being unplugged.
class PtySimulator {
public:
    struct Received {
        Millis at;
        SmartCommand command;
    };

    // Throws std::system_error when no pseudo-terminal can be had. The bike is
    // always a smart adapter here (a pty has no modem lines).
    explicit PtySimulator(BikeConfig config = {});
    ~PtySimulator();
    PtySimulator(const PtySimulator&) = delete;
    PtySimulator& operator=(const PtySimulator&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    Millis NowMs() const;

    void SetIdentifyText(std::string text);
    void SetReplyDelay(Millis ms);

    // What a poor line does to the input replies: a share of them carries
    // input `flipPin` wrong (a well-formed reply, one character flipped), and
    // for `pauseMs` of every `pauseEveryMs` none is sent at all.
    struct LineTrouble {
        double flipShare = 0;
        int flipPin = 1;
        Millis pauseMs = 0;
        Millis pauseEveryMs = 0;
        unsigned seed = 1;
    };
    void SetLineTrouble(const LineTrouble& trouble);
    // Bytes sent to the program now, unasked (a late or stray reply).
    void Inject(std::string bytes);
    void InjectLine(const std::string& text) { Inject(text + "\r\n"); }
    // Closes the master side; returns when it is closed.
    void HangUp();
    bool HungUp() const;

    // Commands received so far, with their times.
    std::vector<Received> ReceivedCommands() const;
    // Waits (real time) until at least `count` commands have arrived.
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
    // Runs `f` with the bike under the simulator's lock, with the current time.
    void WithBike(const std::function<void(Bike&, Millis now)>& f);

    // Called on the simulator's thread for every command received (set it
    // before the first command can arrive).
    std::function<void(const Received&)> OnCommand;

private:
    void Run();
    void Wake();

    using Steady = std::chrono::steady_clock;
    const Steady::time_point start_ = Steady::now();
    std::string slavePath_;
    int master_ = -1;
    int slaveKeep_ = -1;
    int wake_[2] = {-1, -1};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Bike bike_;
    // Bytes waiting to go out: replies at their due time, injections at once.
    std::multimap<Millis, std::string> due_;
    LineTrouble trouble_;
    std::mt19937 troubleRng_{1};
    // A reply as the poor line delivers it; false when it is lost.
    bool Trouble(Millis now, std::string& reply);
    std::string outgoing_;  // due bytes the master has not taken yet
    bool stop_ = false;
    bool hangUpRequested_ = false;
    bool hungUp_ = false;
    std::thread thread_;
};

}  // namespace simulator
