#pragma once
#include <functional>

#include "platform/app/Clock.h"
#include "platform/app/TTimer.h"

namespace diagnostics {

// The diagnostic readers' tick: every `period` ms on absolute deadlines,
// start + n × period on the application's clock, not "one period after the
// last tick ended" (a loop's timeouts never catch up by themselves).
//
// Each tick is told how many periods have passed since the previous one: 1
// normally, k when it comes k periods late (a slow adapter, a busy machine),
// so that whoever counts periods counts lengths of time. A tick never runs
// inside another: the timer is off while the handler runs.
class Sampler {
public:
    using Tick = std::function<void(int periods)>;
    explicit Sampler(Tick tick, platform::Millis period = 50);
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // Starts counting from now; the first tick is due one period later.
    void Start();
    // No further tick; a tick that is running finishes.
    void Stop();
    bool Running() const { return running_; }
    platform::Millis Period() const { return period_; }

private:
    void OnTimer();
    void ArmNext();

    Tick tick_;
    platform::Millis period_;
    platform::TTimer timer_;
    platform::Millis start_ = 0;
    long long done_ = 0;  // periods handed to ticks so far
    bool running_ = false;
};

}  // namespace diagnostics
