#pragma once
#include <functional>

#include "platform/app/Cancellation.h"
#include "platform/app/TTimer.h"

namespace adapter {

// What the wait needs from the windows: the main window's two shared timers,
// a pin reader, the two debounce settings (ms, read when needed) and the
// pop-up's blinking lamp.
struct PinWatch {
    platform::TTimer& TimerIgnition;  // 100 ms, adds 100 to its tag per tick
    platform::TTimer& TimerDebounce;  // one-shot, sets its tag to 1
    std::function<bool(int pin)> ReadPin;
    std::function<int()> EngineOnDebounce;
    std::function<int()> EngineOffDebounce;
    std::function<void(bool on)> ShowBlink;
    // The calling window's flag: set, it ends the wait (result false).
    const platform::Cancellation* Cancel = nullptr;
};

// Waits until input `Pin` reads inactive (AwaitInactive) or active, looking
// once per 100 ms tick, for at most TimeoutMs. The first look at the awaited
// level is confirmed by one more read after the debounce time (Engine OFF
// debounce when awaiting inactive, Engine ON otherwise); a debounce of 0 or
// less reads again at once. Waits by dispatching events, so the windows stay
// live and the wait costs no CPU. Both timers are off afterwards. The wait
// also ends, with false, within one tick of the program ending or of
// `watch.Cancel` being set.
bool WAIT_PIN_STATE(PinWatch& watch, int Pin, bool AwaitInactive, int TimeoutMs);

}  // namespace adapter
