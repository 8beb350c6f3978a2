#include "platform/app/VirtualLoop.h"

#include <algorithm>

#include "platform/app/TTimer.h"

namespace platform {

void VirtualLoop::Arm(TTimer& timer, Millis intervalMs) { armed_[&timer] = Due{now_ + intervalMs, seq_++, intervalMs}; }

void VirtualLoop::Disarm(TTimer& timer) { armed_.erase(&timer); }

void VirtualLoop::Post(std::function<void()> call) {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(call));
}

bool VirtualLoop::RunPosted() {
    // Calls posted while running wait for the next dispatch, like a real loop;
    // the ones already queued stay queued while one runs, so a nested loop
    // inside it (a modal window) takes them.
    std::size_t pending = 0;
    {
        const std::lock_guard lock(postedMutex_);
        pending = posted_.size();
    }
    bool ran = false;
    for (; pending > 0; --pending) {
        std::function<void()> call;
        {
            const std::lock_guard lock(postedMutex_);
            if (posted_.empty()) break;
            call = std::move(posted_.front());
            posted_.pop_front();
        }
        call();
        ran = true;
    }
    return ran;
}

void VirtualLoop::Pump() {
    if (!PumpToolkit) return;
    for (int i = 0; i < 1000 && PumpToolkit(); ++i) {}
}

// Fires the earliest timer due at or before `limit`; false when there is none.
bool VirtualLoop::FireNextDue(Millis limit) {
    const TTimer* next = nullptr;
    Due best{};
    for (const auto& [timer, due] : armed_) {
        if (due.at > limit) continue;
        if (!next || due.at < best.at || (due.at == best.at && due.seq < best.seq)) {
            next = timer;
            best = due;
        }
    }
    if (!next) return false;
    if (best.at > now_) now_ = best.at;
    // Rescheduled before the handler runs, so the handler may disable or restart it.
    armed_[next] = Due{now_ + best.interval, seq_++, best.interval};
    const_cast<TTimer*>(next)->Fire();
    return true;
}

void VirtualLoop::ProcessMessages() {
    Pump();
    RunPosted();
    // Each timer that is due fires once, as a real loop would after a stall.
    std::map<const TTimer*, bool> fired;
    for (;;) {
        const TTimer* candidate = nullptr;
        Due best{};
        for (const auto& [timer, due] : armed_) {
            if (due.at > now_ || fired.count(timer)) continue;
            if (!candidate || due.at < best.at || (due.at == best.at && due.seq < best.seq)) {
                candidate = timer;
                best = due;
            }
        }
        if (!candidate) break;
        fired[candidate] = true;
        armed_[candidate] = Due{now_ + best.interval, seq_++, best.interval};
        const_cast<TTimer*>(candidate)->Fire();
    }
    Pump();
}

void VirtualLoop::HandleMessage() {
    Pump();
    if (RunPosted()) return;
    if (armed_.empty()) throw NoTimerArmed();
    FireNextDue(INT64_MAX);
    Pump();
}

void VirtualLoop::Sleep(Millis ms) {
    if (ms > 0) now_ += ms;
}

void VirtualLoop::AdvanceBy(Millis ms) {
    const Millis end = now_ + ms;
    while (FireNextDue(end)) {}
    // A handler's own waits may have run past the end: time never goes back.
    now_ = std::max(now_, end);
    RunPosted();
    Pump();
}

}  // namespace platform
