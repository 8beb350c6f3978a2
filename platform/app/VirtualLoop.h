#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/app/EventLoop.h"

namespace platform {

// Thrown when a wait would block forever: nothing is posted and no timer is armed.
class NoTimerArmed : public std::logic_error {
public:
    NoTimerArmed()
        : std::logic_error("HandleMessage with no timer armed and nothing posted: the wait would never end") {}
};

// An event loop on virtual time for tests. HandleMessage jumps straight to the
// next due timer, Sleep only moves the clock, so long waits run instantly and
// always the same way.
//
// A repeating timer behaves as a GLib timeout does: it never fires again while
// its own handler runs (nested dispatches skip it), and its next interval
// counts from the end of the handler, so a slow handler stretches its period
// here exactly as it would in the program.
class VirtualLoop : public EventLoop {
public:
    Millis NowMs() const override { return now_; }
    void Arm(TTimer& timer, Millis intervalMs) override;
    void Disarm(TTimer& timer) override;
    void Post(std::function<void()> call) override;
    void ProcessMessages() override;
    void HandleMessage() override;
    void Sleep(Millis ms) override;

    // Moves time forward, firing every timer that falls due on the way.
    void AdvanceBy(Millis ms);

    // In window tests this pumps the toolkit's own pending events (drawing,
    // realising) on every dispatch; it returns true while it did something.
    std::function<bool()> PumpToolkit;

private:
    struct Due {
        Millis at;
        unsigned long long seq;
        Millis interval;
        bool dispatching = false;  // its handler runs: not due until it returns
    };
    bool RunPosted();
    void Pump();
    // The earliest timer due at or before `limit` (and not in its own
    // handler), with the ones in `skip` left out; nullptr when there is none.
    const TTimer* NextDue(Millis limit, const std::map<const TTimer*, bool>* skip = nullptr) const;
    void Fire(const TTimer* timer);
    bool FireNextDue(Millis limit);

    Millis now_ = 0;
    unsigned long long seq_ = 0;
    std::map<const TTimer*, Due> armed_;
    // Post may come from another thread (a worker handing back its end), as
    // with the real loop; everything else runs on the loop's thread.
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace platform
