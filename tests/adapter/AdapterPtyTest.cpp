// A few end-to-end cases in real time: the adapter operations on the real
// termios port, talking to the smart adapter simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include "adapter/AdapterPort.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/serial/PosixSerialPort.h"
#include "simulator/PtySimulator.h"

namespace {

using adapter::AdapterPort;
using namespace std::chrono_literals;


class AdapterOverPty : public ::testing::Test {
protected:
    void SetUp() override { port.Device = sim.SlavePath(); }
    // Waits (real time) until a line is complete in the port.
    void AwaitLine() {
        for (int i = 0; i < 200 && !port.Line().DataWaiting(); ++i) app.Sleep(2);
        app.Sleep(5);
    }

    platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<platform::NoDesktop>()};
    simulator::PtySimulator sim;
    AdapterPort port{std::make_unique<platform::PosixSerialPort>()};
};

TEST_F(AdapterOverPty, DetectThenReadPins) {
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    EXPECT_EQ(port.Kind().Key(), "smart");
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    // Engine unit socket, ignition off: diagnosis line idle (active), ignition sense active.
    auto r = adapter::ReadInputs(port);
    EXPECT_EQ(r.status, adapter::ReadStatus::Reading);
    EXPECT_EQ(r.inputs, (adapter::Inputs{true, true, false}));
    sim.WithBike([](simulator::Bike& bike, platform::Millis now) { bike.SetIgnition(now, true); });
    r = adapter::ReadInputs(port);
    EXPECT_EQ(r.status, adapter::ReadStatus::Reading);
    EXPECT_FALSE(r.inputs.Active(adapter::Input::Two));

    ASSERT_TRUE(sim.WaitForCommands(4, 1s));
    const auto cmds = sim.ReceivedCommands();
    using K = simulator::SmartCommand::Kind;
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].command.kind, K::Identify);
    EXPECT_EQ(cmds[1].command.kind, K::AllOff);
    EXPECT_EQ(cmds[2].command.kind, K::ReadInputs);
    EXPECT_EQ(cmds[3].command.kind, K::ReadInputs);
}

TEST_F(AdapterOverPty, LateIdentifyCountsAsBasicAndItsLineWaits) {
    sim.SetReplyDelay(200);
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Basic");
    EXPECT_EQ(port.Kind().Key(), "basic");
    // Taken for a basic adapter: the pins are the modem lines, which a pty lacks.
    EXPECT_FALSE(adapter::ReadInputs(port).inputs.Active(adapter::Input::Two));
    // The answer still comes, and waits for whoever reads next.
    for (int i = 0; i < 200 && !port.Line().DataWaiting(); ++i) app.Sleep(5);
    EXPECT_EQ(port.Line().ReadLine(), "TVN TORVAN Smart");
}

// A stray line (or the start of one) waiting before a query is dropped: the
// answer is the simulator's own, ignition off on the engine unit socket.
TEST_F(AdapterOverPty, StrayLinesBeforeAQueryAreDropped) {
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    for (const std::string stray : {"=5001\r\n", "=5001\r\n=5001\r\n", "=50"}) {
        sim.Inject(stray);
        AwaitLine();
        const auto r = adapter::ReadInputs(port);
        ASSERT_EQ(r.status, adapter::ReadStatus::Reading);
        EXPECT_EQ(r.inputs, (adapter::Inputs{true, true, false}));
    }
}

// Replies as slow as a USB serial chip's latency timer (16 ms by default) or
// slower still are taken as they arrive, each the answer to its own query.
TEST_F(AdapterOverPty, SlowRepliesAreEachTheirQuerysAnswer) {
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    for (const platform::Millis delay : {16, 30, 80}) {
        SCOPED_TRACE(delay);
        sim.SetReplyDelay(delay);
        for (const bool on : {false, true, false}) {
            sim.WithBike([on](simulator::Bike& bike, platform::Millis now) { bike.SetIgnition(now, on); });
            const auto r = adapter::ReadInputs(port);
            ASSERT_EQ(r.status, adapter::ReadStatus::Reading);
            EXPECT_EQ(r.inputs.pin2, !on) << "ignition sense, active while off";
        }
    }
}

// An unplugged adapter is a lost port, whatever its kind: the smart one's
// query fails, the basic one's modem lines answer EIO.
TEST_F(AdapterOverPty, UnplugDuringUseIsLost) {
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    sim.HangUp();
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::Lost);
    const auto error = port.TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, platform::SerialFailure::Unplugged);
    EXPECT_FALSE(port.Active());
    try {
        adapter::DetectAdapter(port, app);
        FAIL() << "reopened a hung-up pty";
    } catch (const platform::SerialError& e) {
        EXPECT_FALSE(adapter::SerialErrorReason(e).empty());
    }
}

TEST(AdapterOverPtyBasic, UnplugOfABasicAdapterIsLost) {
    platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<platform::NoDesktop>()};
    simulator::PtySimulator sim;
    sim.SetReplyDelay(500);  // answers too late: taken for a basic adapter
    AdapterPort port{std::make_unique<platform::PosixSerialPort>()};
    port.Device = sim.SlavePath();
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Basic");
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::Reading) << "a pty's missing modem lines read inactive";
    sim.HangUp();
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::Lost);
    EXPECT_FALSE(port.Active());
}

TEST_F(AdapterOverPty, IdentifyReplyNames) {
    const struct {
        const char* reply;
        const char* name;
    } cases[] = {{"TVN Smart", "Smart"}, {"TVN  Smart Two", " Smart Two"}, {"TORVAN-X", "TORVAN-X"}};
    for (const auto& c : cases) {
        sim.SetIdentifyText(c.reply);
        EXPECT_EQ(adapter::DetectAdapter(port, app), c.name) << c.reply;
        EXPECT_EQ(port.Kind().Key(), "smart");
    }
}

TEST_F(AdapterOverPty, RepeatedActivationSendsAllOffAgain) {
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    using K = simulator::SmartCommand::Kind;
    auto allOffs = [&] {
        std::size_t n = 0;
        for (const auto& r : sim.ReceivedCommands()) n += r.command.kind == K::AllOff;
        return n;
    };
    const std::size_t before = allOffs();
    EXPECT_TRUE(adapter::SetPortActive(port, true));  // already open: outputs off again, no reopen
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    for (int i = 0; i < 200 && allOffs() < before + 2; ++i) app.Sleep(2);
    EXPECT_EQ(allOffs(), before + 2);
}

}  // namespace
