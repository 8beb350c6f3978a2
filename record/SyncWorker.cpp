/*
 * Runs a sync function over and over on one thread and hands its newest result to other threads.
 * The loop sleeps on a condition variable until the delay runs out or a flag is set, then calls
 * the function without holding the lock. One mutex guards both flags, the latest result and the
 * pass count.
 */
#include "record/SyncWorker.h"

#include <algorithm>

namespace record {

std::chrono::milliseconds NextSyncDelay(bool reached, int failuresInARow) {
    using namespace std::chrono_literals;
    if (reached) return 60s;
    // 5 s, 10 s, 20 s … at most 5 minutes.
    const int doublings = std::clamp(failuresInARow - 1, 0, 6);
    // Three failures give 5 s * 4 = 20 s; from the seventh on, 5 s * 64 = 320 s is cut to 300 s.
    return std::min<std::chrono::milliseconds>(5s * (1 << doublings), 300s);
}

SyncWorker::SyncWorker(std::function<SyncResult(const std::string&)> pass)
    : pass_(std::move(pass)), thread_([this] { Run(); }) {}

SyncWorker::~SyncWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SyncWorker::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

std::optional<SyncResult> SyncWorker::Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

int SyncWorker::Passes() const {
    std::lock_guard lock(mutex_);
    return passes_;
}

void SyncWorker::Run() {
    std::string storeUid;
    int failures = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto delay = NextSyncDelay(failures == 0, failures);
        wake_.wait_for(lock, delay, [this] { return woken_ || stopping_; });
        if (stopping_) break;
        // Cleared before the pass, so a Wake() that comes during it starts another pass straight
        // away.
        woken_ = false;
        lock.unlock();
        SyncResult result = pass_(storeUid);  // the slow part, unlocked
        lock.lock();
        if (result.reached) {
            storeUid = result.storeUid;
            failures = 0;
        } else {
            ++failures;
        }
        latest_ = std::move(result);
        ++passes_;
    }
}

}  // namespace record
