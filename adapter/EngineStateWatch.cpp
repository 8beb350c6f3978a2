#include "adapter/EngineStateWatch.h"

#include <algorithm>

#include "platform/app/Application.h"

namespace adapter {

namespace {
constexpr platform::Millis kLookMs = 100;
}

WaitResult WAIT_PIN_STATE(const PinWatch& watch, int Pin, bool AwaitInactive, int TimeoutMs) {
    auto& app = *platform::Application;
    if (TimeoutMs <= 0) return WaitResult::TimedOut;
    const auto atLevel = [&](const InputsReading& r) { return !r.inputs.Pin(Pin) == AwaitInactive; };
    const platform::Millis start = app.NowMs();
    const platform::Millis end = start + TimeoutMs;
    platform::Millis lastReading = start;
    platform::Millis look = start + kLookMs;

    while (look < end) {
        if (!app.WaitTill(look, watch.Cancel)) return WaitResult::Cancelled;
        const InputsReading r = watch.Read();
        if (r.status == ReadStatus::Lost) return WaitResult::Lost;
        const platform::Millis now = app.NowMs();
        if (r.status == ReadStatus::NoReading) {
            if (now - lastReading >= kSilenceMs) return WaitResult::Silent;
        } else {
            lastReading = now;
            if (atLevel(r)) {
                // The first look at the level decides: debounce, then look once more.
                if (watch.ShowBlink) watch.ShowBlink(true);
                const int debounce = AwaitInactive ? watch.EngineOffDebounce : watch.EngineOnDebounce;
                WaitResult result = WaitResult::TimedOut;
                if (debounce <= 0 || app.WaitTill(now + debounce, watch.Cancel)) {
                    // The confirming reading; a silent adapter gets its second to answer.
                    const platform::Millis confirmFrom = app.NowMs();
                    for (platform::Millis attempt = confirmFrom;; attempt += kLookMs) {
                        // At most one exchange per 100 ms, however fast "no answer" comes.
                        if (!app.WaitTill(attempt, watch.Cancel)) {
                            result = WaitResult::Cancelled;
                            break;
                        }
                        const InputsReading again = watch.Read();
                        if (again.status == ReadStatus::Lost) {
                            result = WaitResult::Lost;
                            break;
                        }
                        if (again.status == ReadStatus::Reading) {
                            result = atLevel(again) ? WaitResult::Reached : WaitResult::TimedOut;
                            break;
                        }
                        if (app.NowMs() - confirmFrom >= kSilenceMs) {
                            result = WaitResult::Silent;
                            break;
                        }
                        attempt = std::max(attempt, app.NowMs() - kLookMs);
                    }
                } else {
                    result = WaitResult::Cancelled;
                }
                if (watch.ShowBlink) watch.ShowBlink(false);
                return result;
            }
        }
        // The next look on the 100 ms grid after now: looks overrun by a slow read merge.
        look = start + kLookMs * ((now - start) / kLookMs + 1);
    }
    if (!app.WaitTill(end, watch.Cancel)) return WaitResult::Cancelled;
    return WaitResult::TimedOut;
}

}  // namespace adapter
