#pragma once
#include <functional>

#include "adapter/AdapterPort.h"
#include "platform/app/Cancellation.h"

namespace adapter {

// How an engine-state wait ended.
enum class WaitResult {
    Reached,    // the input showed the awaited level and still did after the debounce
    TimedOut,   // the time-out passed without that
    Silent,     // one second without a reading from the adapter
    Lost,       // the port failed
    Cancelled,  // the caller's cancellation was set or the program is ending
};

// How long a wait goes on without a reading before it gives up as Silent.
inline constexpr int kSilenceMs = 1000;

// What the wait needs: a look at the inputs, the two debounce settings (ms),
// the pop-up's blinking lamp and the caller's cancellation.
struct InputWatch {
    std::function<InputsReading()> Read;
    int EngineOnDebounce = 1000;
    int EngineOffDebounce = 1000;
    std::function<void(bool on)> ShowBlink;
    const platform::Cancellation* Cancel = nullptr;
};

// Waits until `input` reads inactive (awaitInactive) or active, for at
// most timeoutMs, timed on `app`'s clock. The pin is looked at
// 100 ms after the start and every 100 ms after that, while less than
// timeoutMs have passed; a look that takes longer (a slow adapter) merges the
// looks it overran. A look at the awaited level is confirmed by one more
// reading after the debounce time (Engine OFF debounce when awaiting
// inactive, Engine ON otherwise; 0 or less confirms at once). A confirming
// reading that disagrees (one glitched reply, a key turned back) sends the
// wait back to looking; the time-out counts from the wait's start on the
// clock, debounces included, so TimedOut comes only when that time ran out
// (or when a confirmation after it disagrees). A confirmation that agrees
// after the time-out still counts.
//
// A look without a reading never counts as the awaited level; a second
// without one ends the wait as Silent. The wait dispatches events while it
// sleeps, so windows stay live, and ends within one look of the program
// ending or `watch.Cancel` being set.
WaitResult WaitForInput(platform::TApplication& app, const InputWatch& watch, Input input, bool awaitInactive,
                        int timeoutMs);

}  // namespace adapter
