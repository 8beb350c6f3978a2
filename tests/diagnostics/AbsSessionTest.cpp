// The ABS reading and reset, headless on virtual time, against the virtual
// motorcycle's ABS unit behind either adapter.
#include "diagnostics/AbsSession.h"

#include "tests/diagnostics/SessionFixture.h"

namespace {

using diagnostics::Actions;
using diagnostics::AbsSession;
using diagnostics::Outcome;
using diagnostics::Procedure;
using simulator::AdapterType;
using simulator::Connector;
using namespace sessiontest;
using Kind = platform::FakeSerialPort::Event::Kind;

std::string Name(AdapterType a) { return a == AdapterType::Smart ? "smart" : "basic"; }

class Abs : public SessionTest<AbsSession> {
protected:
    void ReadAll(Millis onAfter = 2000) {
        bike.SetIgnition(Now() + onAfter, true);
        session->Read();
        if (session->Sampling()) RunUntil([this] { return !session->Sampling(); });
    }
    // A reset with the short hold chosen and the ignition on `onAfter` ms
    // after the button (never, when negative).
    void ResetWith(int hold, Millis onAfter = 2000) {
        view.askReset = [hold] { return hold; };
        if (onAfter >= 0) bike.SetIgnition(Now() + onAfter, true);
        session->Reset();
    }
    const diagnostics::Result* Last(Procedure p) const { return view.Last(p); }
    void ExpectNoResultSince(Millis since) {
        for (const auto& line : view.LinesSince(since)) EXPECT_FALSE(IsResultText(line)) << line;
    }
    bool BreakOn() const { return port->BreakOn(); }
};

class AbsAdapters : public Abs, public ::testing::WithParamInterface<AdapterType> {};

// Three pulses on input 2 after the ignition came on, with replies as slow as
// 30 ms: "Radsensor vorne", the lamps dark afterwards.
TEST_P(AbsAdapters, ReadsThePulseCount) {
    bike.SetAbsCount(3);
    bike.SetReplyLatency(30);
    Connect(GetParam(), Connector::Abs);
    ReadAll();
    const auto* r = Last(Procedure::AbsReading);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Completed);
    EXPECT_EQ(r->pulses, 3);
    EXPECT_EQ(view.memo, Lines{"Radsensor vorne"});
    EXPECT_EQ(view.lamps, (std::array<bool, 3>{}));
}

// An empty memory is a completed reading with no pulse, and only then is
// "Kein Fehler" shown: after TimeoutSignal ticks of real readings.
TEST_P(AbsAdapters, AnEmptyMemoryIsKeinFehlerAfterTheSignalTimeout) {
    bike.SetAbsCount(0);
    Connect(GetParam(), Connector::Abs);
    ReadAll();
    const auto* r = Last(Procedure::AbsReading);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Completed);
    EXPECT_EQ(r->pulses, 0);
    EXPECT_EQ(view.memo, Lines{"Kein Fehler"});
    EXPECT_NEAR(static_cast<double>(r->samples.size()), 201, 1);
}

// The reset line from the ignition-on prompt through the hold: "=11" when the
// pop-up asks for ignition on, "=10" the chosen time after the ignition came
// on (or a break ended by closing and opening the port once, which leaves
// DTR and RTS off); "Reset ABS beendet" only then, and the next reading finds
// the memory empty.
TEST_P(AbsAdapters, ResetHoldsTheLineAndSaysDoneOnlyAtTheEnd) {
    bike.SetAbsCount(3);
    Connect(GetParam(), Connector::Abs);
    const Millis start = Now();
    Millis prompted = -1;
    When([this] { return view.hint == 2; }, 0, [&] { prompted = Now(); });
    ResetWith(8000);
    const auto* r = Last(Procedure::AbsReset);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Completed);
    EXPECT_EQ(r->holdMs, 8000);
    EXPECT_EQ(view.asked, 1);
    EXPECT_EQ(view.memo, Lines{"Reset ABS beendet"});
    EXPECT_EQ(view.progressMax, 80.0);
    Millis released = -1;
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(Commands(start), (Lines{"=11", "=10"}));
        EXPECT_LE(CommandAt("=11") - prompted, 10);
        released = CommandAt("=10");
    } else {
        const auto breaks = PortEvents(Kind::Break);
        ASSERT_EQ(breaks.size(), 2u);
        EXPECT_LE(breaks[0].at - prompted, 10);
        released = breaks[1].at;
        EXPECT_EQ(port->OpenCount(), 2) << "closed and opened again once";
        EXPECT_FALSE(bike.Output(Now(), 1)) << "DTR left up by the reopen";
        EXPECT_FALSE(bike.Output(Now(), 3)) << "RTS left up by the reopen";
    }
    EXPECT_GE(*view.LastAdded("Reset ABS beendet"), released);
    EXPECT_EQ(view.LinesSince(start).back(), "Reset ABS beendet");
    EXPECT_EQ(std::count_if(view.history.begin(), view.history.end(),
                            [](const auto& l) { return l.text == "Reset ABS beendet"; }),
              1);
    EXPECT_FALSE(view.lamps[1]);
    EXPECT_EQ(bike.StoredAbsCount(), 0);

    RunFor(100);  // the worker's end reaches the window
    EXPECT_EQ(view.actions, (Actions{true, true}));
    bike.SetIgnition(Now(), false);
    ReadAll();
    EXPECT_EQ(view.memo, Lines{"Kein Fehler"});
}

// The rider misses the ignition: the line is released at once, the memo says
// why, nothing says the reset was done.
TEST_P(AbsAdapters, MissedIgnitionReleasesAtOnceAndNeverSaysDone) {
    Connect(GetParam(), Connector::Abs);
    const Millis start = Now();
    ResetWith(8000, -1);
    EXPECT_EQ(Last(Procedure::AbsReset)->outcome, Outcome::IgnitionOnTimeout);
    EXPECT_EQ(view.memo, Lines{"Timeout bei Zündung an"});
    ExpectNoResultSince(start);
    EXPECT_FALSE(bike.AbsResetLine(Now()));
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(Commands(start), (Lines{"=11", "=10"}));
    }
    EXPECT_FALSE(BreakOn());
}

// No choice in the query: nothing happens at all.
TEST_P(AbsAdapters, NoChoiceStartsNothing) {
    Connect(GetParam(), Connector::Abs);
    const Millis start = Now();
    const auto before = port->Log.size();
    ResetWith(-1, -1);
    EXPECT_EQ(view.asked, 1);
    EXPECT_TRUE(view.results.empty());
    EXPECT_TRUE(view.history.empty());
    EXPECT_EQ(port->Log.size(), before);
    EXPECT_EQ(Now(), start);
    EXPECT_EQ(view.actions, (Actions{true, true}));
}

// Pulled during the hold: no "Reset ABS beendet", the adapter named lost, the
// port closed and not opened again (a basic adapter's end would reopen it).
TEST_P(AbsAdapters, UnplugDuringTheHoldNeverSaysDone) {
    Connect(GetParam(), Connector::Abs);
    Millis unplugged = -1;
    When([this] { return view.progressShown; }, 2000, [&] {
        unplugged = Now();
        port->Unplug();
    });
    ResetWith(8000);
    ASSERT_GE(unplugged, 0);
    const auto* r = Last(Procedure::AbsReset);
    EXPECT_EQ(r->outcome, Outcome::AdapterLost);
    EXPECT_LE(r->endedAt - unplugged, 100);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_lost")});
    ExpectNoResultSince(unplugged);
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(port->OpenCount(), 1);
    EXPECT_FALSE(BreakOn());
    RunFor(3000);
    EXPECT_EQ(view.results.size(), 1u);
}

// The unplug that used to end in "Kein Fehler": pulled during the reading's
// ignition-on wait, or while it waits for the first pulse.
class AbsReadingUnplug : public Abs, public ::testing::WithParamInterface<std::tuple<AdapterType, bool>> {};

TEST_P(AbsReadingUnplug, IsNeverKeinFehler) {
    const bool decoding = std::get<1>(GetParam());
    bike.SetAbsCount(0);
    Connect(std::get<0>(GetParam()), Connector::Abs);
    Millis unplugged = -1;
    When([this, decoding] { return decoding ? session->Sampling() : view.hint == 2; }, 500, [&] {
        unplugged = Now();
        port->Unplug();
    });
    ReadAll();
    ASSERT_GE(unplugged, 0);
    EXPECT_EQ(Last(Procedure::AbsReading)->outcome, Outcome::AdapterLost);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_lost")});
    ExpectNoResultSince(unplugged);
    EXPECT_FALSE(link->Active());
}

INSTANTIATE_TEST_SUITE_P(Phases, AbsReadingUnplug,
                         ::testing::Combine(::testing::Values(AdapterType::Basic, AdapterType::Smart),
                                            ::testing::Bool()),
                         [](const auto& p) {
                             return Name(std::get<0>(p.param)) + (std::get<1>(p.param) ? "_decoding" : "_ignition_on_wait");
                         });

// A silent smart adapter during the reading is said to be silent, not "Kein Fehler".
TEST_F(Abs, SilentAdapterWhileWaitingForThePulseIsNotKeinFehler) {
    bike.SetAbsCount(0);
    Connect(AdapterType::Smart, Connector::Abs);
    When([this] { return session->Sampling(); }, 500, [this] { peer.silentFrom = Now(); });
    const Millis start = Now();
    ReadAll();
    EXPECT_EQ(Last(Procedure::AbsReading)->outcome, Outcome::AdapterSilent);
    EXPECT_EQ(view.memo, Lines{T("unitmain.adapter_silent")});
    ExpectNoResultSince(start);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AbsAdapters, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return Name(p.param); });

// --- ports that cannot hold the reset line ---------------------------------------

// A Bluetooth port (rfcomm) sends a break only briefly: the warning, with its
// reason, comes first, before the query, and nothing is driven.
TEST_F(Abs, BluetoothPortIsNamedBeforeTheQuery) {
    link->Device = "/dev/rfcomm0";
    Connect(AdapterType::Basic, Connector::Abs);
    const Millis start = Now();
    ResetWith(8000);
    EXPECT_EQ(view.asked, 0);
    EXPECT_EQ(Last(Procedure::AbsReset)->outcome, Outcome::BreakNotSupported);
    EXPECT_EQ(view.memo, (Lines{"ABS-Reset an diesem Anschluss nicht möglich:",
                                "Bluetooth-Anschlüsse senden ein Break nur kurz",
                                "Smart-Adapter oder einen anderen USB-Adapter verwenden."}));
    EXPECT_TRUE(PortEvents(Kind::Break).empty());
    EXPECT_EQ(Now(), start);
}

// A driver that refuses the break: said with that reason, nothing left
// driven, and the reset can be tried again.
TEST_F(Abs, RefusedBreakIsNamedAndNothingStaysDriven) {
    Connect(AdapterType::Basic, Connector::Abs);
    port->RefuseBreak(true);
    ResetWith(8000);
    EXPECT_EQ(Last(Procedure::AbsReset)->outcome, Outcome::BreakNotSupported);
    EXPECT_EQ(view.memo, (Lines{"ABS-Reset an diesem Anschluss nicht möglich:", "Der Treiber lehnt ein Break ab",
                                "Smart-Adapter oder einen anderen USB-Adapter verwenden."}));
    EXPECT_FALSE(BreakOn());
    EXPECT_EQ(view.hint, 0);
    RunFor(100);
    EXPECT_EQ(view.actions, (Actions{true, true}));
}

// Closing during the hold ends the break with the port; the worker is done.
TEST_F(Abs, ClosingDuringTheHoldEndsTheBreak) {
    Connect(AdapterType::Basic, Connector::Abs);
    When([this] { return view.progressShown; }, 1000, [this] { session->Closing(); });
    ResetWith(80000);
    EXPECT_EQ(Last(Procedure::AbsReset)->outcome, Outcome::Cancelled);
    EXPECT_FALSE(BreakOn());
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(view.memo, (Lines{"Reset ABS", "Bitte warten..."}));
}

// Buttons: the reset can run while a reading decodes (as the Part keeps it),
// not during either's waits; a second reset cannot start while one runs.
TEST_F(Abs, ButtonsFollowWhatCanRun) {
    bike.SetAbsCount(2);
    Connect(AdapterType::Smart, Connector::Abs);
    std::vector<Actions> during;
    When([this] { return view.hint == 2; }, 50, [&] { during.push_back(view.actions); });
    When([this] { return session->Sampling(); }, 50, [&] { during.push_back(view.actions); });
    ReadAll();
    EXPECT_EQ(during, (std::vector<Actions>{{false, false}, {false, true}}));
    EXPECT_EQ(view.actions, (Actions{true, true}));
}

}  // namespace
