#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/app/TTimer.h"
#include "platform/app/VirtualLoop.h"
#include "tests/support/VirtualApp.h"

using platform::Millis;
using platform::TTimer;

class VirtualTime : public ::testing::Test {
protected:
    VirtualApp virtualApp;
    platform::VirtualLoop* vloop = virtualApp.loop;
};

TEST_F(VirtualTime, TimersOfDifferentIntervalsFireInOrderAndCount) {
    TTimer fast(50), slow(120);
    std::vector<std::pair<Millis, std::string>> fired;
    fast.OnTimer = [&](TTimer&) { fired.emplace_back(vloop->NowMs(), "fast"); };
    slow.OnTimer = [&](TTimer&) { fired.emplace_back(vloop->NowMs(), "slow"); };
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    vloop->AdvanceBy(250);
    const std::vector<std::pair<Millis, std::string>> expected = {
        {50, "fast"}, {100, "fast"}, {120, "slow"}, {150, "fast"}, {200, "fast"}, {240, "slow"}, {250, "fast"}};
    EXPECT_EQ(fired, expected);
}

TEST_F(VirtualTime, EnablingRestartsTheInterval) {
    TTimer t(100);
    int ticks = 0;
    t.OnTimer = [&](TTimer&) { ++ticks; };
    t.SetEnabled(true);
    vloop->AdvanceBy(90);
    t.SetEnabled(true);  // restart: the next tick is 100 ms from now
    vloop->AdvanceBy(90);
    EXPECT_EQ(ticks, 0);
    vloop->AdvanceBy(10);
    EXPECT_EQ(ticks, 1);
}

TEST_F(VirtualTime, DisabledOrZeroIntervalTimerNeverTicks) {
    TTimer zero(0), off(100);
    int ticks = 0;
    zero.OnTimer = off.OnTimer = [&](TTimer&) { ++ticks; };
    zero.SetEnabled(true);
    off.SetEnabled(true);
    off.SetEnabled(false);
    vloop->AdvanceBy(1000);
    EXPECT_EQ(ticks, 0);
}

TEST_F(VirtualTime, HandlerMayStopItsOwnTimer) {
    TTimer oneShot(100);
    int ticks = 0;
    oneShot.OnTimer = [&](TTimer& t) {
        t.SetEnabled(false);
        t.Tag = 1;
        ++ticks;
    };
    oneShot.SetEnabled(true);
    vloop->AdvanceBy(1000);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(oneShot.Tag, 1);
}

TEST_F(VirtualTime, FiveSecondWaitOnTagRunsInstantly) {
    TTimer counter(100);
    counter.OnTimer = [](TTimer& t) { t.Tag += 100; };
    counter.SetEnabled(true);
    const auto start = std::chrono::steady_clock::now();
    int dispatches = 0;
    while (counter.Tag < 5000) {
        platform::Application->HandleMessage();
        ++dispatches;
    }
    const auto real = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(vloop->NowMs(), 5000);
    EXPECT_EQ(dispatches, 50);
    EXPECT_LT(real, std::chrono::seconds(1));
}

// As a GLib timeout does: a repeating timer whose handler takes 60 ms next
// fires one interval after the handler ended, and never inside its own
// handler, even when that handler waits for events past its next time.
TEST_F(VirtualTime, ASlowHandlerStretchesItsTimerAsTheRealLoopDoes) {
    TTimer t(50);
    std::vector<Millis> fired;
    int depth = 0, deepest = 0;
    t.OnTimer = [&](TTimer&) {
        fired.push_back(vloop->NowMs());
        deepest = std::max(deepest, ++depth);
        platform::Application->WaitTill(vloop->NowMs() + 60);  // dispatches while it waits
        --depth;
    };
    t.SetEnabled(true);
    vloop->AdvanceBy(300);
    EXPECT_EQ(fired, (std::vector<Millis>{50, 160, 270}));
    EXPECT_EQ(deepest, 1);
}

// WaitTill ends at its time, or at once when cancelled or the program ends.
TEST_F(VirtualTime, WaitTillEndsAtItsTimeOrWhenStopped) {
    EXPECT_TRUE(platform::Application->WaitTill(1234));
    EXPECT_EQ(vloop->NowMs(), 1234);
    EXPECT_TRUE(platform::Application->WaitTill(1000)) << "a time already passed";
    platform::Cancellation cancel;
    TTimer canceller(100);
    canceller.OnTimer = [&](TTimer& c) {
        c.SetEnabled(false);
        cancel.Cancel();
    };
    canceller.SetEnabled(true);
    EXPECT_FALSE(platform::Application->WaitTill(vloop->NowMs() + 600000, &cancel));
    EXPECT_EQ(vloop->NowMs(), 1334);
}

TEST_F(VirtualTime, WaitWithNothingArmedFailsInsteadOfHanging) {
    EXPECT_THROW(platform::Application->HandleMessage(), platform::NoTimerArmed);
}

TEST_F(VirtualTime, SleepMovesTimeAndDueTimersFireOnceOnTheNextDispatch) {
    TTimer t(100);
    int ticks = 0;
    t.OnTimer = [&](TTimer&) { ++ticks; };
    t.SetEnabled(true);
    platform::Application->Sleep(350);
    EXPECT_EQ(ticks, 0);
    platform::Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);  // a stalled loop catches up with one tick, not three
    EXPECT_EQ(vloop->NowMs(), 350);
}

TEST_F(VirtualTime, PostedCallsRunBeforeTimersAndANestedLoopReturns) {
    // A modal loop: wait until a flag set by a posted call, while a timer runs.
    TTimer t(10);
    int ticks = 0;
    t.OnTimer = [&](TTimer&) { ++ticks; };
    t.SetEnabled(true);
    bool closed = false;
    platform::Application->Loop().Post([&] { closed = true; });
    while (!closed) platform::Application->HandleMessage();
    EXPECT_EQ(ticks, 0);
}

// A handler that throws must not unwind through GLib's C frames: the fault is
// shown once and the loop goes on dispatching.
TEST(GLibLoopFaults, ThrowingTimerAndPostedCallAreShownAndTheLoopGoesOn) {
    auto desktop = std::make_unique<RecordingDesktop>();
    RecordingDesktop* shown = desktop.get();
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::move(desktop));
    TTimer timer{1};
    timer.OnTimer = [](TTimer& t) {
        t.SetEnabled(false);
        throw std::runtime_error("timer boom");
    };
    timer.SetEnabled(true);
    bool afterwards = false;
    app.Loop().Post([] { throw std::runtime_error("posted boom"); });
    app.Loop().Post([&] { afterwards = true; });
    EXPECT_TRUE(app.WaitUntil([&] { return shown->messages.size() == 2 && afterwards; }));
    ASSERT_EQ(shown->messages.size(), 2u);
    const std::string both = shown->messages[0] + shown->messages[1];
    EXPECT_NE(both.find("posted boom"), std::string::npos);
    EXPECT_NE(both.find("timer boom"), std::string::npos);
}

// A handler that waits on its own (a hold inside a timer tick) may carry the
// clock past the end of an AdvanceBy; the clock must not jump back after it.
TEST_F(VirtualTime, AdvanceNeverSetsTheClockBack) {
    TTimer outer{100};
    outer.OnTimer = [&](TTimer& t) {
        t.SetEnabled(false);
        vloop->Sleep(500);  // a wait inside the handler
    };
    outer.SetEnabled(true);
    vloop->AdvanceBy(200);
    EXPECT_EQ(vloop->NowMs(), 600);
}
