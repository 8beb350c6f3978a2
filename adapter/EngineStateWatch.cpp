#include "adapter/EngineStateWatch.h"

#include "platform/app/Application.h"

namespace adapter {

namespace {
constexpr long kDebounceStarted = 999999;  // ends the outer loop after this pass
}

bool WAIT_PIN_STATE(PinWatch& watch, int Pin, bool AwaitInactive, int TimeoutMs) {
    auto& app = *platform::Application;
    auto atLevel = [&] { return !watch.ReadPin(Pin) == AwaitInactive; };
    auto& ticks = watch.TimerIgnition;

    ticks.Tag = 0;
    long lastSeen = 0;
    ticks.SetEnabled(true);
    bool result = false;

    while (ticks.Tag < TimeoutMs) {
        // Sleep until the next 100 ms tick (ticks that pass during a slow
        // read merge into one look).
        if (!app.WaitUntil([&] { return ticks.Tag != lastSeen; }, watch.Cancel)) break;
        lastSeen = ticks.Tag;
        if (ticks.Tag >= TimeoutMs || !atLevel()) continue;

        // The first look at the awaited level decides: debounce, look once more.
        watch.ShowBlink(true);
        ticks.SetEnabled(false);
        ticks.Tag = kDebounceStarted;
        const int debounce = AwaitInactive ? watch.EngineOffDebounce() : watch.EngineOnDebounce();
        watch.TimerDebounce.Tag = 0;
        bool settled = true;
        if (debounce > 0) {
            watch.TimerDebounce.SetInterval(debounce);
            watch.TimerDebounce.SetEnabled(true);
            settled = app.WaitUntil([&] { return watch.TimerDebounce.Tag == 1; }, watch.Cancel);
        }
        watch.TimerDebounce.SetEnabled(false);
        result = settled && atLevel();
        watch.ShowBlink(false);
    }
    ticks.SetEnabled(false);
    return result;
}

}  // namespace adapter
