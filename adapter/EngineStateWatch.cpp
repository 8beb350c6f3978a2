#include "adapter/EngineStateWatch.h"

#include <algorithm>
#include <optional>

#include "platform/app/Application.h"

namespace adapter {

namespace {
constexpr platform::Millis kLookMs = 100;
}

namespace {

// The confirming reading after a debounce: at most one exchange per look
// interval however fast "no answer" comes; a silent adapter gets its second.
std::optional<WaitResult> Confirm(platform::TApplication& app, const InputWatch& watch,
                                  const std::function<bool(const InputsReading&)>& atLevel) {
    const platform::Millis from = app.NowMs();
    for (platform::Millis attempt = from;; attempt += kLookMs) {
        if (!app.WaitTill(attempt, watch.Cancel)) return WaitResult::Cancelled;
        const InputsReading again = watch.Read();
        if (again.status == ReadStatus::Lost) return WaitResult::Lost;
        if (again.status == ReadStatus::Reading) {
            if (atLevel(again)) return WaitResult::Reached;
            return std::nullopt;
        }
        if (app.NowMs() - from >= kSilenceMs) return WaitResult::Silent;
        attempt = std::max(attempt, app.NowMs() - kLookMs);
    }
}

}  // namespace

WaitResult WaitForInput(platform::TApplication& app, const InputWatch& watch, Input input, bool awaitInactive,
                        int timeoutMs) {
    if (timeoutMs <= 0) return WaitResult::TimedOut;
    const auto atLevel = [&](const InputsReading& r) { return !r.inputs.Active(input) == awaitInactive; };
    const platform::Millis start = app.NowMs();
    const platform::Millis end = start + timeoutMs;
    platform::Millis lastReading = start;
    platform::Millis look = start + kLookMs;

    while (look < end) {
        if (!app.WaitTill(look, watch.Cancel)) return WaitResult::Cancelled;
        const InputsReading r = watch.Read();
        if (r.status == ReadStatus::Lost) return WaitResult::Lost;
        platform::Millis now = app.NowMs();
        if (r.status == ReadStatus::NoReading) {
            if (now - lastReading >= kSilenceMs) return WaitResult::Silent;
        } else {
            lastReading = now;
            if (atLevel(r)) {
                // At the level: debounce, then look once more. A look that
                // disagrees (a glitch, a key turned back) goes back to waiting;
                // the time-out still counts from the start.
                if (watch.ShowBlink) watch.ShowBlink(true);
                const int debounce = awaitInactive ? watch.EngineOffDebounce : watch.EngineOnDebounce;
                std::optional<WaitResult> result;
                if (debounce > 0 && !app.WaitTill(now + debounce, watch.Cancel))
                    result = WaitResult::Cancelled;
                else
                    result = Confirm(app, watch, atLevel);
                if (watch.ShowBlink) watch.ShowBlink(false);
                if (result) return *result;
                now = app.NowMs();
                lastReading = now;
            }
        }
        // The next look on the 100 ms grid after now: looks overrun by a slow read merge.
        look = start + kLookMs * ((now - start) / kLookMs + 1);
    }
    if (!app.WaitTill(end, watch.Cancel)) return WaitResult::Cancelled;
    return WaitResult::TimedOut;
}

}  // namespace adapter
