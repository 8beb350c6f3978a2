#pragma once
#include <functional>

#include "platform/app/Clock.h"

namespace platform {

// An event-loop timer with an interval, an enabled switch and an integer tag.
// Enabling (or changing the interval while enabled) restarts the interval; an
// interval of 0 never ticks. The handler runs on the loop's thread.
class TTimer {
public:
    explicit TTimer(Millis interval = 1000);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    Millis Interval() const { return interval_; }
    void SetInterval(Millis ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    long Tag = 0;
    std::function<void(TTimer&)> OnTimer;

    // Called by the event loop when the interval has elapsed.
    void Fire();

private:
    void Rearm();
    Millis interval_;
    bool enabled_ = false;
};

}  // namespace platform
