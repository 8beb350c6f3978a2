// The setup window's work with the adapter, headless on virtual time:
// connecting, the status it shows, expert mode and the pin monitor.
#include "setup/AdapterConnection.h"

#include <gtest/gtest.h>

#include <memory>

#include "i18n/ResourceStrings.h"
#include "setup/PortHolder.h"
#include "tests/support/DeviceHolder.h"
#include "tests/support/TempDir.h"

#include "platform/serial/FakeSerialPort.h"
#include "simulator/Bike.h"
#include "tests/support/VirtualApp.h"

namespace {

using platform::FakeSerialPort;

class Connection : public ::testing::Test {
protected:
    Connection() {
        auto fake = std::make_unique<FakeSerialPort>(*loop, bike);
        fake->FailOpen("", platform::SerialFailure::Missing);
        port = fake.get();
        link = std::make_unique<adapter::AdapterPort>(std::move(fake));
        connection = std::make_unique<setup::AdapterConnection>(*link, *virtualApp.app);
        connection->OnChange = [this] { ++changes; };
    }
    int Queries() const {
        int n = 0;
        for (const auto& r : bike.Commands()) n += r.command.kind == simulator::SmartCommand::Kind::ReadInputs;
        return n;
    }

    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    simulator::Bike bike;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<adapter::AdapterPort> link;
    std::unique_ptr<setup::AdapterConnection> connection;
    int changes = 0;
};

// The status says which adapter answered, or why the port did not open; the
// device is the list text before "=".
TEST_F(Connection, StatusNamesTheAdapterOrWhyNot) {
    EXPECT_TRUE(connection->Connect("/dev/ttyUSB0 = the blue one"));
    EXPECT_EQ(port->Device(), "/dev/ttyUSB0");
    EXPECT_EQ(connection->Status().text, "TORVAN Smart");
    EXPECT_TRUE(connection->Status().shown);
    EXPECT_FALSE(connection->Status().failed);
    EXPECT_TRUE(link->Active());
    EXPECT_GT(changes, 0);

    port->FailOpen("/dev/ttyUSB1", platform::SerialFailure::PermissionDenied);
    EXPECT_FALSE(connection->Connect("/dev/ttyUSB1"));
    EXPECT_EQ(connection->Status().text, "Can't open COM Port!");
    EXPECT_EQ(connection->Status().reason, i18n::Text("adapter.permission"));
    EXPECT_FALSE(connection->Connect(""));
    EXPECT_EQ(connection->Status().reason, i18n::Text("setup.choose_port"));
}

// A basic adapter on a Bluetooth port is told at once that it cannot clear
// the ABS memory, with the whole warning for a tooltip.
TEST_F(Connection, BasicAdapterOnABluetoothPortIsWarnedAbout) {
    bike.SetAdapter(simulator::AdapterType::Basic);
    EXPECT_TRUE(connection->Connect("/dev/rfcomm0"));
    EXPECT_EQ(connection->Status().text, "TORVAN Basic");
    EXPECT_EQ(connection->Status().reason, "Kein ABS-Reset: Bluetooth hält kein Break");
    EXPECT_NE(connection->Status().detail.find("Bluetooth-Anschlüsse senden ein Break nur kurz"), std::string::npos);
    EXPECT_TRUE(connection->Connect("/dev/ttyUSB0"));
    EXPECT_EQ(connection->Status().reason, "");
}

// A USB modem port reports CTS always on: only a smart adapter is taken
// there, and without one the status says so instead of "TORVAN Basic".
TEST_F(Connection, AModemPortTakesOnlyTheSmartAdapter) {
    i18n::ResetToGerman();
    bike.SetAdapter(simulator::AdapterType::Basic);
    EXPECT_FALSE(connection->Connect("/dev/ttyACM0"));
    EXPECT_TRUE(connection->Status().failed);
    EXPECT_EQ(connection->Status().reason, i18n::Text("setup.no_smart"));
    EXPECT_FALSE(link->Active());
    bike.SetAdapter(simulator::AdapterType::Smart);
    EXPECT_TRUE(connection->Connect("/dev/ttyACM0"));
    EXPECT_EQ(connection->Status().text, "TORVAN Smart");
}

// A program that has the port open without a lock (a forgotten "cat") takes
// the adapter's answers: it is named, not taken for a basic adapter.
TEST_F(Connection, AnUnlockedHolderIsNamedNotTakenForABasicAdapter) {
    i18n::ResetToGerman();
    TempDir tmp;
    tmp.Write("ttyUSB0", "");
    DeviceHolder cat(tmp.File("ttyUSB0"), "cat");
    bike.SetAdapter(simulator::AdapterType::Basic);  // what the stolen answers look like
    EXPECT_FALSE(connection->Connect(tmp.File("ttyUSB0")));
    EXPECT_EQ(connection->Status().reason, setup::BusyPortText("cat"));
    EXPECT_FALSE(link->Active());
    cat.Release();
    // Once it is gone the port is the adapter's.
    EXPECT_TRUE(connection->Connect(tmp.File("ttyUSB0")));
    EXPECT_EQ(connection->Status().text, "TORVAN Basic");
}

// Expert mode opens the port and starts the monitor, which reads the inputs
// every 200 ms into the lamps; off closes the port.
TEST_F(Connection, ExpertModeMonitorsTheInputs) {
    bike.SetConnector(simulator::Connector::Abs);  // input 1 active while the ignition is off
    ASSERT_TRUE(connection->Connect("/dev/ttyUSB0"));
    connection->SetExpert(true);
    EXPECT_TRUE(connection->Monitoring());
    loop->AdvanceBy(1000);
    EXPECT_EQ(Queries(), 4);  // 200 ms after each tick ended, each tick's reply 5 ms: 200, 405, 610, 815
    EXPECT_TRUE(connection->Status().lamps[0]);
    bike.SetIgnition(loop->NowMs(), true);
    loop->AdvanceBy(200);
    EXPECT_FALSE(connection->Status().lamps[0]);
    connection->SetExpert(false);
    EXPECT_FALSE(link->Active());
}

// A connection pauses the monitor, whose queries would take the identify
// answer, and lets it go on afterwards; a vanished adapter stops it.
TEST_F(Connection, TheMonitorPausesForAConnectionAndStopsWhenTheAdapterGoes) {
    ASSERT_TRUE(connection->Connect("/dev/ttyUSB0"));
    connection->StartMonitor();
    ASSERT_TRUE(connection->Connect("/dev/ttyUSB0"));
    EXPECT_EQ(link->Kind().Key(), "smart");
    EXPECT_TRUE(connection->Monitoring());
    port->Unplug();
    loop->AdvanceBy(400);
    EXPECT_FALSE(connection->Monitoring());
    EXPECT_TRUE(connection->Status().failed);
    EXPECT_EQ(connection->Status().reason, i18n::Text("adapter.unplugged"));
    const int queries = Queries();
    loop->AdvanceBy(2000);
    EXPECT_EQ(Queries(), queries) << "nothing polls a vanished adapter";
}

}  // namespace
