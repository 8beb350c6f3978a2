#include <gtest/gtest.h>

#include "i18n/ResourceStrings.h"

#include <filesystem>

#include "adapter/AdapterPort.h"
#include "setup/ResetQuery.h"
#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "shell/SettingsFile.h"
#include "tests/gui/GuiFixture.h"

using platform::FakeSerialPort;

class SetupWindowTest : public GuiFixture {
protected:
    void AddDevices(std::initializer_list<const char*> names) {
        for (const char* n : names) dev.Write(n, "");
    }
    std::vector<std::string> PortEntries() {
        std::vector<std::string> out;
        for (const auto& row : SetupForm().portList.get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            out.push_back(text.raw());
        }
        return out;
    }
    // Shows the setup window modally; `during` runs 60 ms later (after its
    // settings read), then it closes. Fails the test when `during` never ran.
    void ShowSetup(std::function<void()> during) {
        bool ran = false;
        loop->Post([this, during, &ran] {
            RunFor(60);
            ran = true;
            during();
            SetupForm().Close();
        });
        Main().setupButton.clicked();
        EXPECT_TRUE(ran) << "the setup window closed before the check ran";
    }
};

TEST_F(SetupWindowTest, PortListOrderAndLimits) {
    AddDevices({"ttyUSB3", "rfcomm0", "ttyUSB0", "ttyUSB21", "ttyS0", "rfcomm20"});
    InstallData();
    Start();
    EXPECT_EQ(PortEntries(), (std::vector<std::string>{dev.Dir() + "ttyUSB0", dev.Dir() + "ttyUSB3",
                                                       dev.Dir() + "rfcomm0", dev.Dir() + "rfcomm20"}));
}

TEST_F(SetupWindowTest, StoredPortMatchesByContainmentAndDetectsTheAdapter) {
    AddDevices({"ttyUSB10"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=" + dev.Dir() + "ttyUSB1\n");
    Start();  // the start-up step reads the setup sections and connects
    EXPECT_EQ(SetupForm().PortText(), dev.Dir() + "ttyUSB10");
    EXPECT_EQ(Port().Device, dev.Dir() + "ttyUSB10");
    EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
    EXPECT_TRUE(SetupForm().portStatusLabel.get_visible());
    EXPECT_EQ(Port().Kind().Key(), "smart");
    // opened, identified, then all outputs off
    const auto writes = port->EventsOf(FakeSerialPort::Event::Kind::Write);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, "=0\r");
    EXPECT_EQ(writes[1].bytes, "=X\r");
}

TEST_F(SetupWindowTest, DefaultPortSelectsNothingAndCannotOpen) {
    AddDevices({"ttyUSB0"});
    InstallData();
    Start();
    EXPECT_EQ(SetupForm().portList.get_active_row_number(), -1);
    EXPECT_EQ(SetupForm().portStatusLabel.get_text(), i18n::Text("setup.cant_open"));
    EXPECT_FALSE(SetupForm().portReasonLabel.get_text().empty());
    EXPECT_FALSE(Port().Active());
}

TEST_F(SetupWindowTest, BasicAdapterWhenNothingAnswers) {
    AddDevices({"ttyUSB0"});
    bike.SetAdapter(simulator::AdapterType::Basic);
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
    Start();
    EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Basic");
    EXPECT_EQ(Port().Kind().Key(), "basic");
    // outputs off on activation: RTS, then DTR
    std::vector<FakeSerialPort::Event::Kind> lowered;
    for (const auto& e : port->Log)
        if ((e.kind == FakeSerialPort::Event::Kind::RTS || e.kind == FakeSerialPort::Event::Kind::DTR) && !e.on)
            lowered.push_back(e.kind);
    ASSERT_GE(lowered.size(), 2u);
    EXPECT_EQ(lowered[lowered.size() - 2], FakeSerialPort::Event::Kind::RTS);
    EXPECT_EQ(lowered.back(), FakeSerialPort::Event::Kind::DTR);
}

// A basic adapter on a port that cannot hold a break is named at once, with
// the reason, not only when the ABS reset is chosen; a smart one on the same
// port is not.
TEST_F(SetupWindowTest, BreakWarningAsSoonAsABasicAdapterIsFoundOnSuchAPort) {
    AddDevices({"rfcomm0"});
    bike.SetAdapter(simulator::AdapterType::Basic);
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=rfcomm0\n");
    Start();
    EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Basic");
    EXPECT_EQ(SetupForm().portReasonLabel.get_text(), "Kein ABS-Reset: Bluetooth hält kein Break");
    EXPECT_NE(SetupForm().portReasonLabel.get_tooltip_text().find("Smart-Adapter"), std::string::npos);
    bike.SetAdapter(simulator::AdapterType::Smart);
    ShowSetup([this] {
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
        EXPECT_EQ(SetupForm().portReasonLabel.get_text(), "");
    });
}

// Each showing lists the ports there are now: an adapter plugged in (or
// plugged back in under a new name) while the program runs can be chosen.
TEST_F(SetupWindowTest, EachShowingScansThePortsAgain) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
    Start();
    EXPECT_EQ(PortEntries(), std::vector<std::string>{dev.Dir() + "ttyUSB0"});
    std::filesystem::remove(dev.File("ttyUSB0"));
    AddDevices({"ttyUSB1"});
    ShowSetup([this] { EXPECT_EQ(PortEntries(), std::vector<std::string>{dev.Dir() + "ttyUSB1"}); });
}

TEST_F(SetupWindowTest, ExpertModeHeightsAndLiveLamps) {
    AddDevices({"ttyUSB0"});
    bike.SetAdapter(simulator::AdapterType::Basic);
    bike.SetConnector(simulator::Connector::Abs);  // input #1: ignition sense, active while off
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n[SYSTEM]\nEXPERT=1\n");
    Start();
    EXPECT_TRUE(SetupForm().expertModeBox.get_active());
    EXPECT_EQ(SetupForm().ClientHeight(), 444);
    EXPECT_TRUE(Program().Connection().Monitoring());
    RunFor(250);
    EXPECT_TRUE(SetupForm().pin1Led.Active());
    bike.SetIgnition(loop->NowMs() + 10, true);
    RunFor(450);
    EXPECT_FALSE(SetupForm().pin1Led.Active());

    SetupForm().expertModeBox.set_active(false);
    EXPECT_EQ(SetupForm().ClientHeight(), 120);
    EXPECT_FALSE(Port().Active());
}

TEST_F(SetupWindowTest, DefaultValuesAndWhatClosingWrites) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n[MOTRONIC]\nABS_SHORT=9000\nPULS=13\n; keep\n");
    Start();
    EXPECT_EQ(SetupForm().pulseTimeoutEditor.Value(), 13);
    EXPECT_EQ(SetupForm().absResetShortEditor.Value(), 9000);
    EXPECT_EQ(SetupForm().absResetLongEditor.Value(), 480000);
    ShowSetup([] {
        SetupForm().defaultsButton.clicked();
        EXPECT_EQ(SetupForm().signalTimeoutEditor.Value(), 200);
        EXPECT_EQ(SetupForm().absResetLongEditor.Value(), 80000);
        EXPECT_EQ(SetupForm().pulseTimeoutEditor.Value(), 12);
        SetupForm().gridColourList.SelectByUser(4);
    });
    const shell::SettingsFile f(app.File("config/TORVAN.ini"));
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), dev.Dir() + "ttyUSB0");
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "PULS", 0), 12);
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "SIGNAL", 0), 200);
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "ABS_SHORT", 0), 9000);  // never written by the window
    EXPECT_EQ(f.ReadString("MOTRONIC", "ABS_LONG", "absent"), "absent");
    EXPECT_EQ(f.ReadInteger("COLOR", "1", -1), 4);
    EXPECT_EQ(Program().Values().gridColor, 4);  // published: the charts take it at their next opening
}

// Scanning again keeps the chosen port while its device is there; with the
// adapter unplugged the choice is empty, yet the stored port is kept, so the
// adapter is found again when it comes back under its name.
TEST_F(SetupWindowTest, RescanKeepsThePortAndAMissingDeviceNeverEmptiesTheStoredOne) {
    AddDevices({"ttyUSB0", "ttyUSB1"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB1\n");
    Start();
    const auto stored = [this] {
        return shell::SettingsFile(app.File("config/TORVAN.ini")).ReadString("COM", "PORT", "x");
    };
    const std::string device = dev.File("ttyUSB1");
    ShowSetup([&] {
        SetupForm().rescanButton.clicked();
        EXPECT_EQ(SetupForm().portList.get_active_text(), device);
    });
    EXPECT_EQ(stored(), device);
    std::filesystem::remove(dev.File("ttyUSB1"));  // unplugged
    ShowSetup([] {
        SetupForm().rescanButton.clicked();
        EXPECT_EQ(SetupForm().portList.get_active_row_number(), -1);
    });
    EXPECT_EQ(stored(), device);
    AddDevices({"ttyUSB1"});  // back
    ShowSetup([&] { EXPECT_EQ(SetupForm().portList.get_active_text(), device); });
}

TEST_F(SetupWindowTest, QueryOffersTheTwoResetLengths) {
    InstallData();
    Start();
    const struct {
        Gtk::Button* button;
        int tag;
    } cases[] = {{&Query().shortButton, 8000}, {&Query().longButton, 80000}, {nullptr, -1}};
    for (const auto& c : cases) {
        bool ran = false;
        loop->Post([&c, &ran] {
            ran = true;
            EXPECT_EQ(Query().questionLabel.get_text(), "Wie lange soll der ABS-Reset die Leitung halten?");
            EXPECT_EQ(Query().shortButton.get_label(), "Kurzer Reset\n8.0 Sek.");
            EXPECT_EQ(Query().longButton.get_label(), "Langer Reset\n80.0 Sek.");
            if (c.button)
                c.button->clicked();
            else
                Query().Close();  // the window manager's way
        });
        EXPECT_EQ(Query().Ask(8000, 80000), c.tag);
        EXPECT_TRUE(ran);
    }
}

TEST_F(SetupWindowTest, ClosingTheProgramReleasesTheOutputs) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
    Start();
    Port().Line().Write("=11");  // output 1 driven
    Main().closeButton.clicked();
    const auto writes = port->EventsOf(FakeSerialPort::Event::Kind::Write);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().bytes, "=X\r");
    EXPECT_FALSE(port->IsOpen());
}

// A monitor tick lets no event through (its smart-adapter read waits on the
// port alone), so a close can only come between ticks, and it stops the
// monitor for good.
TEST_F(SetupWindowTest, ClosingStopsTheMonitorAndNoTickLetsItIn) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n[SYSTEM]\nEXPERT=1\n");
    Start();
    SetupForm().show();
    RunFor(60);  // the settings read after showing
    ASSERT_TRUE(Program().Connection().Monitoring());
    bool closed = false;
    loop->Post([&] {
        closed = true;
        SetupForm().Close();
    });
    Program().Connection().MonitorTick();
    EXPECT_FALSE(closed) << "the tick let the close in";
    RunFor(10);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(SetupForm().get_visible());
    EXPECT_FALSE(Program().Connection().Monitoring());
    RunFor(1000);
    EXPECT_FALSE(Program().Connection().Monitoring());
}

// The pin monitor must not run while the port is being connected: a monitor
// tick inside the detection would take the identify reply as its own answer
// and the smart adapter would be taken for a basic one.
class SetupDetectionRace : public SetupWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(SetupDetectionRace, SmartAdapterIsFoundWhateverTheMonitorDoes) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[SYSTEM]\nEXPERT=1\n[COM]\nPORT=ttyUSB0\n");
    Start();
    EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
    RunFor(GetParam());
    bool checked = false;
    ShowSetup([&] {
        RunFor(400);  // a few monitor ticks after the detection
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
        EXPECT_EQ(Port().Kind().Key(), "smart");
        // picking the port again in expert mode detects again, also with the monitor running
        SetupForm().OnPortChanged();
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
        EXPECT_EQ(Port().Kind().Key(), "smart");
        EXPECT_TRUE(Program().Connection().Monitoring());
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(Program().Connection().Monitoring());
}

INSTANTIATE_TEST_SUITE_P(OffsetsMs, SetupDetectionRace, ::testing::Range(0, 200, 20));

// The adapter goes away while the setup window polls it: the status says so
// with the reason, the monitor stops, and picking the port again reconnects.
TEST_F(SetupWindowTest, UnplugWhileMonitoringShowsTheFailureAndAReplugReconnects) {
    AddDevices({"ttyUSB0"});
    InstallData();
    app.Write("config/TORVAN.ini", "[SYSTEM]\nEXPERT=1\n[COM]\nPORT=ttyUSB0\n");
    Start();
    bool checked = false;
    ShowSetup([&] {
        RunFor(300);
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
        const std::string device = port->Device();
        port->Unplug();
        RunFor(400);
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), i18n::Text("setup.cant_open"));
        EXPECT_EQ(SetupForm().portReasonLabel.get_text(), i18n::Text("adapter.unplugged"));
        EXPECT_FALSE(Program().Connection().Monitoring());
        const auto writes = port->EventsOf(FakeSerialPort::Event::Kind::Write).size();
        RunFor(1000);  // nothing polls a vanished adapter
        EXPECT_EQ(port->EventsOf(FakeSerialPort::Event::Kind::Write).size(), writes);

        port->ClearOpenFailure(device);  // plugged in again
        SetupForm().OnPortListClosed();  // the same entry picked again
        EXPECT_EQ(SetupForm().portStatusLabel.get_text(), "TORVAN Smart");
        EXPECT_EQ(Port().Kind().Key(), "smart");
        EXPECT_TRUE(Program().Connection().Monitoring());
        checked = true;
    });
    EXPECT_TRUE(checked);
}
