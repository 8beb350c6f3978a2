#include "adapter/EngineStateWatch.h"

#include "platform/app/Application.h"

namespace adapter {

namespace {
constexpr long kDebounceStarted = 999999;  // ends the outer loop after this pass
}

bool WAIT_PIN_STATE(PinWatch& watch, int Pin, bool AwaitInactive, int TimeoutMs) {
    auto& app = *platform::Application;
    auto atLevel = [&] { return !watch.ReadPin(Pin) == AwaitInactive; };

    watch.TimerIgnition.Tag = 0;
    long lastSeen = 0;
    watch.TimerIgnition.SetEnabled(true);
    bool result = false;

    while (watch.TimerIgnition.Tag < TimeoutMs) {
        if (watch.TimerIgnition.Tag != lastSeen) {
            lastSeen = watch.TimerIgnition.Tag;
            if (atLevel()) {
                watch.ShowBlink(true);
                watch.TimerIgnition.SetEnabled(false);
                watch.TimerIgnition.Tag = kDebounceStarted;
                const int debounce = AwaitInactive ? watch.EngineOffDebounce() : watch.EngineOnDebounce();
                watch.TimerDebounce.Tag = 0;
                if (debounce > 0) {
                    watch.TimerDebounce.SetInterval(debounce);
                    watch.TimerDebounce.SetEnabled(true);
                    while (watch.TimerDebounce.Tag != 1) app.HandleMessage();
                }
                watch.TimerDebounce.SetEnabled(false);
                result = atLevel();
                watch.ShowBlink(false);
            }
        }
        // Sleep until the next tick while the wait goes on; otherwise only
        // let pending events through.
        if (watch.TimerIgnition.Tag < TimeoutMs)
            app.HandleMessage();
        else
            app.ProcessMessages();
    }
    watch.TimerIgnition.SetEnabled(false);
    return result;
}

}  // namespace adapter
