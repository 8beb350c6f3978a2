// The engine unit's reading and reset, headless on virtual time, against the
// virtual motorcycle behind adapters that behave like real hardware.
#include "diagnostics/MotronicSession.h"

#include "tests/diagnostics/SessionFixture.h"

namespace {

using diagnostics::Actions;
using diagnostics::MotronicSession;
using diagnostics::Outcome;
using diagnostics::Procedure;
using simulator::AdapterType;
using simulator::Connector;
using namespace sessiontest;
using Kind = platform::FakeSerialPort::Event::Kind;

const Lines kBothCodes = {"Temperaturfühler Kühlwasser", "Lambdasonde Regelgrenze"};

class Motronic : public SessionTest<MotronicSession> {
protected:
    // A reading with the rider switching the ignition on `onAfter` ms after
    // the button; returns when it has ended.
    void ReadAll(Millis onAfter = 2000) {
        bike.SetIgnition(Now() + onAfter, true);
        session->Read();
        if (session->Sampling()) RunUntil([this] { return !session->Sampling(); });
    }
    bool Decoding() const { return session->Sampling(); }
    const diagnostics::Result& Reading() const {
        const auto* r = view.Last(Procedure::MotronicReading);
        if (!r) throw std::logic_error("no reading ended");
        return *r;
    }
    // The last reading gave 1223 and 2341, or ended as interrupted with no code.
    void ExpectRightOrInterrupted() {
        if (Reading().outcome == Outcome::ReadingInterrupted) {
            EXPECT_TRUE(Reading().codes.empty());
            EXPECT_EQ(view.memo, Lines{T("unitmain.reading_interrupted")});
            EXPECT_TRUE(view.digits.empty());
            return;
        }
        EXPECT_EQ(Reading().outcome, Outcome::Completed);
        EXPECT_EQ(Reading().codes, (Lines{"1223", "2341"}));
        EXPECT_EQ(view.memo, kBothCodes);
    }
    // Nothing after `since` says a procedure succeeded or shows a result.
    void ExpectNoResultSince(Millis since) {
        for (const auto& line : view.LinesSince(since)) EXPECT_FALSE(IsResultText(line)) << line;
    }
};

// --- readings that must come out right -------------------------------------

struct LatencyCase {
    AdapterType adapter;
    Millis latency;  // of every reply, as a USB serial chip's latency timer adds it
};

class MotronicLatency : public Motronic, public ::testing::WithParamInterface<LatencyCase> {};

// Slow replies used to stretch the reader's ticks until the pause between
// digits fell under the 12-tick limit and digits merged. Sampled on the clock,
// the codes come out right at any latency below the reply wait, one sample
// per 50 ms of the reading.
TEST_P(MotronicLatency, ReadsBothCodesRight) {
    bike.SetCodes({"1223", "2341"});
    bike.SetReplyLatency(GetParam().latency);
    Connect(GetParam().adapter, Connector::Motronic);
    ReadAll();
    const auto& r = Reading();
    EXPECT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(r.codes, (Lines{"1223", "2341"}));
    EXPECT_EQ(view.memo, kBothCodes);
    const Millis decoding = *view.LastAdded("Lese Motronic");
    const auto expected = static_cast<double>(r.endedAt - decoding) / 50;
    // The last tick's exchange takes its latency after the last deadline counted.
    EXPECT_NEAR(static_cast<double>(r.samples.size()), expected, 2.0 + GetParam().latency / 50.0);
    EXPECT_EQ(r.samples, view.trace);
    EXPECT_EQ(r.inputs.size(), r.samples.size());
    // Each digit is marked as it ends, over the pulses that made it (a
    // period without a reading continues the level before it).
    std::string digits;
    for (const auto& d : view.digits) {
        digits += d.label;
        int pulses = 0, before = 0;
        for (std::size_t i = d.first; i <= d.last && i < r.samples.size(); ++i) {
            if (r.samples[i] == 0) continue;
            if (r.samples[i] == 2 && before != 2) ++pulses;
            before = r.samples[i];
        }
        EXPECT_EQ(std::to_string(pulses), d.label) << d.first << ".." << d.last;
    }
    EXPECT_EQ(digits, "12232341");
    // The result carries them as they were marked: the history draws them
    // without decoding the samples again.
    ASSERT_EQ(r.digits.size(), view.digits.size());
    for (std::size_t i = 0; i < r.digits.size(); ++i) {
        EXPECT_EQ(r.digits[i].first, view.digits[i].first);
        EXPECT_EQ(r.digits[i].last, view.digits[i].last);
        EXPECT_EQ(r.digits[i].label, view.digits[i].label);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, MotronicLatency,
                         ::testing::Values(LatencyCase{AdapterType::Basic, 0}, LatencyCase{AdapterType::Smart, 0},
                                           LatencyCase{AdapterType::Smart, 16}, LatencyCase{AdapterType::Smart, 30},
                                           LatencyCase{AdapterType::Smart, 45}, LatencyCase{AdapterType::Smart, 80},
                                           LatencyCase{AdapterType::Smart, 95}),
                         [](const auto& p) {
                             return std::string(p.param.adapter == AdapterType::Smart ? "smart_" : "basic_") +
                                    std::to_string(p.param.latency) + "ms";
                         });

// A busy machine: the user-interface thread stalls for 1 to 4 reader periods
// just before every edge of the blink train (each pulse's start and end, so
// at digit and code edges too). The late tick counts the periods it missed,
// which pass without a reading. With quick replies an edge so left in doubt
// still keeps every length on its side of its limit: the codes come out
// right. With replies 50 to 95 ms late every other period has no reading
// anyway, and a stall at both ends of a pulse can leave it too short to
// trust: the codes, or "interrupted"; never other codes.
TEST_F(Motronic, TicksThatComeLateAtEveryEdgeReadRightOrSayInterrupted) {
    for (const Millis latency : {16, 50, 80, 95}) {
        for (int late = 1; late <= (latency == 16 ? 4 : 3); ++late) {
            SCOPED_TRACE(::testing::Message() << latency << " ms replies, " << late << " periods late");
            bike.SetCodes({"1223", "2341"});
            bike.SetReplyLatency(latency);
            if (!session) Connect(AdapterType::Smart, Connector::Motronic);
            When([this] { return Decoding(); }, 0,
                 [this, late] {
                     for (const auto& p : bike.EcuPulses())
                         for (const Millis edge : {p.start, p.end}) BusyAt(edge - 5, late * 50);
                 });
            ReadAll();
            ExpectRightOrInterrupted();
            if (latency == 16) {
                EXPECT_EQ(Reading().codes, (Lines{"1223", "2341"}));
            }
            bike.SetIgnition(Now(), false);
        }
    }
}

// A machine kept busy 160 ms out of every 200: most periods pass without a
// reading, and the late ticks count the periods they missed, so every length
// keeps its time; but an edge is then known only to within a few periods.
// The codes come out right, or the reading says it was interrupted; never
// other codes.
TEST_F(Motronic, AMachineBusyMostOfTheTimeReadsRightOrSaysInterrupted) {
    for (const Millis latency : {0, 30}) {
        SCOPED_TRACE(latency);
        bike.SetCodes({"1223", "2341"});
        bike.SetReplyLatency(latency);
        if (!session) Connect(AdapterType::Smart, Connector::Motronic);
        When([this] { return Decoding(); }, 0,
             [this] {
                 for (Millis t = Now() + 10; t < Now() + 60000; t += 200) BusyAt(t, 160);
             });
        ReadAll();
        ExpectRightOrInterrupted();
        if (latency == 0) {
            EXPECT_EQ(Reading().codes, (Lines{"1223", "2341"}));
        }
        bike.SetIgnition(Now(), false);
        RunFor(61000);
    }
}

// Line noise garbles some replies; a garbled reply is no reading, never a
// level. One in twenty leaves every length clear; one in five leaves some
// edge in doubt now and then, and the reading then says it was interrupted.
TEST_F(Motronic, GarbledRepliesInventNoCode) {
    for (const double share : {0.05, 0.2}) {
        SCOPED_TRACE(share);
        bike.SetCodes({"1223", "2341"});
        peer.noise = share;
        if (!session) Connect(AdapterType::Smart, Connector::Motronic);
        ReadAll();
        ExpectRightOrInterrupted();
        if (share < 0.1) {
            EXPECT_EQ(Reading().outcome, Outcome::Completed);
        }
        bike.SetIgnition(Now(), false);
    }
}

// A duplicated or late line waiting before a query is dropped, so it cannot
// shift every later reply by one.
TEST_F(Motronic, StrayLinesDoNotShiftTheReplies) {
    bike.SetCodes({"1223", "2341"});
    peer.strayEvery = 7;
    Connect(AdapterType::Smart, Connector::Motronic);
    ReadAll();
    EXPECT_EQ(Reading().codes, (Lines{"1223", "2341"}));
}

// A flood of random bytes is never a reading: the reading ends as a silent
// adapter within about a second, with no code.
TEST_F(Motronic, AFloodOfNoiseIsASilentAdapterNotACode) {
    bike.SetCodes({"1223", "2341"});
    Connect(AdapterType::Smart, Connector::Motronic);
    When([this] { return Decoding(); }, 3000,
         [this] {
             peer.noise = 1.0;
             peer.flood = true;
         });
    ReadAll();
    EXPECT_EQ(Reading().outcome, Outcome::AdapterSilent);
    EXPECT_TRUE(Reading().codes.empty());
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_silent")});
}

// --- a silent adapter ---------------------------------------------------------

struct PhaseCase {
    const char* name;
    // When the trouble starts: the first moment this holds, plus `after` ms.
    std::function<bool(const RecordingView&, const MotronicSession&)> phase;
    Millis after;
};

const PhaseCase kReadingPhases[] = {
    {"ignition_off_wait", [](const RecordingView& v, const MotronicSession&) { return v.hint == 1; }, 50},
    {"ignition_on_wait", [](const RecordingView& v, const MotronicSession&) { return v.hint == 3; }, 300},
    {"wake_hold", [](const RecordingView& v, const MotronicSession&) { return v.progressShown; }, 1000},
    {"decoding", [](const RecordingView&, const MotronicSession& s) { return s.Sampling(); }, 4000},
};

class MotronicReadingTrouble : public Motronic,
                               public ::testing::WithParamInterface<std::tuple<AdapterType, PhaseCase>> {
protected:
    void StartTrouble(std::function<void()> trouble) {
        const auto& phase = std::get<1>(GetParam());
        When([this, phase] { return phase.phase(view, *session); }, phase.after,
             [this, trouble] {
                 troubleAt = Now();
                 trouble();
             });
    }
    Millis troubleAt = -1;
};

// Pulling the adapter in any phase ends the reading at once: the memo says the
// adapter was lost (no English port error, no code, no "Kein Fehler"), the
// port is closed and stays closed, the buttons cannot act.
TEST_P(MotronicReadingTrouble, UnplugEndsTheReadingAtOnce) {
    bike.SetCodes({"1223", "2341"});
    Connect(std::get<0>(GetParam()), Connector::Motronic);
    StartTrouble([this] { port->Unplug(); });
    ReadAll();
    ASSERT_GE(troubleAt, 0);
    const int opens = port->OpenCount();
    EXPECT_EQ(Reading().outcome, Outcome::AdapterLost);
    EXPECT_LE(Reading().endedAt - troubleAt, 1150) << "noticed at the next look, hold step or tick";
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_lost")});
    ExpectNoResultSince(troubleAt);
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(view.actions, Actions{});
    EXPECT_EQ(view.hint, 0);
    EXPECT_FALSE(view.progressShown);
    RunFor(10000);
    EXPECT_EQ(port->OpenCount(), opens) << "reopened after the unplug";
    EXPECT_EQ(view.results.size(), 1u) << "one outcome per procedure";
}

INSTANTIATE_TEST_SUITE_P(Phases, MotronicReadingTrouble,
                         ::testing::Combine(::testing::Values(AdapterType::Basic, AdapterType::Smart),
                                            ::testing::ValuesIn(kReadingPhases)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param) == AdapterType::Smart ? "smart_" : "basic_") +
                                    std::get<1>(p.param).name;
                         });

class MotronicReadingSilent : public Motronic, public ::testing::WithParamInterface<PhaseCase> {};

// A smart adapter that stops answering in any phase ends the reading as
// silent: its own line, never a code or "Kein Fehler", the pop-up closed.
TEST_P(MotronicReadingSilent, EndsTheReadingWithItsOwnLine) {
    bike.SetCodes({"1223", "2341"});
    Connect(AdapterType::Smart, Connector::Motronic);
    const auto& phase = GetParam();
    Millis troubleAt = -1;
    When([this, phase] { return phase.phase(view, *session); }, phase.after,
         [&] {
             troubleAt = Now();
             peer.silentFrom = Now();
         });
    ReadAll();
    ASSERT_GE(troubleAt, 0);
    EXPECT_EQ(Reading().outcome, Outcome::AdapterSilent);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_silent")});
    ExpectNoResultSince(troubleAt);
    EXPECT_EQ(view.hint, 0);
    EXPECT_FALSE(bike.Output(Now(), 1)) << "output 1 left on";
    // Nothing reads during the hold: the silence counts from the first look after it.
    const Millis looking = std::max(troubleAt, view.LastAdded("Lese Motronic").value_or(troubleAt));
    EXPECT_LE(Reading().endedAt - looking, 1000 + 1000 + 200) << "a second of silence, after a debounce at most";
}

INSTANTIATE_TEST_SUITE_P(Phases, MotronicReadingSilent, ::testing::ValuesIn(kReadingPhases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the reset ---------------------------------------------------------------

class MotronicReset : public Motronic, public ::testing::WithParamInterface<AdapterType> {};

// Output 1 on from the confirmed ignition-off through the ignition-on wait and
// for ResetTime after it ("=11", "=11", "=10", or DTR without a gap), the
// progress bar at ResetTime / 100 in steps of one per 100 ms, the completion
// text only once the hold has ended, and the next reading finds no fault.
TEST_P(MotronicReset, HoldsTheLineAndSaysDoneOnlyAtTheEnd) {
    bike.SetCodes({"1223", "2341"});
    settings.ResetTime = 2500;
    Connect(GetParam(), Connector::Motronic);
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    std::vector<double> bar;
    double max = 0;
    When([this] { return view.progressShown; }, 0, [&] { max = view.progressMax; });
    session->Reset();
    bar = view.positions;
    const auto* r = view.Last(Procedure::MotronicReset);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Completed);
    EXPECT_EQ(view.memo, Lines{"Reset Motronic beendet"});
    Millis released = 0;
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(Commands(start), (Lines{"=11", "=11", "=10"}));
        released = CommandAt("=10");
        EXPECT_EQ(released - CommandAt("=11", 1), 2500);
    } else {
        const auto dtr = PortEvents(Kind::DTR);
        ASSERT_GE(dtr.size(), 3u);
        EXPECT_EQ(dtr[dtr.size() - 1].on, false);
        EXPECT_TRUE(dtr[dtr.size() - 2].on && dtr[dtr.size() - 3].on) << "no gap between the two";
        released = dtr.back().at;
        EXPECT_EQ(released - dtr[dtr.size() - 2].at, 2500);
    }
    EXPECT_GE(*view.LastAdded("Reset Motronic beendet"), released);
    EXPECT_EQ(max, 25.0);
    ASSERT_EQ(bar.size(), 26u);
    for (std::size_t i = 0; i < bar.size(); ++i) EXPECT_EQ(bar[i], static_cast<double>(i));
    EXPECT_FALSE(view.lamps[2]);
    EXPECT_EQ(bike.StoredCodes(), Lines{"4444"});
    // The result sink had it all as it went: the start, the line, the end.
    EXPECT_EQ(sink.begun, std::vector<Procedure>{Procedure::MotronicReset});
    ASSERT_FALSE(sink.driven.empty());
    EXPECT_TRUE(sink.driven.front());
    EXPECT_FALSE(sink.driven.back());
    ASSERT_EQ(sink.results.size(), 1u);
    EXPECT_EQ(sink.results[0].outcome, Outcome::Completed);

    bike.SetIgnition(Now(), false);
    ReadAll();
    EXPECT_EQ(view.memo, Lines{"Kein Fehler"});
    EXPECT_EQ(Reading().codes, Lines{"4444"});
    ASSERT_EQ(sink.results.size(), 2u);
    EXPECT_EQ(sink.results[1].codes, Lines{"4444"});
}

// The rider misses the ignition: output 1 goes off at once, the memo says
// why, and nothing ever says the reset was done.
TEST_P(MotronicReset, MissedIgnitionReleasesTheLineAndNeverSaysDone) {
    Connect(GetParam(), Connector::Motronic);
    const Millis start = Now();
    session->Reset();
    EXPECT_EQ(view.Last(Procedure::MotronicReset)->outcome, Outcome::IgnitionOnTimeout);
    EXPECT_EQ(view.memo, Lines{"Timeout bei Zündung an"});
    EXPECT_FALSE(bike.Output(Now(), 1));
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(Commands(start), (Lines{"=11", "=10"}));
    }
    ExpectNoResultSince(start);
    EXPECT_EQ(view.hint, 0);
}

struct ResetPhase {
    const char* name;
    std::function<bool(const RecordingView&)> phase;
    Millis after;
};

class MotronicResetUnplug : public Motronic,
                            public ::testing::WithParamInterface<std::tuple<AdapterType, ResetPhase>> {};

// Pulled during either wait or the hold: at once the adapter is named lost,
// never "Reset Motronic beendet", the port closed and not reopened.
TEST_P(MotronicResetUnplug, NeverSaysDone) {
    Connect(std::get<0>(GetParam()), Connector::Motronic);
    const auto& phase = std::get<1>(GetParam());
    Millis unplugged = -1;
    When([this, phase] { return phase.phase(view); }, phase.after,
         [&] {
             unplugged = Now();
             port->Unplug();
         });
    bike.SetIgnition(Now() + 2000, true);
    session->Reset();
    ASSERT_GE(unplugged, 0);
    const auto* r = view.Last(Procedure::MotronicReset);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::AdapterLost);
    EXPECT_LE(r->endedAt - unplugged, 1150);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_lost")});
    ExpectNoResultSince(unplugged);
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(port->OpenCount(), 1);
    EXPECT_EQ(view.results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, MotronicResetUnplug,
    ::testing::Combine(
        ::testing::Values(AdapterType::Basic, AdapterType::Smart),
        ::testing::Values(ResetPhase{"ignition_off_wait", [](const RecordingView& v) { return v.hint == 1; }, 50},
                          ResetPhase{"ignition_on_wait", [](const RecordingView& v) { return v.hint == 2; }, 300},
                          ResetPhase{"hold", [](const RecordingView& v) { return v.progressShown; }, 700})),
    [](const auto& p) {
        return std::string(std::get<0>(p.param) == AdapterType::Smart ? "smart_" : "basic_") +
               std::get<1>(p.param).name;
    });

INSTANTIATE_TEST_SUITE_P(Adapters, MotronicReset, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return std::string(p.param == AdapterType::Smart ? "smart" : "basic"); });

// A reset started while a reading decodes stops the decoder for its hold
// only; lamp 2 shows the driven line meanwhile. (Long pulse and signal limits
// keep the reading going through the reset's waits.)
TEST_F(Motronic, ResetDuringAReadingFreezesTheDecoderForTheHoldOnly) {
    settings.TimeoutSignal = 900;
    settings.TimeoutPulse = 900;
    settings.ResetTime = 2000;
    Connect(AdapterType::Basic, Connector::Motronic);
    bike.SetIgnition(Now() + 2000, true);
    session->Read();
    ASSERT_TRUE(Decoding());
    RunFor(200);  // the engine unit's output is seconds away: waiting for the first pulse
    bike.SetIgnition(Now() + 100, false);
    bike.SetIgnition(Now() + 2000, true);
    struct State {
        int ticks;
        bool driven;
        bool lamp;
    };
    std::vector<State> seen;
    platform::TTimer probe(50);
    probe.OnTimer = [&](platform::TTimer&) {
        seen.push_back({session->Decoder().TickCount, session->LineDriven(), view.lamps[2]});
    };
    probe.SetEnabled(true);
    session->Reset();
    EXPECT_EQ(view.memo, Lines{"Reset Motronic beendet"});
    RunFor(1000);
    probe.SetEnabled(false);
    int phase = 0, moved[3] = {0, 0, 0}, during = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const State a = seen[i - 1], b = seen[i];
        if (phase == 0 && b.driven) phase = 1;
        if (phase == 1 && !b.driven) phase = 2;
        if (a.driven && b.driven) {
            ++during;
            EXPECT_TRUE(b.lamp) << i;
        }
        if (a.driven == b.driven) moved[phase] += a.ticks != b.ticks;
    }
    EXPECT_GE(during, 38);    // the 2 s hold, looked at every 50 ms
    EXPECT_EQ(moved[1], 0);   // frozen
    EXPECT_GE(moved[0], 40);  // the reset's ignition waits
    EXPECT_GE(moved[2], 15);  // after the hold
    EXPECT_TRUE(session->Decoder().Reading());
    EXPECT_EQ(view.actions, (Actions{false, true}));
}

// --- buttons and closing --------------------------------------------------------

// A button can act exactly when it is enabled: neither during a reading's
// waits and hold, only the reset while it decodes, neither during a reset.
TEST_F(Motronic, ButtonsFollowWhatCanRun) {
    bike.SetCodes({"4444"});
    Connect(AdapterType::Smart, Connector::Motronic);
    EXPECT_EQ(view.actions, (Actions{true, true}));
    std::vector<Actions> during;
    When([this] { return view.hint == 1; }, 50, [&] { during.push_back(view.actions); });
    When([this] { return view.progressShown; }, 50, [&] { during.push_back(view.actions); });
    When([this] { return Decoding(); }, 50, [&] { during.push_back(view.actions); });
    ReadAll();
    EXPECT_EQ(during, (std::vector<Actions>{{false, false}, {false, false}, {false, true}}));
    EXPECT_EQ(view.actions, (Actions{true, true}));

    // A second press while a procedure runs does nothing.
    int pressedDuring = 0;
    When([this] { return view.hint == 1; }, 50,
         [&] {
             session->Read();
             session->Reset();
             ++pressedDuring;
         });
    bike.SetIgnition(Now(), false);
    session->Reset();
    EXPECT_EQ(pressedDuring, 1);
    EXPECT_EQ(view.results.size(), 2u);
}

// Closing the window during a wait or the hold ends the procedure as
// cancelled: output 1 off, the port closed, nothing more shown.
TEST_F(Motronic, ClosingDuringTheHoldReleasesAndCancels) {
    Connect(AdapterType::Smart, Connector::Motronic);
    When([this] { return view.progressShown; }, 1000, [this] { session->Closing(); });
    const Millis start = Now();
    ReadAll();
    EXPECT_EQ(Reading().outcome, Outcome::Cancelled);
    EXPECT_EQ(Commands(start), (Lines{"=11", "=10"}));
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(view.memo, (Lines{"Reset Motronic", "Bitte warten..."}));
}

}  // namespace
