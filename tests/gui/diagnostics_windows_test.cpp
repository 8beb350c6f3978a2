#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "adapter/AdapterLink.h"
#include "adapter/unitHint.h"
#include "diagnostics/BreakSupport.h"
#include "diagnostics/unitABS.h"
#include "diagnostics/unitMotronic.h"
#include "diagnostics/unitTPS.h"
#include "platform/app/TTimer.h"
#include "setup/unitAbfrage.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"
#include "shell/unitMain.h"
#include "tests/gui/GuiFixture.h"

using platform::FakeSerialPort;
using platform::Millis;
using simulator::AdapterType;
using simulator::Connector;
using Kind = FakeSerialPort::Event::Kind;
using Lines = std::vector<std::string>;

namespace {

// A smart command as written: "=11", "=X", "=5".
std::string Text(const simulator::SmartCommand& c) {
    using K = simulator::SmartCommand::Kind;
    switch (c.kind) {
        case K::SetOutput: return "=" + std::to_string(c.output) + (c.on ? "1" : "0");
        case K::AllOff: return "=X";
        case K::ReadInputs: return "=5";
        case K::Identify: return "=0";
        case K::Unknown: break;
    }
    return "?";
}

struct Timed {
    Millis at;
    std::string what;
    bool operator==(const Timed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Timed& t) { return os << t.what << "@" << t.at; }

// Samples a value every `interval` ms of virtual time while it runs.
template <class Sample>
struct Probe {
    Probe(Millis interval, std::function<Sample()> take) : timer(interval) {
        timer.OnTimer = [this, take](platform::TTimer&) { samples.push_back({timer.Tag++, take()}); };
        timer.SetEnabled(true);
    }
    platform::TTimer timer;
    std::vector<std::pair<long, Sample>> samples;
};

}  // namespace

// The three diagnostic windows on virtual time, against the virtual
// motorcycle behind a basic or a smart adapter on the fake port.
class DiagnosticWindows : public GuiFixture {
protected:
    void Connect(AdapterType adapter, Connector connector) {
        dev.Write("ttyUSB0", "");
        bike.SetAdapter(adapter);
        bike.SetConnector(connector);
        InstallData();
        InstallLanguagesAndDocs();
        app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
        Start();
        ASSERT_EQ(adapter::AdapterKind, adapter == AdapterType::Smart ? 1 : 0);
    }
    // Shows a window and runs its start-up tick.
    void Open(platform::TForm& form) {
        form.show();
        RunFor(60);
    }
    Millis Now() const { return loop->NowMs(); }
    // Dispatches events until `done` holds. Unlike RunFor this never sets the
    // clock back when a handler's waits ran past the end of the stretch.
    void Dispatch(const std::function<bool()>& done) { ASSERT_TRUE(platform::Application->WaitUntil(done)); }
    static bool SwitchHandled() { return !FormTPS->TimerStartTPS.Enabled(); }
    // The smart adapter's output commands (all but the input queries) from `since`.
    std::vector<Timed> SmartOutputs(Millis since) const {
        std::vector<Timed> out;
        for (const auto& r : bike.Commands())
            if (r.at >= since && r.command.kind != simulator::SmartCommand::Kind::ReadInputs)
                out.push_back({r.at, Text(r.command)});
        return out;
    }
    // Port events of the given kinds from `since`, as "DTR+", "Break-", "Open", "Close", "W=11".
    std::vector<Timed> PortEvents(Millis since, std::vector<Kind> kinds) const {
        std::vector<Timed> out;
        for (const auto& e : port->Log) {
            if (e.at < since || std::find(kinds.begin(), kinds.end(), e.kind) == kinds.end()) continue;
            std::string what = platform::ToString(e.kind);
            if (e.kind == Kind::Write)
                what = "W" + e.bytes;
            else if (e.kind != Kind::Open && e.kind != Kind::Close)
                what += e.on ? "+" : "-";
            out.push_back({e.at, what});
        }
        return out;
    }
    // Answers the query window with its short (8000 ms) or long choice, or no choice.
    void AnswerQuery(Gtk::Button* choice) {
        loop->Post([choice] {
            if (choice)
                choice->clicked();
            else
                FormAbfrage->Close();
        });
    }
    // What one pin read costs on the virtual clock: a smart adapter's reply is
    // taken at the second look, 10 ms after the query.
    static Millis ReadCost() { return adapter::AdapterKind == 1 ? 10 : 0; }
    // When an ignition wait started at `start` returns true for a level the
    // pin reaches at `levelAt`: the first 100 ms look at or after it, its read,
    // the 1000 ms debounce and the confirming read.
    static Millis WaitEnds(Millis start, Millis levelAt) {
        const Millis looks = std::max<Millis>(1, (levelAt - start + 99) / 100);
        return start + 100 * looks + ReadCost() + 1000 + ReadCost();
    }
};

// Cases of a table, each run in a fresh program.
template <class Case>
class DiagnosticTable : public DiagnosticWindows, public ::testing::WithParamInterface<Case> {};

std::string AdapterName(AdapterType a) { return a == AdapterType::Smart ? "smart" : "basic"; }

// --- engine control unit ---------------------------------------------------

struct ReadingCase {
    AdapterType adapter;
    int language;
    Lines expected;
};

using MotronicReading = DiagnosticTable<ReadingCase>;

// A reading from the button to the texts, with the wake hold on output 1 for
// exactly ActivateTime, on both adapters, in German and in English.
TEST_P(MotronicReading, WakesTheUnitAndShowsBothCodes) {
    const auto& c = GetParam();
    bike.SetCodes({"1223", "2341"});
    Connect(c.adapter, Connector::Motronic);
    Form1->SET_LANGUAGE(c.language);
    Open(*FormMotronic);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{});
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    Lines during;
    loop->Post([&] { during = FormMotronic->Memo1.Lines(); });
    FormMotronic->BitBtn1Click();
    const std::string reading = c.language == 0 ? "Lese Motronic" : "Read Motronic";
    EXPECT_EQ(during, Lines{reading + "..."});
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{reading});
    EXPECT_FALSE(FormMotronic->BitBtn1.get_sensitive());
    EXPECT_FALSE(FormHint->get_visible());
    const Millis on = WaitEnds(WaitEnds(start, start), start + 2000);
    if (c.adapter == AdapterType::Smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{on, "=11"}, {on + 5000, "=10"}}));
    } else {
        EXPECT_EQ(PortEvents(start, {Kind::DTR}), (std::vector<Timed>{{on, "DTR+"}, {on + 5000, "DTR-"}}));
    }
    RunFor(30000);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), c.expected);
    EXPECT_TRUE(FormMotronic->BitBtn1.get_sensitive());
    EXPECT_FALSE(FormMotronic->TimerReadMotronic.Enabled());
    EXPECT_GT(FormMotronic->Trace.TraceFill(), 400);  // one sample per reader tick of the 20 s reading
    FormMotronic->Close();
    EXPECT_FALSE(port->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, MotronicReading,
    ::testing::Values(ReadingCase{AdapterType::Basic, 0, {"Temperaturfühler Kühlwasser", "Lambdasonde Regelgrenze"}},
                      ReadingCase{
                          AdapterType::Smart, 1, {"Coolant temperature sensor", "Lambda sensor control limit"}}),
    [](const auto& p) { return AdapterName(p.param.adapter); });

using MotronicReset = DiagnosticTable<AdapterType>;

// Clearing the fault memory: output 1 on from the confirmed ignition-off
// through the ignition-on wait and for ResetTime after it ("=11", "=11",
// "=10" on the smart adapter, DTR without a gap on the basic one), the
// progress bar at maximum ResetTime / 100 in steps of one, and the next
// reading shows "Kein Fehler".
TEST_P(MotronicReset, HoldsTheLineAndTheNextReadingFindsNoFault) {
    bike.SetCodes({"1223", "2341"});
    Connect(GetParam(), Connector::Motronic);
    FormSetup->SpinEdit_Reset_Motronic.SetValue(2000);
    Open(*FormMotronic);
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    Probe<std::pair<double, double>> bar(100, [] {
        auto& b = FormMotronic->ECProgressBar1;
        return std::pair{b.get_visible() ? b.Max() : -1.0, b.Position()};
    });
    FormMotronic->BitBtn4Click();
    bar.timer.SetEnabled(false);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"Reset Motronic beendet"});
    const Millis off = WaitEnds(start, start);
    const Millis on = WaitEnds(off, start + 2000);
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{off, "=11"}, {on, "=11"}, {on + 2000, "=10"}}));
    } else {
        EXPECT_EQ(PortEvents(start, {Kind::DTR}),
                  (std::vector<Timed>{{off, "DTR+"}, {on, "DTR+"}, {on + 2000, "DTR-"}}));
    }
    std::vector<double> positions;
    for (const auto& [tick, s] : bar.samples) {
        if (s.first < 0) continue;
        EXPECT_EQ(s.first, 20.0);
        positions.push_back(s.second);
    }
    ASSERT_GE(positions.size(), 19u);
    for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_EQ(positions[i] - positions[i - 1], 1.0) << i;
    EXPECT_FALSE(FormMotronic->ECProgressBar1.get_visible());
    EXPECT_FALSE(FormMotronic->LED_PIN_3.Active());
    EXPECT_EQ(bike.StoredCodes(), Lines{"4444"});

    const Millis again = Now();
    bike.SetIgnition(again, false);
    bike.SetIgnition(again + 2000, true);
    FormMotronic->BitBtn1Click();
    RunFor(20000);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"Kein Fehler"});
}

// A reset whose ignition-on wait fails switches output 1 off at once.
TEST_P(MotronicReset, ReleasesTheLineAtOnceWhenTheIgnitionDoesNotComeOn) {
    Connect(GetParam(), Connector::Motronic);
    Open(*FormMotronic);
    const Millis start = Now();
    FormMotronic->BitBtn4Click();
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"Timeout bei Zündung an"});
    EXPECT_FALSE(FormHint->get_visible());
    const Millis off = WaitEnds(start, start), failed = off + 5000;
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{off, "=11"}, {failed, "=10"}}));
    } else {
        EXPECT_EQ(PortEvents(start, {Kind::DTR}), (std::vector<Timed>{{off, "DTR+"}, {failed, "DTR-"}}));
    }
    EXPECT_FALSE(bike.Output(Now(), 1));
}

INSTANTIATE_TEST_SUITE_P(Adapters, MotronicReset, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return AdapterName(p.param); });

// A reset started during a reading stops the decoder for the hold only; the
// lamp of the diagnosis line shows the driven line meanwhile. (Long pulse and
// signal limits keep the reading going through the reset's waits, in which
// the decoder sees the driven line as one long pulse.)
TEST_F(DiagnosticWindows, MotronicResetDuringAReadingFreezesTheDecoderForTheHoldOnly) {
    Connect(AdapterType::Basic, Connector::Motronic);
    FormSetup->SpinEdit_Timeout_Signal.SetValue(900);
    FormSetup->SpinEdit_Timeout_Puls.SetValue(900);
    FormSetup->SpinEdit_Reset_Motronic.SetValue(2000);
    Open(*FormMotronic);
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    FormMotronic->BitBtn1Click();
    ASSERT_TRUE(FormMotronic->TimerReadMotronic.Enabled());
    RunFor(200);  // the engine unit's output is seconds away: waiting for the first pulse
    ASSERT_EQ(FormMotronic->Decoder.ReadState, diagnostics::BlinkCodeDecoder::kWaitFirstPulse);
    const Millis reset = Now();
    bike.SetIgnition(reset + 100, false);
    bike.SetIgnition(reset + 2000, true);
    struct State {
        int ticks;
        int state;
        bool driven;
        bool lamp;
    };
    Probe<State> probe(50, [] {
        return State{FormMotronic->Decoder.TickCount, FormMotronic->Decoder.ReadState, FormMotronic->LineDriven,
                     FormMotronic->LED_PIN_3.Active()};
    });
    FormMotronic->BitBtn4Click();
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"Reset Motronic beendet"});
    RunFor(1000);
    probe.timer.SetEnabled(false);
    // Tick-count changes before, during and after the hold.
    int phase = 0, moved[3] = {0, 0, 0}, during = 0;
    for (std::size_t i = 1; i < probe.samples.size(); ++i) {
        const State a = probe.samples[i - 1].second, b = probe.samples[i].second;
        if (phase == 0 && b.driven) phase = 1;
        if (phase == 1 && !b.driven) phase = 2;
        if (a.driven && b.driven) {
            ++during;
            EXPECT_EQ(a.state, b.state) << i;
            EXPECT_TRUE(b.lamp) << i;
        }
        if (a.driven == b.driven) moved[phase] += a.ticks != b.ticks;
    }
    EXPECT_GE(during, 38);    // the 2 s hold, sampled every 50 ms
    EXPECT_EQ(moved[1], 0);   // frozen
    EXPECT_GE(moved[0], 40);  // the reset's ignition waits
    EXPECT_GE(moved[2], 15);  // after the hold
    EXPECT_TRUE(FormMotronic->Decoder.Reading());
}

struct CloseCase {
    const char* name;
    AdapterType adapter;
    Millis closeAfter;  // from the button
    bool program;       // every window closed, as on SIGINT/SIGTERM
};

using ClosingDuringReset = DiagnosticTable<CloseCase>;

// Closing the window ends a wait or a hold at once, releases output 1, and
// nothing touches the port afterwards; the program's closing does the same.
TEST_P(ClosingDuringReset, ReleasesAndWritesNothingAfterwards) {
    const auto& c = GetParam();
    Connect(c.adapter, Connector::Motronic);
    Open(*FormMotronic);
    const Millis start = Now();
    bike.SetIgnition(start + 1500, true);
    platform::TTimer closer(c.closeAfter);
    Millis closedAt = -1;
    closer.OnTimer = [&](platform::TTimer& t) {
        t.SetEnabled(false);
        closedAt = Now();
        if (c.program)
            shell::CloseAllForms();
        else
            FormMotronic->Close();
    };
    closer.SetEnabled(true);
    FormMotronic->BitBtn4Click();
    ASSERT_EQ(closedAt, start + c.closeAfter);
    EXPECT_EQ(Now(), closedAt) << "the sequence went on after the close";
    if (!c.program) RunFor(10000);
    const auto after = PortEvents(closedAt, {Kind::Write, Kind::DTR, Kind::RTS, Kind::Open, Kind::Close});
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), (Timed{closedAt, "Close"}));
    EXPECT_FALSE(bike.Output(closedAt, 1));
    EXPECT_FALSE(FormHint->get_visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingDuringReset,
                         ::testing::Values(CloseCase{"wait_smart", AdapterType::Smart, 600, false},
                                           CloseCase{"hold_smart", AdapterType::Smart, 4000, false},
                                           CloseCase{"hold_basic_program_ends", AdapterType::Basic, 4000, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// With the port closed the read button does nothing and the reset button only
// clears the trace.
TEST_F(DiagnosticWindows, MotronicButtonsWithTheClosedPort) {
    Connect(AdapterType::Smart, Connector::Motronic);
    Open(*FormMotronic);
    FormMotronic->Trace.AddSample(12);
    port->Close();
    const auto logged = port->Log.size();
    FormMotronic->BitBtn1Click();
    EXPECT_EQ(FormMotronic->Trace.TraceFill(), 1);
    FormMotronic->BitBtn4Click();
    EXPECT_EQ(FormMotronic->Trace.TraceFill(), 0);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{});
    EXPECT_EQ(port->Log.size(), logged);
    EXPECT_TRUE(FormMotronic->BitBtn1.get_sensitive());
}

// --- ABS ----------------------------------------------------------------------

using AbsReading = DiagnosticTable<ReadingCase>;

// Three pulses after the ignition comes on: their text, the lamps dark at the end.
TEST_P(AbsReading, CountsThePulseGroup) {
    const auto& c = GetParam();
    Connect(c.adapter, Connector::Abs);
    Form1->SET_LANGUAGE(c.language);
    Open(*FormABS);
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    FormABS->BitBtn1Click();
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{c.language == 0 ? "Lese ABS" : "Read ABS"});
    EXPECT_TRUE(FormABS->TimerReadMotronic.Enabled());
    RunFor(15000);
    EXPECT_EQ(FormABS->Memo1.Lines(), c.expected);
    EXPECT_EQ(FormABS->Decoder.PulseCount, 3);
    EXPECT_FALSE(FormABS->LED_PIN_1.Active() || FormABS->LED_PIN_2.Active() || FormABS->LED_PIN_3.Active());
    EXPECT_TRUE(FormABS->BitBtn1.get_sensitive());
}

INSTANTIATE_TEST_SUITE_P(Adapters, AbsReading,
                         ::testing::Values(ReadingCase{AdapterType::Basic, 0, {"Radsensor vorne"}},
                                           ReadingCase{AdapterType::Smart, 1, {"Front wheel sensor"}}),
                         [](const auto& p) { return AdapterName(p.param.adapter); });

using AbsReset = DiagnosticTable<AdapterType>;

// The short reset (8000 ms): the line is held from the confirmed ignition-off
// (break, or "=11") until 8000 ms after the confirmed ignition-on; the basic
// adapter's release ends the break and reopens the port once. The progress
// bar runs to 80, and the next reading finds no fault.
TEST_P(AbsReset, HoldsTheLineAndTheNextReadingFindsNoFault) {
    const bool smart = GetParam() == AdapterType::Smart;
    Connect(GetParam(), Connector::Abs);
    Open(*FormABS);
    const Millis start = Now();
    bike.SetIgnition(start + 3000, true);
    Lines memoWhileAskingForIgnitionOn;
    Probe<std::pair<double, double>> bar(100, [&] {
        if (FormHint->get_visible() && FormHint->Label1.get_text() == "Zündung an")
            memoWhileAskingForIgnitionOn = FormABS->Memo1.Lines();
        auto& b = FormABS->ECProgressBar1;
        return std::pair{b.get_visible() ? b.Max() : -1.0, b.Position()};
    });
    AnswerQuery(&FormAbfrage->Button1);
    FormABS->BitBtn4Click();
    bar.timer.SetEnabled(false);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Reset Motronic beendet"});
    // The smart adapter's worker ends right after "=11": its end shows at once.
    const Lines expectedWhileAsking = smart ? Lines{"Reset Motronic beendet"} : Lines{"Reset ABS", "Bitte warten..."};
    EXPECT_EQ(memoWhileAskingForIgnitionOn, expectedWhileAsking);
    const Millis off = WaitEnds(start, start);
    const Millis on = WaitEnds(off, start + 3000);
    if (smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{off, "=11"}, {on + 8000, "=10"}}));
    } else {
        EXPECT_EQ(
            PortEvents(start, {Kind::Break, Kind::Open, Kind::Close, Kind::Write}),
            (std::vector<Timed>{{off, "Break+"}, {on + 8000, "Break-"}, {on + 8000, "Close"}, {on + 8000, "Open"}}));
    }
    std::vector<double> positions;
    for (const auto& [tick, s] : bar.samples) {
        if (s.first < 0) continue;
        EXPECT_EQ(s.first, 80.0);
        positions.push_back(s.second);
    }
    ASSERT_GE(positions.size(), 79u);
    EXPECT_LE(positions.front(), 1.0);
    for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_EQ(positions[i] - positions[i - 1], 1.0) << i;
    EXPECT_FALSE(FormABS->LED_PIN_2.Active());
    EXPECT_FALSE(FormABS->ECProgressBar1.get_visible());
    EXPECT_EQ(bike.StoredAbsCount(), 0);
    RunFor(100);
    EXPECT_FALSE(FormABS->Reset_Thread.Running());
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Reset Motronic beendet"});

    const Millis again = Now();
    bike.SetIgnition(again, false);
    bike.SetIgnition(again + 2000, true);
    FormABS->BitBtn1Click();
    RunFor(15000);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Kein Fehler"});
    EXPECT_FALSE(FormABS->LED_PIN_2.Active());
}

// An ignition that does not come on releases the line at once, and the
// failure stays the last word.
TEST_P(AbsReset, ReleasesTheLineAtOnceWhenTheIgnitionDoesNotComeOn) {
    Connect(GetParam(), Connector::Abs);
    Open(*FormABS);
    const Millis start = Now();
    AnswerQuery(&FormAbfrage->Button2);
    FormABS->BitBtn4Click();
    const Millis off = WaitEnds(start, start), failed = off + 5000;
    if (GetParam() == AdapterType::Smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{off, "=11"}, {failed, "=10"}}));
    } else {
        EXPECT_EQ(PortEvents(start, {Kind::Break, Kind::Open, Kind::Close, Kind::Write}),
                  (std::vector<Timed>{{off, "Break+"}, {failed, "Break-"}, {failed, "Close"}, {failed, "Open"}}));
    }
    RunFor(1000);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Timeout bei Zündung an"});
    EXPECT_FALSE(FormHint->get_visible());
    EXPECT_FALSE(FormABS->TimerResetPin.Enabled());
    EXPECT_FALSE(FormABS->Reset_Thread.Running());
    EXPECT_FALSE(bike.AbsResetLine(Now()));
}

INSTANTIATE_TEST_SUITE_P(Adapters, AbsReset, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return AdapterName(p.param); });

// No choice in the query window, or a closed port: nothing but the cleared trace.
TEST_F(DiagnosticWindows, AbsResetWithoutAChoiceOrAPortDoesNothing) {
    Connect(AdapterType::Smart, Connector::Abs);
    Open(*FormABS);
    for (const bool closedPort : {false, true}) {
        if (closedPort) port->Close();
        FormABS->Trace.AddSample(12);
        const auto logged = port->Log.size();
        AnswerQuery(closedPort ? &FormAbfrage->Button1 : nullptr);
        FormABS->BitBtn4Click();
        EXPECT_EQ(FormABS->Trace.TraceFill(), 0);
        EXPECT_EQ(FormABS->Memo1.Lines(), Lines{});
        EXPECT_EQ(port->Log.size(), logged);
        EXPECT_FALSE(FormABS->Reset_Thread.Running());
    }
}

// A driver that refuses the break: a clear line, and no completion text.
TEST_F(DiagnosticWindows, AbsResetOnAPortThatCannotHoldABreak) {
    Connect(AdapterType::Basic, Connector::Abs);
    Open(*FormABS);
    port->RefuseBreak(true);
    AnswerQuery(&FormAbfrage->Button1);
    FormABS->BitBtn4Click();
    RunFor(20000);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{diagnostics::kBreakNotHeld});
    EXPECT_TRUE(PortEvents(0, {Kind::Break}).empty());
    EXPECT_FALSE(FormHint->get_visible());
    EXPECT_FALSE(FormABS->TimerResetPin.Enabled());
    EXPECT_FALSE(FormABS->Reset_Thread.Running());
}

// A Bluetooth serial port only pulses a break: the reset says so before it
// starts and drives nothing.
TEST_F(DiagnosticWindows, AbsResetOnAPortKnownToFakeABreak) {
    dev.Write("rfcomm0", "");
    bike.SetAdapter(AdapterType::Basic);
    bike.SetConnector(Connector::Abs);
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=rfcomm0\n");
    Start();
    Open(*FormABS);
    const Millis start = Now();
    AnswerQuery(&FormAbfrage->Button1);
    FormABS->BitBtn4Click();
    EXPECT_EQ(Now(), start);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{diagnostics::kBreakNotHeld});
    EXPECT_TRUE(PortEvents(start, {Kind::Break, Kind::DTR, Kind::RTS, Kind::Write}).empty());
    EXPECT_FALSE(FormHint->get_visible());
}

// The program ending (SIGTERM closes every window) during the hold on the
// basic adapter ends the break at once; nothing follows on the port.
TEST_F(DiagnosticWindows, ProgramEndDuringTheAbsHoldEndsTheBreak) {
    Connect(AdapterType::Basic, Connector::Abs);
    Open(*FormABS);
    const Millis start = Now();
    bike.SetIgnition(start + 2000, true);
    platform::TTimer closer(6000);
    closer.OnTimer = [](platform::TTimer& t) {
        t.SetEnabled(false);
        shell::CloseAllForms();
    };
    closer.SetEnabled(true);
    AnswerQuery(&FormAbfrage->Button1);
    FormABS->BitBtn4Click();
    const Millis closedAt = start + 6000;
    EXPECT_EQ(Now(), closedAt);
    EXPECT_EQ(PortEvents(start, {Kind::Break, Kind::Open, Kind::Close, Kind::Write, Kind::DTR, Kind::RTS}),
              (std::vector<Timed>{{WaitEnds(start, start), "Break+"}, {closedAt, "Break-"}, {closedAt, "Close"}}));
    EXPECT_FALSE(FormABS->Reset_Thread.Running() && port->BreakOn());
}

// --- throttle sensor ------------------------------------------------------------

using TpsCheck = DiagnosticTable<AdapterType>;

// Switch on: output 3 on after the ignition-off wait, "TPS lesen" once the
// engine runs, then a square wave of about 20 samples per level for a switch
// changing every second; switch off: "TPS lesen beendet" and output 3 off.
TEST_P(TpsCheck, PlotsTheSwitchAndSwitchesOutput3) {
    const bool smart = GetParam() == AdapterType::Smart;
    Connect(GetParam(), Connector::Tps);
    Open(*FormTPS);
    const Millis start = Now();
    bike.StartEngine(start + 2000);
    FormTPS->ECSwitch1.Click();
    Dispatch(SwitchHandled);  // the switch's one-shot timer runs the waits
    const Millis off = WaitEnds(start + 50, start + 50);
    const Millis on = WaitEnds(off, start + 2000);
    EXPECT_EQ(Now(), on);
    EXPECT_EQ(FormTPS->Memo1.Lines(), Lines{"TPS lesen"});
    RunFor(12000);
    const Millis stopped = Now() + 50;
    FormTPS->ECSwitch1.Click();
    Dispatch(SwitchHandled);
    EXPECT_EQ(FormTPS->Memo1.Lines(), (Lines{"TPS lesen", "TPS lesen beendet"}));
    EXPECT_FALSE(FormTPS->TimerReadTPS.Enabled());
    if (smart) {
        EXPECT_EQ(SmartOutputs(start), (std::vector<Timed>{{off, "=31"}, {stopped, "=30"}}));
    } else {
        EXPECT_EQ(PortEvents(start, {Kind::RTS}), (std::vector<Timed>{{off, "RTS+"}, {stopped, "RTS-"}}));
    }

    // Runs of equal samples after the 2 s settling: whole ones inside the trace.
    const auto points = FormTPS->Trace.Points();
    std::vector<int> runs;
    int run = 0;
    for (int i = 1; i < FormTPS->Trace.TraceFill(); ++i) {
        ++run;
        if (points[i] != points[i - 1]) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 8u);
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_NEAR(runs[i], 20, 1) << i;
}

// Closing with the switch on and opening again: the closing drops output 3
// (RTS, and "=30" on the smart adapter), the start-up turns the switch off.
TEST_P(TpsCheck, ClosingWithTheSwitchOnAndOpeningAgain) {
    const bool smart = GetParam() == AdapterType::Smart;
    Connect(GetParam(), Connector::Tps);
    Open(*FormTPS);
    const Millis start = Now();
    bike.StartEngine(start + 2000);
    FormTPS->ECSwitch1.Click();
    Dispatch(SwitchHandled);
    RunFor(1000);
    ASSERT_TRUE(FormTPS->TimerReadTPS.Enabled());
    const Millis closed = Now();
    FormTPS->Close();
    EXPECT_FALSE(bike.Output(closed, 3));
    if (smart) {
        EXPECT_EQ(SmartOutputs(closed), (std::vector<Timed>{{closed, "=30"}}));
    }
    EXPECT_EQ(PortEvents(closed, {Kind::RTS, Kind::Close}).front(), (Timed{closed, "RTS-"}));
    EXPECT_TRUE(FormTPS->ECSwitch1.Checked());
    RunFor(1000);
    Open(*FormTPS);
    RunFor(60);
    EXPECT_FALSE(FormTPS->ECSwitch1.Checked());
    EXPECT_EQ(FormTPS->Memo1.Lines(), Lines{"TPS lesen beendet"});
    EXPECT_FALSE(FormTPS->TimerReadTPS.Enabled());
    EXPECT_FALSE(bike.Output(Now(), 3));
}

// An engine that does not start: the time-out, one "TPS lesen beendet", the
// switch off and output 3 off again.
TEST_P(TpsCheck, EngineNotStartedInTime) {
    Connect(GetParam(), Connector::Tps);
    Open(*FormTPS);
    FormTPS->ECSwitch1.Click();
    Dispatch(SwitchHandled);
    EXPECT_EQ(FormTPS->Memo1.Lines(), (Lines{"Timeout bei Zündung an", "TPS lesen beendet"}));
    EXPECT_FALSE(FormTPS->ECSwitch1.Checked());
    EXPECT_FALSE(bike.Output(Now(), 3));
    EXPECT_FALSE(FormHint->get_visible());
}

INSTANTIATE_TEST_SUITE_P(Adapters, TpsCheck, ::testing::Values(AdapterType::Basic, AdapterType::Smart),
                         [](const auto& p) { return AdapterName(p.param); });

// With the port closed the switch stays on and nothing is said.
TEST_F(DiagnosticWindows, TpsSwitchWithTheClosedPort) {
    Connect(AdapterType::Smart, Connector::Tps);
    Open(*FormTPS);
    port->Close();
    FormTPS->ECSwitch1.Click();
    RunFor(200);
    EXPECT_TRUE(FormTPS->ECSwitch1.Checked());
    EXPECT_EQ(FormTPS->Memo1.Lines(), Lines{});
}

// Each window's start-up stops the setup window's pin monitor, which would
// otherwise mix its input queries with the window's own.
TEST_F(DiagnosticWindows, StartUpStopsTheSetupPinMonitor) {
    Connect(AdapterType::Smart, Connector::Motronic);
    for (platform::TForm* form : std::vector<platform::TForm*>{FormMotronic, FormABS, FormTPS}) {
        FormSetup->Timer2.SetEnabled(true);
        Open(*form);
        EXPECT_FALSE(FormSetup->Timer2.Enabled());
        form->Close();
    }
}
