#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/AdapterLink.h"
#include "diagnostics/unitABS.h"
#include "diagnostics/unitMotronic.h"
#include "diagnostics/unitTPS.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "setup/unitAbfrage.h"
#include "setup/unitSetup.h"
#include "shell/AdapterHub.h"
#include "shell/Forms.h"
#include "shell/unitMain.h"
#include "simulator/PtySimulator.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/TempDir.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using simulator::BikeConfig;
using simulator::Connector;
using simulator::SmartCommand;

namespace {

// A quick bike: short blink codes, a short ABS group, a fast throttle switch,
// so that one reading takes a few seconds of real time.
BikeConfig QuickBike(Connector connector) {
    BikeConfig c;
    c.connector = connector;
    c.codes = {"1111"};
    c.blink = {.activateMs = 300,
               .firstPulseDelayMs = 500,
               .pulseMs = 150,
               .pauseMs = 150,
               .digitGapMs = 1000,
               .zeroDigitMs = 650,
               .codeGapMs = 1000};
    c.absCount = 2;
    c.abs = {.firstPulseDelayMs = 500, .pulseMs = 200, .pauseMs = 200};
    c.tpsSettleMs = 600;
    c.tpsPhases = {300, 300};
    return c;
}

}  // namespace

// The real program pieces in real time: the windows on the GLib loop, the
// termios port on a pseudo-terminal, the smart adapter and the bike behind it
// in the simulator. One short reading per window.
class PtyWindows : public ::testing::TestWithParam<Connector> {
protected:
    PtyWindows() : sim(QuickBike(GetParam())) {
        namespace fs = std::filesystem;
        const std::string data = TORVAN_TEST_DATA;
        fs::create_directories(app.File("config"));
        fs::copy_file(data + "/config/TORVAN_MODELS.ini", app.File("config/TORVAN_MODELS.ini"));
        fs::copy_file(data + "/config/FINAL_DRIVE.ini", app.File("config/FINAL_DRIVE.ini"));
        app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
        fs::create_symlink(sim.SlavePath(), dev.File("ttyUSB0"));
        application = std::make_unique<platform::TApplication>(std::make_unique<platform::GLibLoop>(),
                                                               std::make_unique<RecordingDesktop>());
        shell::CreateForms(app.Dir(), dev.Dir());
        Form1->show();
        Run(2s, [] { return shell::AdapterPort().AdapterKind == 1 && shell::AdapterPort().Active(); });
        // Short waits and limits; the edit ranges take them.
        FormSetup->SpinEdit_Engine_ON.SetValue(100);
        FormSetup->SpinEdit_Engine_OFF.SetValue(100);
        FormSetup->SpinEdit_Timeout_Ignition.SetValue(3000);
        FormSetup->SpinEdit_Activate_Motronic.SetValue(400);
        FormSetup->SpinEdit_Timeout_Group.SetValue(20);
        FormSetup->SpinEdit_Timeout_Signal.SetValue(60);
    }
    ~PtyWindows() override {
        shell::CloseAllForms();
        shell::DestroyForms();
        application.reset();
    }
    // Dispatches real events until `done` holds or `limit` has passed.
    static bool Run(std::chrono::milliseconds limit, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + limit;
        platform::TTimer poke(20);  // keeps the loop waking up to look at the clock
        poke.SetEnabled(true);
        return platform::Application->WaitUntil([&] { return done() || std::chrono::steady_clock::now() > end; }) &&
               done();
    }
    void IgnitionOnIn(simulator::Millis ms, bool engine = false) {
        sim.WithBike([&](simulator::Bike& bike, simulator::Millis now) {
            if (engine)
                bike.StartEngine(now + ms);
            else
                bike.SetIgnition(now + ms, true);
        });
    }
    std::vector<std::string> Outputs() const {
        std::vector<std::string> out;
        for (const auto& r : sim.ReceivedCommands())
            if (r.command.kind == SmartCommand::Kind::SetOutput) out.push_back(r.command.raw);
        return out;
    }

    TempDir app;
    TempDir dev;
    simulator::PtySimulator sim;
    std::unique_ptr<platform::TApplication> application;
};

TEST_P(PtyWindows, OneReading) {
    switch (GetParam()) {
        case Connector::Motronic: {
            FormMotronic->show();
            ASSERT_TRUE(Run(2s, [] { return !FormMotronic->TimerStart.Enabled(); }));
            // Replies as late as a USB serial chip's latency timer can make them.
            sim.SetReplyDelay(30);
            IgnitionOnIn(800);
            FormMotronic->BitBtn1Click();
            ASSERT_TRUE(FormMotronic->Session.Sampling()) << ::testing::PrintToString(FormMotronic->Memo1.Lines());
            ASSERT_TRUE(Run(15s, [] { return FormMotronic->Session.Decoder().Finished(); }));
            EXPECT_EQ(FormMotronic->Memo1.Lines(), Lines{"CO Potentiometer (nicht bei KAT-Modellen)"});
            Run(1s, [&] { return Outputs().size() >= 2; });
            EXPECT_EQ(Outputs(), (Lines{"=11", "=10"}));
            FormMotronic->Close();
            break;
        }
        case Connector::Abs: {
            FormABS->show();
            ASSERT_TRUE(Run(2s, [] { return !FormABS->Timer1.Enabled(); }));
            IgnitionOnIn(800);
            FormABS->BitBtn1Click();
            ASSERT_TRUE(FormABS->Session.Sampling()) << ::testing::PrintToString(FormABS->Memo1.Lines());
            ASSERT_TRUE(Run(15s, [] { return FormABS->Session.Decoder().Finished(); }));
            EXPECT_EQ(FormABS->Memo1.Lines(), Lines{"Druckmodulator hinten defekt"});
            FormABS->Close();
            break;
        }
        case Connector::Tps: {
            FormTPS->show();
            ASSERT_TRUE(Run(2s, [] { return !FormTPS->Timer1.Enabled(); }));
            IgnitionOnIn(800, true);
            FormTPS->ECSwitch1.Click();
            ASSERT_TRUE(Run(10s, [] { return FormTPS->Session.Sampling(); }))
                << ::testing::PrintToString(FormTPS->Memo1.Lines());
            Run(3s, [] { return false; });  // about ten levels of the switch
            FormTPS->ECSwitch1.Click();
            ASSERT_TRUE(Run(2s, [] { return !FormTPS->Session.Sampling(); }));
            EXPECT_EQ(FormTPS->Memo1.Lines(), (Lines{"TPS lesen", "TPS lesen beendet"}));
            // Both levels on the trace, in runs of about 300 ms (6 samples).
            const auto points = FormTPS->Trace.Points();
            int changes = 0;
            for (int i = 1; i < FormTPS->Trace.TraceFill(); ++i) changes += points[i] != points[i - 1];
            EXPECT_GE(changes, 8);
            EXPECT_LE(changes, 16);
            Run(1s, [&] { return Outputs().size() >= 2; });
            EXPECT_EQ(Outputs(), (Lines{"=31", "=30"}));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PtyWindows, ::testing::Values(Connector::Motronic, Connector::Abs, Connector::Tps),
                         [](const auto& p) { return std::string(simulator::ToString(p.param)); });
