// The three diagnostic windows as windows: their buttons and switch wired to
// their session, what they show of it, the query and the pop-up they use,
// and their start-up and closing. The procedures themselves are tested
// headless in tests/diagnostics.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "adapter/AdapterPort.h"
#include "adapter/InstructionWindow.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/TTimer.h"
#include "setup/ResetQuery.h"
#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "tests/gui/GuiFixture.h"

using platform::FakeSerialPort;
using platform::Millis;
using simulator::AdapterType;
using simulator::Connector;
using Kind = FakeSerialPort::Event::Kind;
using Lines = std::vector<std::string>;

// The windows on virtual time, against the virtual motorcycle behind a basic
// or a smart adapter on the fake port.
class DiagnosticWindows : public GuiFixture {
protected:
    void Connect(AdapterType adapter, Connector connector, const std::string& device = "ttyUSB0") {
        dev.Write(device, "");
        bike.SetAdapter(adapter);
        bike.SetConnector(connector);
        InstallData();
        InstallLanguagesAndDocs();
        app.Write("config/TORVAN.ini", "[COM]\nPORT=" + device + "\n" + extraSettings);
        Start();
        ASSERT_EQ(Port().Kind().Key(), adapter == AdapterType::Smart ? "smart" : "basic");
    }
    // Shows a window with the program's settings, as the program opens it
    // (but not modally), and runs its start-up tick.
    void Open(diagnostics::DiagnosticWindow& form) {
        form.Prepare(Program().DiagnosticSettings(), Program().ChartColours());
        form.show();
        RunFor(60);
    }
    Millis Now() const { return loop->NowMs(); }
    std::string extraSettings;  // more lines for the settings file
    // Runs `action` once `phase()` holds (looked at every 10 ms).
    void When(std::function<bool()> phase, std::function<void()> action) {
        watcher_.OnTimer = [phase = std::move(phase), action = std::move(action)](platform::TTimer& t) {
            if (!phase()) return;
            t.SetEnabled(false);
            action();
        };
        watcher_.SetEnabled(true);
    }
    static bool Sensitive(Gtk::Widget& w) { return w.get_sensitive(); }

private:
    platform::TTimer watcher_{10};
};

// The read button runs the reading: the pop-up asks for each step, the
// buttons follow what can act (neither during the waits and the hold, only
// the reset while the codes come), and the memo shows the codes' texts in
// the window's language.
TEST_F(DiagnosticWindows, MotronicButtonsRunTheReadingInTheWindowsLanguage) {
    bike.SetCodes({"1223", "2341"});
    Connect(AdapterType::Smart, Connector::Motronic);
    Program().ApplyLanguage(1);
    Open(Motronic());
    EXPECT_TRUE(Sensitive(Motronic().readButton));
    EXPECT_TRUE(Sensitive(Motronic().resetButton));
    bike.SetIgnition(Now() + 2000, true);
    struct Seen {
        std::string hint;
        bool read, reset;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back({Hint().get_visible() ? Hint().instructionLabel.get_text().raw() : "",
                        Sensitive(Motronic().readButton), Sensitive(Motronic().resetButton)});
    };
    When([] { return Hint().get_visible(); }, look);
    Motronic().readButton.clicked();
    look();
    RunFor(3000);
    look();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hint, "Ignition off");
    EXPECT_FALSE(seen[0].read || seen[0].reset);
    EXPECT_EQ(seen[1].hint, "");
    EXPECT_FALSE(seen[1].read);
    EXPECT_TRUE(seen[1].reset) << "a reset may run while the codes come";
    EXPECT_EQ(Motronic().memo.Lines(), Lines{"Read Motronic"});
    RunFor(30000);
    EXPECT_EQ(Motronic().memo.Lines(), (Lines{"Coolant temperature sensor", "Lambda sensor control limit"}));
    EXPECT_TRUE(Sensitive(Motronic().readButton));
    EXPECT_GT(Motronic().Trace.TraceFill(), 400);
    Motronic().Close();
    EXPECT_FALSE(port->IsOpen());
}

// Unplugged during the reading's wait: the window says so in its own words,
// its action buttons go grey, Close and Help stay.
TEST_F(DiagnosticWindows, UnplugIsShownAndTheButtonsCannotAct) {
    Connect(AdapterType::Basic, Connector::Motronic);
    Open(Motronic());
    When([] { return Hint().get_visible(); }, [this] { port->Unplug(); });
    Motronic().readButton.clicked();
    EXPECT_EQ(Motronic().memo.Lines(), Lines{i18n::Text("unitmain.adapter_lost")});
    EXPECT_FALSE(Sensitive(Motronic().readButton));
    EXPECT_FALSE(Sensitive(Motronic().resetButton));
    EXPECT_TRUE(Sensitive(Motronic().closeButton));
    EXPECT_TRUE(Sensitive(Motronic().helpButton));
    EXPECT_FALSE(Hint().get_visible());
    EXPECT_FALSE(port->IsOpen());
}

// Closing the window during the hold ends it at once: output 1 off, then the
// port closed, nothing afterwards; the program's closing (SIGTERM) the same.
TEST_F(DiagnosticWindows, ClosingDuringTheHoldReleasesAndWritesNothingAfterwards) {
    for (const bool wholeProgram : {false, true}) {
        SCOPED_TRACE(wholeProgram);
        if (!started) Connect(AdapterType::Basic, Connector::Motronic);
        Open(Motronic());
        bike.SetIgnition(Now(), false);
        bike.SetIgnition(Now() + 1500, true);
        Millis closedAt = -1;
        When([] { return Motronic().holdProgress.get_visible(); },
             [&] {
                 closedAt = Now();
                 if (wholeProgram)
                     Program().CloseAll();
                 else
                     Motronic().Close();
             });
        desktop->answers = {true};  // clear the memory
        Motronic().resetButton.clicked();
        ASSERT_GE(closedAt, 0);
        EXPECT_EQ(Now(), closedAt) << "the sequence went on after the close";
        std::vector<Kind> after;
        for (const auto& e : port->Log)
            if (e.at >= closedAt) after.push_back(e.kind);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back(), Kind::Close);
        EXPECT_FALSE(bike.Output(closedAt, 1));
        EXPECT_FALSE(Hint().get_visible());
    }
}

// The query says what it asks, with both holds, in the window's language;
// Escape is no choice, and the reset does not start.
TEST_F(DiagnosticWindows, AbsQueryAsksInWordsAndEscapeIsNoChoice) {
    extraSettings = "[MOTRONIC]\nABS_LONG=80000\n";
    Connect(AdapterType::Smart, Connector::Abs);
    Program().ApplyLanguage(1);
    Open(Abs());
    const auto logged = port->Log.size();
    std::string question, first, second;
    loop->Post([&] {
        question = Query().questionLabel.get_text();
        first = Query().shortButton.get_label();
        second = Query().longButton.get_label();
        GdkEventKey key{};
        key.type = GDK_KEY_PRESS;
        key.window = Query().get_window()->gobj();
        key.keyval = GDK_KEY_Escape;
        gtk_widget_event(GTK_WIDGET(Query().gobj()), reinterpret_cast<GdkEvent*>(&key));
    });
    desktop->answers = {true};  // clear the memory
    Abs().resetButton.clicked();
    EXPECT_EQ(question, "How long should the ABS reset hold the line?");
    EXPECT_EQ(first, "Short reset\n8.0 sec");
    EXPECT_EQ(second, "Long reset\n80.0 sec");
    EXPECT_FALSE(Query().get_visible());
    EXPECT_EQ(Query().Tag, -1);
    EXPECT_EQ(port->Log.size(), logged);
    EXPECT_EQ(Abs().memo.Lines(), Lines{});
}

// Saying no to clearing, or giving no hold, keeps the reading's trace on the
// ABS window, as on the engine window: nothing has started.
TEST_F(DiagnosticWindows, AbsTraceStaysWhenTheResetIsNotStarted) {
    Connect(AdapterType::Smart, Connector::Abs);
    bike.SetAbsCount(3);
    Open(Abs());
    bike.SetIgnition(Now(), false);
    bike.SetIgnition(Now() + 2000, true);
    Abs().readButton.clicked();
    RunFor(15000);
    const int fill = Abs().Trace.TraceFill();
    ASSERT_GT(fill, 100);
    desktop->answers = {false};  // keep the memory
    Abs().resetButton.clicked();
    EXPECT_EQ(Abs().Trace.TraceFill(), fill);
    loop->Post([] { Query().Close(); });  // cleared, but no hold chosen
    desktop->answers = {true};
    Abs().resetButton.clicked();
    EXPECT_EQ(Abs().Trace.TraceFill(), fill);
}

// A choice in the query runs the reset with it; "ABS reset finished" comes
// after the hold, the line released, the progress bar gone.
TEST_F(DiagnosticWindows, AbsResetWithTheShortHold) {
    Connect(AdapterType::Smart, Connector::Abs);
    Open(Abs());
    bike.SetIgnition(Now() + 2000, true);
    loop->Post([] { Query().shortButton.clicked(); });
    desktop->answers = {true, false};  // clear the memory; no reading afterwards
    Abs().resetButton.clicked();
    RunFor(10);
    EXPECT_EQ(Abs().memo.Lines(), Lines{"Reset ABS beendet"});
    EXPECT_FALSE(bike.AbsResetLine(Now()));
    EXPECT_FALSE(Abs().holdProgress.get_visible());
    EXPECT_EQ(bike.StoredAbsCount(), 0);
    EXPECT_TRUE(Sensitive(Abs().resetButton));
}

// A basic adapter on a Bluetooth port cannot hold the reset line: the window
// says so with the reason before any question is asked.
TEST_F(DiagnosticWindows, AbsResetOnABluetoothPortIsRefusedBeforeTheQuery) {
    Connect(AdapterType::Basic, Connector::Abs, "rfcomm0");
    Open(Abs());
    bool asked = false;
    When([] { return Query().get_visible(); },
         [&] {
             asked = true;
             Query().Close();
         });
    Abs().resetButton.clicked();
    RunFor(100);
    EXPECT_FALSE(asked);
    const Lines memo = Abs().memo.Lines();
    ASSERT_EQ(memo.size(), 3u);
    EXPECT_EQ(memo[1], "Bluetooth-Anschlüsse senden ein Break nur kurz");
    EXPECT_TRUE(port->EventsOf(Kind::Break).empty());
}

// The program ending (SIGTERM closes every window) during the hold on the
// basic adapter ends the break at once; nothing follows on the port.
TEST_F(DiagnosticWindows, ProgramEndDuringTheAbsHoldEndsTheBreak) {
    Connect(AdapterType::Basic, Connector::Abs);
    Open(Abs());
    bike.SetIgnition(Now() + 2000, true);
    Millis closedAt = -1;
    When([] { return Abs().holdProgress.get_visible(); },
         [&] {
             closedAt = Now();
             Program().CloseAll();
         });
    loop->Post([] { Query().shortButton.clicked(); });
    desktop->answers = {true};  // clear the memory
    Abs().resetButton.clicked();
    ASSERT_GE(closedAt, 0);
    EXPECT_EQ(Now(), closedAt);
    const auto breaks = port->EventsOf(Kind::Break);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[1].at, closedAt);
    EXPECT_EQ(port->Log.back().kind, Kind::Close);
    EXPECT_FALSE(port->BreakOn());
}

// The switch starts and stops the check; closing with it on drops output 3
// (RTS, and "=30" on the smart adapter) and the next start-up turns it off.
TEST_F(DiagnosticWindows, TpsSwitchRunsTheCheckAndTheStartUpTurnsItOff) {
    Connect(AdapterType::Smart, Connector::Tps);
    Open(Tps());
    bike.StartEngine(Now() + 2000);
    Tps().readSwitch.Click();
    RunFor(4000);
    EXPECT_EQ(Tps().memo.Lines(), Lines{"TPS lesen"});
    EXPECT_TRUE(bike.Output(Now(), 3));
    EXPECT_TRUE(Sensitive(Tps().readSwitch)) << "it can always be turned off";
    Tps().Close();
    EXPECT_FALSE(bike.Output(Now(), 3));
    EXPECT_TRUE(Tps().readSwitch.Checked());
    RunFor(1000);
    Open(Tps());
    RunFor(60);
    EXPECT_FALSE(Tps().readSwitch.Checked());
    EXPECT_EQ(Tps().memo.Lines(), Lines{"TPS lesen beendet"});
    EXPECT_FALSE(bike.Output(Now(), 3));
}

// With the port closed the switch cannot be turned on.
TEST_F(DiagnosticWindows, TpsSwitchIsGreyWhileThePortIsClosed) {
    Connect(AdapterType::Smart, Connector::Tps);
    port->FailOpen(port->Device(), platform::SerialFailure::Missing);
    port->Close();
    loop->Post([] { SetupForm().Close(); });  // the start-up shows Setup for another port
    Open(Tps());
    RunFor(100);
    EXPECT_FALSE(Sensitive(Tps().readSwitch));
    EXPECT_EQ(Tps().memo.Lines(), Lines{});
}

// Opening a diagnostic window stops the setup window's pin monitor, which
// would otherwise mix its input queries with the window's own.
TEST_F(DiagnosticWindows, OpeningAWindowStopsThePinMonitor) {
    Connect(AdapterType::Smart, Connector::Motronic);
    const std::pair<shell::Module, diagnostics::DiagnosticWindow*> windows[] = {
        {shell::Module::Motronic, &Motronic()}, {shell::Module::Abs, &Abs()}, {shell::Module::Tps, &Tps()}};
    for (const auto& [module, form] : windows) {
        Program().Connection().StartMonitor();
        bool monitoring = true;
        loop->Post([&, form = form] {
            RunFor(60);
            monitoring = Program().Connection().Monitoring();
            form->Close();
        });
        Program().OpenModule(module);
        EXPECT_FALSE(monitoring);
    }
}
