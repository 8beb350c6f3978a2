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

const TTimer* VirtualLoop::NextDue(Millis limit, const std::map<const TTimer*, bool>* skip) const {
    const TTimer* next = nullptr;
    const Due* best = nullptr;
    for (const auto& [timer, due] : armed_) {
        if (due.dispatching || due.at > limit || (skip && skip->count(timer))) continue;
        if (!best || due.at < best->at || (due.at == best->at && due.seq < best->seq)) {
            next = timer;
            best = &due;
        }
    }
    return next;
}

void VirtualLoop::Fire(const TTimer* timer) {
    Due& due = armed_.at(timer);
    if (due.at > now_) now_ = due.at;
    due.dispatching = true;
    const unsigned long long arming = due.seq;
    const_cast<TTimer*>(timer)->Fire();
    // Still the same arming (the handler neither stopped nor restarted it):
    // the next interval runs from now, the end of the handler.
    auto it = armed_.find(timer);
    if (it != armed_.end() && it->second.seq == arming) it->second = Due{now_ + it->second.interval, seq_++, it->second.interval};
}

// Fires the earliest timer due at or before `limit`; false when there is none.
bool VirtualLoop::FireNextDue(Millis limit) {
    const TTimer* next = NextDue(limit);
    if (!next) return false;
    Fire(next);
    return true;
}

void VirtualLoop::ProcessMessages() {
    Pump();
    RunPosted();
    // Each timer that is due fires once, as a real loop would after a stall.
    std::map<const TTimer*, bool> fired;
    while (const TTimer* candidate = NextDue(now_, &fired)) {
        fired[candidate] = true;
        Fire(candidate);
    }
    Pump();
}

void VirtualLoop::HandleMessage() {
    Pump();
    if (RunPosted()) return;
    if (!FireNextDue(INT64_MAX)) throw NoTimerArmed();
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
