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

#include "adapter/AdapterLink.h"
#include "adapter/unitHint.h"
#include "diagnostics/unitABS.h"
#include "diagnostics/unitMotronic.h"
#include "diagnostics/unitTPS.h"
#include "i18n/ResourceStrings.h"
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
        app.Write("config/TORVAN.ini", "[COM]\nPORT=" + device + "\n");
        Start();
        ASSERT_EQ(Form1->LazSerial1->AdapterKind, adapter == AdapterType::Smart ? 1 : 0);
    }
    // Shows a window and runs its start-up tick.
    void Open(platform::TForm& form) {
        form.show();
        RunFor(60);
    }
    Millis Now() const { return loop->NowMs(); }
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
    Form1->SET_LANGUAGE(1);
    Open(*FormMotronic);
    EXPECT_TRUE(Sensitive(FormMotronic->BitBtn1));
    EXPECT_TRUE(Sensitive(FormMotronic->BitBtn4));
    bike.SetIgnition(Now() + 2000, true);
    struct Seen {
        std::string hint;
        bool read, reset;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        seen.push_back({FormHint->get_visible() ? FormHint->Label1.get_text().raw() : "",
                        Sensitive(FormMotronic->BitBtn1), Sensitive(FormMotronic->BitBtn4)});
    };
    When([] { return FormHint->get_visible(); }, look);
    FormMotronic->BitBtn1.clicked();
    look();
    RunFor(3000);
    look();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hint, "Ignition off");
    EXPECT_FALSE(seen[0].read || seen[0].reset);
    EXPECT_EQ(seen[1].hint, "");
    EXPECT_FALSE(seen[1].read);
    EXPECT_TRUE(seen[1].reset) << "a reset may run while the codes come";
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"Read Motronic"});
    RunFor(30000);
    EXPECT_EQ(FormMotronic->Memo1.Lines(), (Lines{"Coolant temperature sensor", "Lambda sensor control limit"}));
    EXPECT_TRUE(Sensitive(FormMotronic->BitBtn1));
    EXPECT_GT(FormMotronic->Trace.TraceFill(), 400);
    FormMotronic->Close();
    EXPECT_FALSE(port->IsOpen());
}

// Unplugged during the reading's wait: the window says so in its own words,
// its action buttons go grey, Close and Help stay.
TEST_F(DiagnosticWindows, UnplugIsShownAndTheButtonsCannotAct) {
    Connect(AdapterType::Basic, Connector::Motronic);
    Open(*FormMotronic);
    When([] { return FormHint->get_visible(); }, [this] { port->Unplug(); });
    FormMotronic->BitBtn1.clicked();
    EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{i18n::Text("unitmain.adapter_lost")});
    EXPECT_FALSE(Sensitive(FormMotronic->BitBtn1));
    EXPECT_FALSE(Sensitive(FormMotronic->BitBtn4));
    EXPECT_TRUE(Sensitive(FormMotronic->SpeedButton1));
    EXPECT_TRUE(Sensitive(FormMotronic->BitBtn3));
    EXPECT_FALSE(FormHint->get_visible());
    EXPECT_FALSE(port->IsOpen());
}

// Closing the window during the hold ends it at once: output 1 off, then the
// port closed, nothing afterwards; the program's closing (SIGTERM) the same.
TEST_F(DiagnosticWindows, ClosingDuringTheHoldReleasesAndWritesNothingAfterwards) {
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program);
        if (!started) Connect(AdapterType::Basic, Connector::Motronic);
        Open(*FormMotronic);
        bike.SetIgnition(Now(), false);
        bike.SetIgnition(Now() + 1500, true);
        Millis closedAt = -1;
        When([] { return FormMotronic->ECProgressBar1.get_visible(); }, [&] {
            closedAt = Now();
            if (program)
                shell::CloseAllForms();
            else
                FormMotronic->Close();
        });
        FormMotronic->BitBtn4.clicked();
        ASSERT_GE(closedAt, 0);
        EXPECT_EQ(Now(), closedAt) << "the sequence went on after the close";
        std::vector<Kind> after;
        for (const auto& e : port->Log)
            if (e.at >= closedAt) after.push_back(e.kind);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back(), Kind::Close);
        EXPECT_FALSE(bike.Output(closedAt, 1));
        EXPECT_FALSE(FormHint->get_visible());
    }
}

// The query says what it asks, with both holds, in the window's language;
// Escape is no choice, and the reset does not start.
TEST_F(DiagnosticWindows, AbsQueryAsksInWordsAndEscapeIsNoChoice) {
    Connect(AdapterType::Smart, Connector::Abs);
    Form1->SET_LANGUAGE(1);
    FormSetup->Spinedit_RESET_ABS_SHORT.SetValue(8000);
    FormSetup->Spinedit_RESET_ABS_LONG.SetValue(80000);
    Open(*FormABS);
    const auto logged = port->Log.size();
    std::string question, first, second;
    loop->Post([&] {
        question = FormAbfrage->Label1.get_text();
        first = FormAbfrage->Button1.get_label();
        second = FormAbfrage->Button2.get_label();
        GdkEventKey key{};
        key.type = GDK_KEY_PRESS;
        key.window = FormAbfrage->get_window()->gobj();
        key.keyval = GDK_KEY_Escape;
        gtk_widget_event(GTK_WIDGET(FormAbfrage->gobj()), reinterpret_cast<GdkEvent*>(&key));
    });
    FormABS->BitBtn4.clicked();
    EXPECT_EQ(question, "How long should the ABS reset hold the line?");
    EXPECT_EQ(first, "Short reset\n8.0 sec");
    EXPECT_EQ(second, "Long reset\n80.0 sec");
    EXPECT_FALSE(FormAbfrage->get_visible());
    EXPECT_EQ(FormAbfrage->Tag, -1);
    EXPECT_EQ(port->Log.size(), logged);
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{});
}

// A choice in the query runs the reset with it; "ABS reset finished" comes
// after the hold, the line released, the progress bar gone.
TEST_F(DiagnosticWindows, AbsResetWithTheShortHold) {
    Connect(AdapterType::Smart, Connector::Abs);
    Open(*FormABS);
    bike.SetIgnition(Now() + 2000, true);
    loop->Post([] { FormAbfrage->Button1.clicked(); });
    FormABS->BitBtn4.clicked();
    EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Reset ABS beendet"});
    EXPECT_FALSE(bike.AbsResetLine(Now()));
    EXPECT_FALSE(FormABS->ECProgressBar1.get_visible());
    EXPECT_EQ(bike.StoredAbsCount(), 0);
    EXPECT_TRUE(Sensitive(FormABS->BitBtn4));
}

// A basic adapter on a Bluetooth port cannot hold the reset line: the window
// says so with the reason before any question is asked.
TEST_F(DiagnosticWindows, AbsResetOnABluetoothPortIsRefusedBeforeTheQuery) {
    Connect(AdapterType::Basic, Connector::Abs, "rfcomm0");
    Open(*FormABS);
    bool asked = false;
    When([] { return FormAbfrage->get_visible(); }, [&] {
        asked = true;
        FormAbfrage->Close();
    });
    FormABS->BitBtn4.clicked();
    RunFor(100);
    EXPECT_FALSE(asked);
    const Lines memo = FormABS->Memo1.Lines();
    ASSERT_EQ(memo.size(), 3u);
    EXPECT_EQ(memo[1], "Bluetooth-Anschlüsse senden ein Break nur kurz");
    EXPECT_TRUE(port->EventsOf(Kind::Break).empty());
}

// The program ending (SIGTERM closes every window) during the hold on the
// basic adapter ends the break at once; nothing follows on the port.
TEST_F(DiagnosticWindows, ProgramEndDuringTheAbsHoldEndsTheBreak) {
    Connect(AdapterType::Basic, Connector::Abs);
    Open(*FormABS);
    bike.SetIgnition(Now() + 2000, true);
    Millis closedAt = -1;
    When([] { return FormABS->ECProgressBar1.get_visible(); }, [&] {
        closedAt = Now();
        shell::CloseAllForms();
    });
    loop->Post([] { FormAbfrage->Button1.clicked(); });
    FormABS->BitBtn4.clicked();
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
    Open(*FormTPS);
    bike.StartEngine(Now() + 2000);
    FormTPS->ECSwitch1.Click();
    RunFor(4000);
    EXPECT_EQ(FormTPS->Memo1.Lines(), Lines{"TPS lesen"});
    EXPECT_TRUE(bike.Output(Now(), 3));
    EXPECT_TRUE(Sensitive(FormTPS->ECSwitch1)) << "it can always be turned off";
    FormTPS->Close();
    EXPECT_FALSE(bike.Output(Now(), 3));
    EXPECT_TRUE(FormTPS->ECSwitch1.Checked());
    RunFor(1000);
    Open(*FormTPS);
    RunFor(60);
    EXPECT_FALSE(FormTPS->ECSwitch1.Checked());
    EXPECT_EQ(FormTPS->Memo1.Lines(), Lines{"TPS lesen beendet"});
    EXPECT_FALSE(bike.Output(Now(), 3));
}

// With the port closed the switch cannot be turned on.
TEST_F(DiagnosticWindows, TpsSwitchIsGreyWhileThePortIsClosed) {
    Connect(AdapterType::Smart, Connector::Tps);
    port->FailOpen(port->Device(), platform::SerialFailure::Missing);
    port->Close();
    loop->Post([] { FormSetup->Close(); });  // the start-up shows Setup for another port
    Open(*FormTPS);
    RunFor(100);
    EXPECT_FALSE(Sensitive(FormTPS->ECSwitch1));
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
