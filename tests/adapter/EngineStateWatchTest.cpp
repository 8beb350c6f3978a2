#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adapter/EngineStateWatch.h"
#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "tests/support/VirtualApp.h"

using platform::Millis;
using platform::TTimer;

// The wait on virtual time with a pin that is a function of time.
class EngineStateWatch : public ::testing::Test {
protected:
    EngineStateWatch() {
        ignition.OnTimer = [](TTimer& t) { t.Tag += 100; };
        debounce.OnTimer = [](TTimer& t) {
            t.SetEnabled(false);
            t.Tag = 1;
        };
    }
    bool Wait(int pin, bool awaitInactive, int timeoutMs) {
        start = loop->NowMs();
        adapter::PinWatch watch{ignition,
                                debounce,
                                [this](int p) {
                                    reads.push_back(loop->NowMs() - start);
                                    readPins.push_back(p);
                                    return active(loop->NowMs() - start);
                                },
                                [this] { return onDebounce; },
                                [this] { return offDebounce; },
                                [this](bool on) { blinkLog.push_back(on); },
                                &cancel};
        const bool ok = adapter::WAIT_PIN_STATE(watch, pin, awaitInactive, timeoutMs);
        elapsed = loop->NowMs() - start;
        return ok;
    }
    void ExpectIdleAfterwards() {
        EXPECT_FALSE(ignition.Enabled());
        EXPECT_FALSE(debounce.Enabled());
        EXPECT_TRUE(blinkLog.empty() || !blinkLog.back());
    }

    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    TTimer ignition{100}, debounce{100};
    std::function<bool(Millis)> active = [](Millis) { return false; };
    int onDebounce = 1000, offDebounce = 1000;
    std::vector<Millis> reads;
    std::vector<int> readPins;
    std::vector<bool> blinkLog;
    Millis start = 0, elapsed = 0;
    platform::Cancellation cancel;
};

TEST_F(EngineStateWatch, TimeoutLooksOncePerTickAndGivesUpAtTheLimit) {
    EXPECT_FALSE(Wait(2, false, 5000));  // the pin never becomes active
    ASSERT_EQ(reads.size(), 49u);
    EXPECT_EQ(reads.front(), 100);
    EXPECT_EQ(reads.back(), 4900);
    EXPECT_EQ(elapsed, 5000);
    EXPECT_TRUE(blinkLog.empty());
    EXPECT_EQ(readPins.front(), 2);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, AlreadyAtLevelDecidesOneDebounceAfterTheFirstTick) {
    active = [](Millis) { return true; };
    EXPECT_TRUE(Wait(1, false, 5000));
    EXPECT_EQ(reads, (std::vector<Millis>{100, 1100}));
    EXPECT_EQ(elapsed, 1100);
    EXPECT_EQ(blinkLog, (std::vector<bool>{true, false}));
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, LevelReachedOnlyAtTheTimeoutTickIsNotSeen) {
    active = [](Millis t) { return t >= 5000; };
    EXPECT_FALSE(Wait(2, false, 5000));
    EXPECT_EQ(reads.size(), 49u);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, DebounceValuesAreUsedTheRightWayRound) {
    onDebounce = 300;
    offDebounce = 700;
    active = [](Millis) { return false; };  // inactive = ignition on
    EXPECT_TRUE(Wait(2, true, 5000));
    EXPECT_EQ(elapsed, 100 + 700);
    reads.clear();
    active = [](Millis) { return true; };
    EXPECT_TRUE(Wait(2, false, 5000));
    EXPECT_EQ(elapsed, 100 + 300);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, LevelLostDuringTheDebounceFailsAtOnce) {
    active = [](Millis t) { return t >= 1000 && t < 1500; };
    EXPECT_FALSE(Wait(2, false, 5000));
    EXPECT_EQ(reads.back(), 2000);  // looked again only when the debounce was over
    EXPECT_EQ(elapsed, 2000);
    ExpectIdleAfterwards();
}

TEST_F(EngineStateWatch, TimeoutOfZeroOrLessReturnsAtOnce) {
    for (int timeout : {0, -100}) {
        EXPECT_FALSE(Wait(2, false, timeout));
        EXPECT_TRUE(reads.empty());
        EXPECT_EQ(elapsed, 0);
        ExpectIdleAfterwards();
    }
}

TEST_F(EngineStateWatch, ZeroDebounceReadsAgainAtOnce) {
    onDebounce = 0;
    active = [](Millis) { return true; };
    EXPECT_TRUE(Wait(2, false, 5000));
    EXPECT_EQ(reads, (std::vector<Millis>{100, 100}));
    offDebounce = -100;
    reads.clear();
    active = [](Millis) { return false; };
    EXPECT_TRUE(Wait(2, true, 5000));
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
    EXPECT_FALSE(Wait(2, false, 600000));
    EXPECT_LE(elapsed, 250 + 100);
    ExpectIdleAfterwards();
}

INSTANTIATE_TEST_SUITE_P(Stops, EngineStateWatchStop,
                         ::testing::Values(StopCase{"CancelWhileLooking", false, false},
                                           StopCase{"ProgramEndWhileLooking", false, true},
                                           StopCase{"CancelDuringDebounce", true, false},
                                           StopCase{"ProgramEndDuringDebounce", true, true}),
                         [](const auto& p) { return std::string(p.param.what); });
