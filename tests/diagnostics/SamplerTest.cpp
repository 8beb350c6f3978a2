// The readers' tick on absolute deadlines, on virtual time.
#include "diagnostics/Sampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/TTimer.h"
#include "tests/support/VirtualApp.h"

namespace {

using platform::Millis;

struct Tick {
    Millis at;
    int periods;
    bool operator==(const Tick&) const = default;
};

class SamplerTest : public ::testing::Test {
protected:
    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    std::vector<Tick> ticks;
    Millis cost = 0;  // what each tick's work takes (a slow adapter)
    diagnostics::Sampler sampler{[this](int periods) {
        ticks.push_back({loop->NowMs(), periods});
        loop->Sleep(cost);
    }};
    int Periods() const {
        int n = 0;
        for (const auto& t : ticks) n += t.periods;
        return n;
    }
};

TEST_F(SamplerTest, OnTimeTicksComeEveryPeriod) {
    sampler.Start();
    loop->AdvanceBy(200);
    EXPECT_EQ(ticks, (std::vector<Tick>{{50, 1}, {100, 1}, {150, 1}, {200, 1}}));
}

// However long each tick's work takes, below a period or above it, the
// periods counted are the time that passed, and deadlines do not drift.
TEST_F(SamplerTest, SlowWorkNeitherStretchesNorLosesPeriods) {
    for (const Millis c : {16, 30, 45, 80, 130}) {
        SCOPED_TRACE(c);
        ticks.clear();
        cost = c;
        const Millis start = loop->NowMs();
        sampler.Start();
        loop->AdvanceBy(10000);
        sampler.Stop();
        const Millis last = ticks.back().at;
        EXPECT_EQ(Periods(), (last - start) / 50);
        EXPECT_GE(static_cast<int>(ticks.size()), c < 50 ? 199 : 10000 / (c + 1));
    }
}

// A machine that stalls past k deadlines: the late tick counts those k periods.
TEST_F(SamplerTest, ATickThatComesLateCountsWhatItMissed) {
    for (int late = 1; late <= 4; ++late) {
        SCOPED_TRACE(late);
        ticks.clear();
        const Millis start = loop->NowMs();
        sampler.Start();
        platform::TTimer stall(120);
        stall.OnTimer = [&](platform::TTimer& t) {
            t.SetEnabled(false);
            loop->Sleep(late * 50);
        };
        stall.SetEnabled(true);
        loop->AdvanceBy(500);
        sampler.Stop();
        ASSERT_GE(ticks.size(), 3u);
        EXPECT_EQ(ticks[2].periods, late);
        EXPECT_EQ(ticks[2].at, start + 120 + late * 50);
        EXPECT_EQ(Periods(), 10);
    }
}

TEST_F(SamplerTest, StopInsideATickEndsIt) {
    diagnostics::Sampler once{[&](int) {
        ticks.push_back({loop->NowMs(), 1});
        once.Stop();
    }};
    once.Start();
    loop->AdvanceBy(500);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(once.Running());
}

}  // namespace
