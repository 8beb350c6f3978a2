// A line that glitches, as a real bench has it, against the engine and ABS
// readings on virtual time: replies that are well formed but carry one wrong
// pin, and the adapter falling silent for a moment. What the window shows is
// the right result or a line saying why there is none; never another code.
#include "diagnostics/AbsSession.h"
#include "diagnostics/MotronicSession.h"
#include "tests/diagnostics/SessionFixture.h"

namespace {

using diagnostics::Outcome;
using diagnostics::Procedure;
using diagnostics::Result;
using simulator::AdapterType;
using simulator::Connector;
using simulator::Pulse;
using namespace sessiontest;

// A moment of the blink train worth a glitch: every pulse's edges and the two
// ticks either side of each, its middle, the pause after it; the wait before
// the first pulse and the quiet after the last.
struct Moment {
    std::string name;
    Millis at;
};

std::vector<Moment> Moments(const std::vector<Pulse>& pulses, Millis decodingStart) {
    std::vector<Moment> out{{"before the first pulse", decodingStart + 500}};
    for (std::size_t k = 0; k < pulses.size(); ++k) {
        const Pulse& p = pulses[k];
        const std::string n = "pulse " + std::to_string(k + 1);
        for (const Millis d : {-100, -50, 0, 50, 100}) {
            out.push_back({n + " start" + (d < 0 ? "" : "+") + std::to_string(d) + "ms", p.start + d});
            out.push_back({n + " end" + (d < 0 ? "" : "+") + std::to_string(d) + "ms", p.end + d});
        }
        out.push_back({n + " middle", (p.start + p.end) / 2});
        out.push_back({n + " pause", p.end + 200});
    }
    if (!pulses.empty()) out.push_back({"after the last pulse", pulses.back().end + 1500});
    std::sort(out.begin(), out.end(), [](const Moment& a, const Moment& b) { return a.at < b.at; });
    return out;
}

std::vector<Pulse> PulsesFrom(const std::vector<Pulse>& all, Millis from) {
    std::vector<Pulse> out;
    for (const Pulse& p : all)
        if (p.start >= from) out.push_back(p);
    return out;
}

template <class S>
class Glitches : public SessionTest<S> {
protected:
    using Base = SessionTest<S>;
    // One reading with the rider switching the ignition on 2 s after the
    // button; `atDecoding` runs when the decoding starts, with the unit's
    // pulses for it. Returns the reading's result; the ignition is off again.
    Result ReadOnce(const std::function<void(const std::vector<Pulse>&, Millis)>& atDecoding) {
        this->bike.SetIgnition(this->Now() + 2000, true);
        this->When([this] { return this->session->Sampling(); }, 0, [this, atDecoding] {
            atDecoding(PulsesFrom(Units(), this->Now()), this->Now());
        });
        this->session->Read();
        if (this->session->Sampling()) this->RunUntil([this] { return !this->session->Sampling(); });
        this->bike.SetIgnition(this->Now(), false);
        this->RunFor(3000);
        const auto* r = this->view.Last(Kind());
        if (!r) throw std::logic_error("no reading ended");
        return *r;
    }
    static Procedure Kind() {
        return std::is_same_v<S, diagnostics::MotronicSession> ? Procedure::MotronicReading : Procedure::AbsReading;
    }
    const std::vector<Pulse>& Units() {
        return std::is_same_v<S, diagnostics::MotronicSession> ? this->bike.EcuPulses() : this->bike.AbsPulses();
    }
};

using EngineGlitches = Glitches<diagnostics::MotronicSession>;
using AbsGlitches = Glitches<diagnostics::AbsSession>;

// One flipped diagnosis-line reading at every moment worth one: with the
// motorcycle's blink timing every length keeps at least 3 ticks of margin to
// its limit, so the codes are right every time, and each digit is marked.
TEST_F(EngineGlitches, OneFlippedReadingAnywhereReadsRight) {
    peer.flipPin = 1;
    for (const Lines& codes : {Lines{"1223", "2341"}, Lines{"4444"}}) {
        bike.SetCodes(codes);
        if (!session) Connect(AdapterType::Smart, Connector::Motronic);
        std::vector<Moment> moments;
        ReadOnce([&](const std::vector<Pulse>& pulses, Millis start) { moments = Moments(pulses, start); });
        ASSERT_GT(moments.size(), 10u);
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const Result r = ReadOnce([&](const std::vector<Pulse>& pulses, Millis start) {
                peer.flipAt = {Moments(pulses, start)[i].at};
            });
            ASSERT_EQ(r.outcome, Outcome::Completed) << codes[0] << ": " << moments[i].name;
            ASSERT_EQ(r.codes, codes) << moments[i].name;
            std::string digits;
            for (const auto& d : view.digits) digits += d.label;
            ASSERT_EQ(digits, codes.size() == 2 ? codes[0] + codes[1] : codes[0]) << moments[i].name;
        }
    }
}

TEST_F(AbsGlitches, OneFlippedReadingAnywhereReadsRight) {
    peer.flipPin = 2;
    for (int pulses = 1; pulses <= 9; ++pulses) {
        SCOPED_TRACE(pulses);
        bike.SetAbsCount(pulses);
        if (!session) Connect(AdapterType::Smart, Connector::Abs);
        std::vector<Moment> moments;
        ReadOnce([&](const std::vector<Pulse>& all, Millis start) { moments = Moments(all, start); });
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const Result r = ReadOnce([&](const std::vector<Pulse>& all, Millis start) {
                peer.flipAt = {Moments(all, start)[i].at};
            });
            ASSERT_EQ(r.outcome, Outcome::Completed) << moments[i].name;
            ASSERT_EQ(r.pulses, pulses) << moments[i].name;
        }
    }
}

// Flipped readings at a steady rate (fixed seeds): the codes, "signal
// unclear", or "Timeout" where the glitches really made a pulse too long;
// never other codes, and never a digit mark left over an unclear reading.
TEST_F(EngineGlitches, FlipsAtAnyRateNeverGiveAnotherCode) {
    peer.flipPin = 1;
    bike.SetCodes({"1223", "2341"});
    Connect(AdapterType::Smart, Connector::Motronic);
    for (const double rate : {0.01, 0.05, 0.2}) {
        int right = 0;
        for (int n = 0; n < 12; ++n) {
            peer.flipRate = rate;
            const Result r = ReadOnce([](const std::vector<Pulse>&, Millis) {});
            peer.flipRate = 0;
            switch (r.outcome) {
                case Outcome::Completed:
                    ASSERT_EQ(r.codes, (Lines{"1223", "2341"})) << rate;
                    ++right;
                    break;
                case Outcome::SignalUnclear:
                    EXPECT_TRUE(r.codes.empty());
                    EXPECT_EQ(view.memo, Lines{T("unitmain.signal_unclear")});
                    EXPECT_TRUE(view.digits.empty());
                    EXPECT_TRUE(r.digits.empty());  // marked on the way, then taken back
                    break;
                case Outcome::PulseTimeout: EXPECT_EQ(view.memo, Lines{"Timeout"}); break;
                default: ADD_FAILURE() << rate << ": " << diagnostics::ToString(r.outcome);
            }
        }
        std::printf("%.0f %% flips: %d of 12 right\n", rate * 100, right);
        if (rate < 0.02) {
            EXPECT_GE(right, 9) << "a line with one glitch in a hundred must mostly read";
        }
    }
}

TEST_F(AbsGlitches, FlipsAtAnyRateNeverGiveAnotherCount) {
    peer.flipPin = 2;
    Connect(AdapterType::Smart, Connector::Abs);
    for (const double rate : {0.01, 0.05, 0.2}) {
        for (int pulses = 1; pulses <= 9; ++pulses) {
            bike.SetAbsCount(pulses);
            peer.flipRate = rate;
            const Result r = ReadOnce([](const std::vector<Pulse>&, Millis) {});
            peer.flipRate = 0;
            if (r.outcome == Outcome::Completed) {
                ASSERT_EQ(r.pulses, pulses) << rate;
            } else {
                ASSERT_TRUE(r.outcome == Outcome::SignalUnclear || r.outcome == Outcome::PulseTimeout)
                    << rate << ": " << diagnostics::ToString(r.outcome);
            }
        }
    }
}

// The adapter silent for a moment at every third moment worth a glitch:
// 0.1 s is bridged everywhere, 0.2 s where it leaves every length clear; 0.35 s
// and 0.9 s (a Bluetooth link, a USB hub) could hide a whole pulse, and end
// the reading as interrupted. Never a code.
TEST_F(EngineGlitches, APauseInTheRepliesIsBridgedOrInterruptsNeverACode) {
    bike.SetCodes({"1223", "2341"});
    Connect(AdapterType::Smart, Connector::Motronic);
    std::vector<Moment> moments;
    ReadOnce([&](const std::vector<Pulse>& pulses, Millis start) { moments = Moments(pulses, start); });
    for (const Millis pause : {100, 200, 350, 900}) {
        int right = 0, interrupted = 0;
        for (std::size_t i = 0; i < moments.size(); i += 3) {
            const Result r = ReadOnce([&](const std::vector<Pulse>& pulses, Millis start) {
                const Millis at = Moments(pulses, start)[i].at;
                peer.pause = {{at, at + pause}};
            });
            peer.pause.reset();
            if (r.outcome == Outcome::ReadingInterrupted) {
                ++interrupted;
                EXPECT_EQ(view.memo, Lines{T("unitmain.reading_interrupted")});
                EXPECT_TRUE(view.digits.empty());
                continue;
            }
            ASSERT_EQ(r.outcome, Outcome::Completed) << pause << " ms at " << moments[i].name;
            ASSERT_EQ(r.codes, (Lines{"1223", "2341"})) << pause << " ms at " << moments[i].name;
            ++right;
        }
        if (pause <= 100) {
            EXPECT_EQ(interrupted, 0);
        }
        if (pause >= 350) {
            // Seven ticks and more could hide a whole pulse anywhere.
            EXPECT_EQ(right, 0) << pause;
        } else {
            // An unanswered query waits 100 ms for its reply, so the next
            // tick comes late too: 0.2 s is four or five periods without a
            // reading, bridged only where no pulse fits in.
            EXPECT_GT(right, 0) << pause;
        }
    }
}

TEST_F(AbsGlitches, APauseInTheRepliesIsBridgedOrInterruptsNeverACount) {
    bike.SetAbsCount(3);
    Connect(AdapterType::Smart, Connector::Abs);
    std::vector<Moment> moments;
    ReadOnce([&](const std::vector<Pulse>& all, Millis start) { moments = Moments(all, start); });
    for (const Millis pause : {100, 350, 900}) {
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const Result r = ReadOnce([&](const std::vector<Pulse>& all, Millis start) {
                const Millis at = Moments(all, start)[i].at;
                peer.pause = {{at, at + pause}};
            });
            peer.pause.reset();
            if (r.outcome == Outcome::ReadingInterrupted) continue;
            ASSERT_EQ(r.outcome, Outcome::Completed) << pause << " ms at " << moments[i].name;
            ASSERT_EQ(r.pulses, 3) << pause << " ms at " << moments[i].name;
        }
    }
}

// One flipped ignition-sense reply during either ignition wait: the wait
// goes back to looking after the confirmation disagrees, so the reading goes
// on when the rider really switches; and when the rider never does, the
// time-out text comes when its time from the wait's start has run out, not
// at the disagreeing confirmation.
TEST_F(EngineGlitches, AFlipDuringAnIgnitionWaitIsNotATimeout) {
    bike.SetCodes({"4444"});
    Connect(AdapterType::Smart, Connector::Motronic);
    peer.flipPin = 2;
    for (const int wait : {1, 3}) {
        SCOPED_TRACE(wait);
        // The ignition-off wait sees the ignition off once, 1.2 s before the
        // rider switches it off; the ignition-on wait sees it on once, 2.5 s
        // before the rider switches it on.
        if (wait == 1) {
            bike.SetIgnition(Now(), true);
            bike.SetIgnition(Now() + 1500, false);
        }
        bike.SetIgnition(Now() + 4000, true);
        When([&] { return view.hint == wait; }, 300, [&] { peer.flipAt = {Now()}; });
        session->Read();
        if (session->Sampling()) RunUntil([this] { return !session->Sampling(); });
        const auto* r = view.Last(Procedure::MotronicReading);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, Outcome::Completed);
        EXPECT_EQ(r->codes, Lines{"4444"});
        bike.SetIgnition(Now(), false);
        RunFor(3000);
    }
    // The rider never switches the ignition on.
    When([&] { return view.hint == 3; }, 300, [&] { peer.flipAt = {Now()}; });
    Millis waitStart = -1;
    When([&] { return view.hint == 3; }, 0, [&] { waitStart = Now(); });
    session->Read();
    const auto* r = view.Last(Procedure::MotronicReading);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::IgnitionOnTimeout);
    const auto shown = view.LastAdded(T("unitmain.mot_me_9"));
    ASSERT_TRUE(shown);
    EXPECT_GE(*shown - waitStart, settings.TimeoutIgnition - 10);
}

// What a pause leaves in the result: its periods kept as periods without a
// reading (no level, no inputs), the rest as read.
TEST_F(EngineGlitches, APauseIsKeptAsPeriodsWithoutAReading) {
    bike.SetCodes({"4444"});
    Connect(AdapterType::Smart, Connector::Motronic);
    const Result r = ReadOnce([&](const std::vector<Pulse>&, Millis start) { peer.pause = {{start + 500, start + 700}}; });
    peer.pause.reset();
    ASSERT_EQ(r.outcome, Outcome::Completed);
    ASSERT_EQ(r.samples.size(), r.inputs.size());
    int gaps = 0;
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        if (r.samples[i] != 0) {
            EXPECT_EQ(r.inputs[i] & Result::kNoReading, 0);
            continue;
        }
        ++gaps;
        EXPECT_EQ(r.inputs[i], Result::kNoReading);
    }
    EXPECT_NEAR(gaps, 4, 1);
}

}  // namespace
