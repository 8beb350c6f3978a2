#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "record/SharedSync.h"

namespace record {

// How long to wait before the next pass: soon after a success (what a
// refresh or another bench needs), then longer after each failure in a row,
// up to a few minutes, so an unreachable server is not hammered.
std::chrono::milliseconds NextSyncDelay(bool reached, int failuresInARow);

// Sends a bench's history to the shared store on a thread of its own, never
// on the window's: a pass right away, then one after each Wake() (a result
// was kept) and one whenever the delay has passed. The latest pass's result
// is kept for the window to show; the window's thread only reads it.
class SyncWorker {
public:
    // `pass` runs one sync pass (SyncOnce) given the store's id as last seen.
    explicit SyncWorker(std::function<SyncResult(const std::string& lastStoreUid)> pass);
    // Stops after the pass under way, if any.
    ~SyncWorker();
    SyncWorker(const SyncWorker&) = delete;
    SyncWorker& operator=(const SyncWorker&) = delete;

    void Wake();
    // The latest pass's result; nullopt before the first has ended.
    std::optional<SyncResult> Latest() const;
    // How many passes have ended.
    int Passes() const;

private:
    void Run();

    std::function<SyncResult(const std::string&)> pass_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = true;  // the first pass runs at once
    bool stopping_ = false;
    std::optional<SyncResult> latest_;
    int passes_ = 0;
    std::thread thread_;  // last: it starts once everything above is there
};

}  // namespace record
