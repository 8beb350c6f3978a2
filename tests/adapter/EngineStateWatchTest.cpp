#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "adapter/EngineStateWatch.h"
#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "tests/support/VirtualApp.h"

using platform::Millis;
using platform::TTimer;

// The wait on virtual time with a pin that is a function of time. A look
// costs `readCost` ms of the clock (a smart adapter's exchange) and may give
// no reading or find the port lost.
class EngineStateWatch : public ::testing::Test {
protected:
    using Result = adapter::WaitResult;
    Result Wait(adapter::Input input, bool awaitInactive, int timeoutMs) {
        start = loop->NowMs();
        adapter::InputWatch watch{[this] {
                                    const Millis t = loop->NowMs() - start;
                                    reads.push_back(t);
                                    loop->Sleep(readCost);
                                    const adapter::ReadStatus s = status(t);
                                    adapter::Inputs in;
                                    in.pin1 = in.pin2 = in.pin3 = active(t);
                                    return adapter::InputsReading{s, s == adapter::ReadStatus::Reading ? in : adapter::Inputs{}};
                                },
                                onDebounce,
                                offDebounce,
                                [this](bool on) { blinkLog.push_back(on); },
                                &cancel};
        const Result r = adapter::WaitForInput(*virtualApp.app, watch, input, awaitInactive, timeoutMs);
        elapsed = loop->NowMs() - start;
        return r;
    }
    void ExpectIdleAfterwards() { EXPECT_TRUE(blinkLog.empty() || !blinkLog.back()); }

    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    std::function<bool(Millis)> active = [](Millis) { return false; };
    std::function<adapter::ReadStatus(Millis)> status = [](Millis) { return adapter::ReadStatus::Reading; };
    Millis readCost = 0;
    int onDebounce = 1000, offDebounce = 1000;
    std::vector<Millis> reads;
    std::vector<bool> blinkLog;
    Millis start = 0, elapsed = 0;
    platform::Cancellation cancel;
};

TEST_F(EngineStateWatch, TimeoutLooksOncePerTickAndGivesUpAtTheLimit) {
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::TimedOut);  // the pin never becomes active
    ASSERT_EQ(reads.size(), 49u);
    EXPECT_EQ(reads.front(), 100);
    EXPECT_EQ(reads.back(), 4900);
    EXPECT_EQ(elapsed, 5000);
    EXPECT_TRUE(blinkLog.empty());
    ExpectIdleAfterwards();
}

// Time is the clock's, not a count of looks: a look that takes 30 ms (a slow
// adapter) or 150 ms still ends the wait at its time-out, and the looks it
// overran merge into one.
TEST_F(EngineStateWatch, SlowLooksKeepTheTimeOnTheClock) {
    const struct {
        Millis cost;
        std::vector<Millis> firstLooks;
    } cases[] = {{30, {100, 200, 300}}, {150, {100, 300, 500}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        reads.clear();
        readCost = c.cost;
        EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::TimedOut);
        EXPECT_EQ(std::vector<Millis>(reads.begin(), reads.begin() + 3), c.firstLooks);
        EXPECT_LT(reads.back(), 5000);
        EXPECT_GE(elapsed, 5000);
        EXPECT_LE(elapsed, 5000 + c.cost);
    }
    // A level seen by a slow look still gets its whole debounce.
    reads.clear();
    readCost = 30;
    active = [](Millis t) { return t >= 400; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Reached);
    EXPECT_EQ(reads, (std::vector<Millis>{100, 200, 300, 400, 430 + 1000}));
}

// No reading never counts as the awaited level (a silent smart adapter used to
// satisfy a wait for "inactive"), and a second without one ends the wait.
TEST_F(EngineStateWatch, NoReadingIsNeverTheLevelAndASilentSecondEndsTheWait) {
    readCost = 100;  // a query that gets no answer waits its 100 ms
    status = [](Millis) { return adapter::ReadStatus::NoReading; };
    EXPECT_EQ(Wait(adapter::Input::Two, true, 5000), Result::Silent);
    EXPECT_GE(elapsed, 1000);
    EXPECT_LE(elapsed, 1200);
    EXPECT_TRUE(blinkLog.empty());

    // Gaps shorter than a second are waited out.
    readCost = 0;
    status = [](Millis t) { return t % 500 == 0 ? adapter::ReadStatus::Reading : adapter::ReadStatus::NoReading; };
    active = [](Millis t) { return t >= 2000; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Reached);

    // The confirming reading may be late by up to a second, not longer.
    status = [](Millis t) { return t < 1000 || t >= 1600 ? adapter::ReadStatus::Reading : adapter::ReadStatus::NoReading; };
    active = [](Millis) { return true; };
    onDebounce = 900;
    reads.clear();
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Reached);
    EXPECT_EQ(reads.back(), 1600);
    status = [](Millis t) { return t < 1000 ? adapter::ReadStatus::Reading : adapter::ReadStatus::NoReading; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Silent);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, LostPortEndsTheWaitAtOnce) {
    status = [](Millis t) { return t >= 300 ? adapter::ReadStatus::Lost : adapter::ReadStatus::Reading; };
    EXPECT_EQ(Wait(adapter::Input::One, false, 5000), Result::Lost);
    EXPECT_EQ(elapsed, 300);
    active = [](Millis) { return true; };
    status = [](Millis t) { return t >= 500 ? adapter::ReadStatus::Lost : adapter::ReadStatus::Reading; };
    EXPECT_EQ(Wait(adapter::Input::One, false, 5000), Result::Lost) << "lost at the confirming look";
    EXPECT_EQ(elapsed, 1100);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, AlreadyAtLevelDecidesOneDebounceAfterTheFirstTick) {
    active = [](Millis) { return true; };
    EXPECT_EQ(Wait(adapter::Input::One, false, 5000), Result::Reached);
    EXPECT_EQ(reads, (std::vector<Millis>{100, 1100}));
    EXPECT_EQ(elapsed, 1100);
    EXPECT_EQ(blinkLog, (std::vector<bool>{true, false}));
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, LevelReachedOnlyAtTheTimeoutTickIsNotSeen) {
    active = [](Millis t) { return t >= 5000; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::TimedOut);
    EXPECT_EQ(reads.size(), 49u);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, DebounceValuesAreUsedTheRightWayRound) {
    onDebounce = 300;
    offDebounce = 700;
    active = [](Millis) { return false; };  // inactive = ignition on
    EXPECT_EQ(Wait(adapter::Input::Two, true, 5000), Result::Reached);
    EXPECT_EQ(elapsed, 100 + 700);
    reads.clear();
    active = [](Millis) { return true; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Reached);
    EXPECT_EQ(elapsed, 100 + 300);
    ExpectIdleAfterwards();
}

// A look at the level that the confirmation after the debounce disagrees
// with (one glitched reply, the key turned back) goes back to waiting: a
// later real level is still seen, and the time-out comes only when its time
// from the start ran out.
TEST_F(EngineStateWatch, AConfirmationThatDisagreesGoesBackToWaiting) {
    struct Case {
        const char* name;
        std::function<bool(Millis)> active;
        Result result;
        Millis elapsed;
        std::size_t blinks;  // debounces started
    };
    const Case cases[] = {
        {"one glitched look, then the real level", [](Millis t) { return t == 1000 || t >= 3000; }, Result::Reached,
         3000 + 1000, 2},
        {"one glitched look, never the level", [](Millis t) { return t == 1000; }, Result::TimedOut, 5000, 1},
        {"three glitched looks", [](Millis t) { return t == 500 || t == 2000 || t == 3500; }, Result::TimedOut, 5000,
         3},
        {"a last look whose debounce outlasts the time-out, confirmed", [](Millis t) { return t >= 4900; },
         Result::Reached, 4900 + 1000, 1},
        {"a last look whose debounce outlasts the time-out, not confirmed", [](Millis t) { return t == 4900; },
         Result::TimedOut, 4900 + 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reads.clear();
        blinkLog.clear();
        active = c.active;
        EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), c.result);
        EXPECT_EQ(elapsed, c.elapsed);
        EXPECT_EQ(static_cast<std::size_t>(std::count(blinkLog.begin(), blinkLog.end(), true)), c.blinks);
        ExpectIdleAfterwards();
    }
}

TEST_F(EngineStateWatch, TimeoutOfZeroOrLessReturnsAtOnce) {
    for (int timeout : {0, -100}) {
        EXPECT_EQ(Wait(adapter::Input::Two, false, timeout), Result::TimedOut);
        EXPECT_TRUE(reads.empty());
        EXPECT_EQ(elapsed, 0);
        ExpectIdleAfterwards();
    }
}

TEST_F(EngineStateWatch, ZeroDebounceReadsAgainAtOnce) {
    onDebounce = 0;
    active = [](Millis) { return true; };
    EXPECT_EQ(Wait(adapter::Input::Two, false, 5000), Result::Reached);
    EXPECT_EQ(reads, (std::vector<Millis>{100, 100}));
    offDebounce = -100;
    reads.clear();
    active = [](Millis) { return false; };
    EXPECT_EQ(Wait(adapter::Input::Two, true, 5000), Result::Reached);
    EXPECT_EQ(reads.size(), 2u);
    ExpectIdleAfterwards();
}

// A long wait ends within one tick of its window cancelling it or of the
// program ending, in the outer wait and in the debounce alike.
struct StopCase {
    const char* what;
    bool pinActive;  // true: the stop lands inside a 600 s debounce
    bool viaTerminate;
};
class EngineStateWatchStop : public EngineStateWatch, public ::testing::WithParamInterface<StopCase> {};

TEST_P(EngineStateWatchStop, EndsTheWaitWithinOneTick) {
    const StopCase c = GetParam();
    onDebounce = 600000;
    active = [&](Millis) { return c.pinActive; };
    TTimer stopper{250};
    stopper.OnTimer = [&](TTimer& t) {
        t.SetEnabled(false);
        if (c.viaTerminate)
            platform::Application->Terminate();
        else
            cancel.Cancel();
    };
    stopper.SetEnabled(true);
    EXPECT_EQ(Wait(adapter::Input::Two, false, 600000), Result::Cancelled);
    EXPECT_LE(elapsed, 250 + 100);
    ExpectIdleAfterwards();
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineStateWatchStop,
                         ::testing::Values(StopCase{"CancelWhileLooking", false, false},
                                           StopCase{"ProgramEndWhileLooking", false, true},
                                           StopCase{"CancelDuringDebounce", true, false},
                                           StopCase{"ProgramEndDuringDebounce", true, true}),
                         [](const auto& p) { return std::string(p.param.what); });
