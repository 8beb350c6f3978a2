// The throttle sensor check, headless on virtual time, against the virtual
// motorcycle's throttle switch.
#include "diagnostics/TpsSession.h"

#include "diagnostics/SignalTrace.h"

#include "tests/diagnostics/SessionFixture.h"

namespace {

using diagnostics::Outcome;
using diagnostics::Procedure;
using diagnostics::TpsSession;
using simulator::AdapterType;
using simulator::Connector;
using namespace sessiontest;

class Tps : public SessionTest<TpsSession>, public ::testing::WithParamInterface<AdapterType> {
protected:
    Tps() {
        // The window sets its switch off; its change reaches the session 50 ms later.
        view.onSwitchOff = [this] { PostSwitchOff(); };
    }
    void PostSwitchOff() {
        off_ = std::make_unique<platform::TTimer>(50);
        off_->OnTimer = [this](platform::TTimer& t) {
            t.SetEnabled(false);
            session->SwitchOff();
        };
        off_->SetEnabled(true);
    }
    // The switch on, the engine started `startAfter` ms later (never when negative).
    void SwitchOn(Millis startAfter = 2000) {
        if (startAfter >= 0) bike.StartEngine(Now() + startAfter);
        session->SwitchOn();
    }
    const diagnostics::Result* Check() const { return view.Last(Procedure::ThrottleCheck); }
    bool Output3() { return bike.Output(Now(), 3); }

    std::unique_ptr<platform::TTimer> off_;
};

// On: output 3 on, "TPS lesen", the switch plotted every 50 ms (one second a
// level: about 20 samples each). Off: "TPS lesen beendet", output 3 off, the
// check completed with its switch changes.
TEST_P(Tps, PlotsTheSwitchUntilItIsTurnedOff) {
    bike.SetReplyLatency(16);
    Connect(GetParam(), Connector::Tps);
    SwitchOn();
    EXPECT_EQ(view.memo, Lines{"TPS lesen"});
    EXPECT_TRUE(Output3());
    EXPECT_TRUE(session->Sampling());
    RunFor(8000);
    session->SwitchOff();
    EXPECT_EQ(view.memo, (Lines{"TPS lesen", "TPS lesen beendet"}));
    EXPECT_FALSE(Output3());
    const auto* r = Check();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Completed);
    EXPECT_GE(r->switchChanges, 5);
    EXPECT_NEAR(static_cast<double>(r->samples.size()), 160, 2);
    // Runs of one level: about 20 samples each, once the switch settled.
    std::vector<int> runs{1};
    for (std::size_t i = 1; i < r->samples.size(); ++i) {
        if (r->samples[i] == r->samples[i - 1])
            ++runs.back();
        else
            runs.push_back(1);
    }
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 20, 1) << i;
}

// A switch that bounces is what the check exists to show: the trace keeps
// every reading as it came, a lone glitch too; the switch changes it counts
// are those of the real levels, glitches taken out.
TEST_F(Tps, TheTraceShowsAGlitchTheCountDoesNot) {
    peer.flipPin = 1;
    Connect(AdapterType::Smart, Connector::Tps);
    SwitchOn();
    // A glitch in the middle of a level, a second after the switch settled.
    When([this] { return session->Sampling(); }, 3500, [this] { peer.flipAt = {Now()}; });
    RunFor(8000);
    session->SwitchOff();
    const auto* r = Check();
    ASSERT_TRUE(r);
    // Changes of the plotted level, from the low the check starts at (a
    // change in the last sample has no reading after it to confirm it).
    int levels = 0, lone = 0;
    for (std::size_t i = 0; i < r->samples.size(); ++i) {
        if (i + 1 < r->samples.size() && r->samples[i] != (i > 0 ? r->samples[i - 1] : diagnostics::SignalTrace::kLow))
            ++levels;
        if (i > 0 && i + 1 < r->samples.size() && r->samples[i] != r->samples[i - 1] &&
            r->samples[i] != r->samples[i + 1])
            ++lone;
    }
    EXPECT_EQ(lone, 1) << "the glitch is on the trace";
    EXPECT_EQ(r->switchChanges, levels - 2) << "but not among the switch changes";
}

// The engine not started in time: the time-out, then the switch-off's line,
// output 3 off.
TEST_P(Tps, EngineNotStartedTimesOutAndSwitchesOff) {
    Connect(GetParam(), Connector::Tps);
    SwitchOn(-1);
    RunFor(200);
    EXPECT_EQ(Check()->outcome, Outcome::IgnitionOnTimeout);
    EXPECT_EQ(view.memo, (Lines{"Timeout bei Zündung an", "TPS lesen beendet"}));
    EXPECT_EQ(view.switchOffs, 1);
    EXPECT_FALSE(Output3());
}

// Pulled while the trace runs: the adapter named lost, no "TPS lesen
// beendet", the trace stopped, the switch set off, the port closed.
TEST_P(Tps, UnplugWhileTracingEndsTheCheck) {
    Connect(GetParam(), Connector::Tps);
    SwitchOn();
    RunFor(3000);
    port->Unplug();
    RunFor(300);
    EXPECT_EQ(Check()->outcome, Outcome::AdapterLost);
    EXPECT_FALSE(session->Sampling());
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_lost")});
    EXPECT_EQ(view.switchOffs, 1);
    EXPECT_FALSE(link->Active());
}

INSTANTIATE_TEST_SUITE_P(Adapters, Tps, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return std::string(p.param == AdapterType::Smart ? "smart" : "basic"); });

// A smart adapter that falls silent while the trace runs: said so, output 3
// switched off, the trace stopped.
TEST_F(Tps, SilentAdapterEndsTheTraceAndSwitchesOutputThreeOff) {
    Connect(AdapterType::Smart, Connector::Tps);
    SwitchOn();
    RunFor(3000);
    peer.silentFrom = Now();
    RunFor(1500);
    EXPECT_EQ(Check()->outcome, Outcome::AdapterSilent);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_silent")});
    EXPECT_EQ(view.switchOffs, 1);
    EXPECT_FALSE(Output3()) << "=30 was sent";
}

// Turned off during the start's waits: that start ends, nothing is left on.
TEST_F(Tps, TurnedOffDuringTheWaitsEndsTheStart) {
    Connect(AdapterType::Smart, Connector::Tps);
    When([this] { return view.hint == 3; }, 200, [this] { session->SwitchOff(); });
    SwitchOn(-1);
    EXPECT_EQ(Check()->outcome, Outcome::Cancelled);
    EXPECT_FALSE(Output3());
    EXPECT_EQ(view.hint, 0);
    EXPECT_EQ(view.memo, Lines{"TPS lesen beendet"});
    EXPECT_EQ(view.actions, (diagnostics::Actions{true, false}));
}

}  // namespace
