// The shared history's sender thread: when it tries, what it hands on, and
// that it stops when asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "record/RecordTypes.h"
#include "record/SyncWorker.h"

using namespace std::chrono_literals;
using record::NextSyncDelay;
using record::SyncResult;
using record::SyncWorker;

namespace {

// Waits (briefly, on the clock) until `done` holds.
template <class F>
bool Within(std::chrono::milliseconds limit, F done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(SyncWorker, BacksOffAfterFailuresUpToFiveMinutes) {
    const struct {
        bool reached;
        int failures;
        std::chrono::milliseconds delay;
    } cases[] = {{true, 0, 60s},   {false, 1, 5s},   {false, 2, 10s},  {false, 3, 20s},
                 {false, 6, 160s}, {false, 7, 300s}, {false, 50, 300s}};
    for (const auto& c : cases) EXPECT_EQ(NextSyncDelay(c.reached, c.failures), c.delay) << c.failures;
}

// A pass at once, another on each wake; the store's id seen last is handed
// to the next pass, also after a failure; the latest result is there to show.
TEST(SyncWorker, PassesAtOnceAndOnEachWakeHandingOnTheStoresId) {
    std::mutex seenMutex;
    std::vector<std::string> seen;
    std::atomic<int> calls{0};
    SyncWorker worker([&](const std::string& last) {
        {
            std::lock_guard lock(seenMutex);
            seen.push_back(last);
        }
        SyncResult r;
        r.reached = calls++ != 1;  // the second pass finds the server away
        r.storeUid = r.reached ? "store-a" : "";
        r.waiting = r.reached ? 0 : 3;
        r.problem = r.reached ? "" : "server unreachable: refused";
        return r;
    });
    ASSERT_TRUE(Within(2s, [&] { return worker.Passes() == 1; }));
    EXPECT_TRUE(worker.Latest()->reached);
    worker.Wake();
    ASSERT_TRUE(Within(2s, [&] { return worker.Passes() == 2; }));
    EXPECT_FALSE(worker.Latest()->reached);
    EXPECT_EQ(worker.Latest()->waiting, 3u);
    worker.Wake();
    ASSERT_TRUE(Within(2s, [&] { return worker.Passes() == 3; }));
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "store-a", "store-a"}));
}

// Ending the program does not wait for the next pass's time.
TEST(SyncWorker, StopsPromptlyWhileWaiting) {
    auto worker = std::make_unique<SyncWorker>([](const std::string&) { return SyncResult{}; });
    ASSERT_TRUE(Within(2s, [&] { return worker->Passes() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

}  // namespace

// The recorder and the sender make ids on their own threads at once: a
// shared generator raced and could hand two entries one id.
TEST(SyncWorker, IdsMadeOnSeveralThreadsAtOnceAreAllDistinct) {
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) made[static_cast<std::size_t>(t)].push_back(record::NewUid());
        });
    for (auto& t : threads) t.join();
    std::set<std::string> all;
    for (const auto& ids : made) all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), std::size_t{kThreads * kEach});
}
