#pragma once
#include <functional>

#include "platform/app/Clock.h"

namespace platform {

class TTimer;

// The single event loop of the program. Every wait in the program goes through
// it, so tests can swap the real GLib loop for a virtual one and run a 5 s wait
// in microseconds.
class EventLoop : public Clock {
public:
    // Starts (or restarts) a timer so that it first fires after `intervalMs`.
    virtual void Arm(TTimer& timer, Millis intervalMs) = 0;
    virtual void Disarm(TTimer& timer) = 0;
    // Queues a call to run on the loop's thread at the next dispatch.
    virtual void Post(std::function<void()> call) = 0;
    // Dispatches what is pending now and returns.
    virtual void ProcessMessages() = 0;
    // Blocks until at least one event (timer, input, posted call) was dispatched.
    virtual void HandleMessage() = 0;
    virtual void Sleep(Millis ms) = 0;
};

}  // namespace platform
