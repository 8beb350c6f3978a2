#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/AdapterPort.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/serial/PosixSerialPort.h"
#include "platform/util/UserFolders.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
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
// so that one reading takes a few seconds of real time. Pulses and pauses
// keep seven ticks: a reading trusts none shorter than five.
BikeConfig QuickBike(Connector connector) {
    BikeConfig c;
    c.connector = connector;
    c.codes = {"1111"};
    c.blink = {.activateMs = 300,
               .firstPulseDelayMs = 500,
               .pulseMs = 350,
               .pauseMs = 350,
               .digitGapMs = 1000,
               .zeroDigitMs = 650,
               .codeGapMs = 1000};
    c.absCount = 2;
    c.abs = {.firstPulseDelayMs = 500, .pulseMs = 350, .pauseMs = 350};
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
        app.Write(platform::kBuildTreeMarker, "");
        fs::copy_file(data + "/config/TORVAN_MODELS.ini", app.File("config/TORVAN_MODELS.ini"));
        fs::copy_file(data + "/config/FINAL_DRIVE.ini", app.File("config/FINAL_DRIVE.ini"));
        // Short waits and limits; the edit ranges take them.
        app.Write("config/TORVAN.ini",
                  "[COM]\nPORT=ttyUSB0\n[MOTRONIC]\nENGINE_ON=100\nENGINE_OFF=100\nIGNITION=3000\n"
                  "ACTIVATE_MOTRONIC=400\nGROUP=20\nSIGNAL=60\n");
        fs::create_symlink(sim.SlavePath(), dev.File("ttyUSB0"));
        application = std::make_unique<platform::TApplication>(std::make_unique<platform::GLibLoop>(),
                                                               std::make_unique<RecordingDesktop>());
        program = std::make_unique<shell::Program>(
            shell::ProgramParts{app.Dir(), dev.Dir(), [] { return std::make_unique<platform::PosixSerialPort>(); },
                                [] { return std::make_unique<platform::FakeAudioOutput>(); }});
        program->Show();
        Run(2s, [this] { return program->Port().Kind().AnswersCommands() && program->Port().Active(); });
    }
    ~PtyWindows() override {
        program->CloseAll();
        program.reset();
        application.reset();
    }
    // Shows a diagnostic window as the program opens it (not modally here) and waits for its start-up.
    template <class Window>
    Window& Open(Window& window) {
        window.Prepare(program->DiagnosticSettings(), program->ChartColours());
        window.show();
        return window;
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
    std::unique_ptr<shell::Program> program;
};

TEST_P(PtyWindows, OneReading) {
    switch (GetParam()) {
        case Connector::Motronic: {
            auto& w = Open(program->Motronic());
            ASSERT_TRUE(Run(2s, [&] { return !w.startTimer.Enabled(); }));
            // Replies as late as a USB serial chip's latency timer can make them.
            sim.SetReplyDelay(30);
            IgnitionOnIn(800);
            w.OnReadClicked();
            ASSERT_TRUE(w.Session.Sampling()) << ::testing::PrintToString(w.memo.Lines());
            ASSERT_TRUE(Run(15s, [&] { return !w.Session.Sampling(); }));
            EXPECT_EQ(w.memo.Lines(), Lines{"CO Potentiometer (nicht bei KAT-Modellen)"});
            Run(1s, [&] { return Outputs().size() >= 2; });
            EXPECT_EQ(Outputs(), (Lines{"=11", "=10"}));
            w.Close();
            break;
        }
        case Connector::Abs: {
            auto& w = Open(program->Abs());
            ASSERT_TRUE(Run(2s, [&] { return !w.startTimer.Enabled(); }));
            IgnitionOnIn(800);
            w.OnReadClicked();
            ASSERT_TRUE(w.Session.Sampling()) << ::testing::PrintToString(w.memo.Lines());
            ASSERT_TRUE(Run(15s, [&] { return !w.Session.Sampling(); }));
            EXPECT_EQ(w.memo.Lines(), Lines{"Druckmodulator hinten defekt"});
            w.Close();
            break;
        }
        case Connector::Tps: {
            auto& w = Open(program->Tps());
            ASSERT_TRUE(Run(2s, [&] { return !w.startTimer.Enabled(); }));
            IgnitionOnIn(800, true);
            w.readSwitch.Click();
            ASSERT_TRUE(Run(10s, [&] { return w.Session.Sampling(); })) << ::testing::PrintToString(w.memo.Lines());
            Run(3s, [] { return false; });  // about ten levels of the switch
            w.readSwitch.Click();
            ASSERT_TRUE(Run(2s, [&] { return !w.Session.Sampling(); }));
            EXPECT_EQ(w.memo.Lines(), (Lines{"TPS lesen", "TPS lesen beendet"}));
            // Both levels on the trace, in runs of about 300 ms (6 samples).
            const auto points = w.Trace.Points();
            int changes = 0;
            for (int i = 1; i < w.Trace.TraceFill(); ++i) changes += points[i] != points[i - 1];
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
