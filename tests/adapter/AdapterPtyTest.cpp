// A few end-to-end cases in real time: the adapter operations on the real
// termios port, talking to the smart adapter simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include "adapter/AdapterLink.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/serial/PosixSerialPort.h"
#include "simulator/PtySimulator.h"

namespace {

using adapter::AdapterKind;
using adapter::TLazSerial;
using namespace std::chrono_literals;

struct NullDesktop : platform::Desktop {
    void MessageBox(const std::string&, const std::string&) override {}
    bool OpenDocument(const std::string&) override { return false; }
};

class AdapterOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        AdapterKind = 0;
        port.Device = sim.SlavePath();
    }
    void TearDown() override { AdapterKind = 0; }

    platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<NullDesktop>()};
    simulator::PtySimulator sim;
    TLazSerial port{std::make_unique<platform::PosixSerialPort>()};
};

TEST_F(AdapterOverPty, DetectThenReadPins) {
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Smart");
    EXPECT_EQ(AdapterKind, 1);
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    // Engine unit socket, ignition off: diagnosis line idle (active), ignition sense active.
    bool p1 = false, p2 = false, p3 = true;
    EXPECT_TRUE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_TRUE(p1);
    EXPECT_TRUE(p2);
    EXPECT_FALSE(p3);
    sim.WithBike([](simulator::Bike& bike, platform::Millis now) { bike.SetIgnition(now, true); });
    EXPECT_FALSE(adapter::READ_PIN(port, 2));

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
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Basic");
    EXPECT_EQ(AdapterKind, 0);
    // Taken for a basic adapter: the pins are the modem lines, which a pty lacks.
    EXPECT_FALSE(adapter::READ_PIN(port, 2));
    // The answer still comes, and waits for whoever reads next.
    for (int i = 0; i < 200 && !port.Port().DataWaiting(); ++i) app.Sleep(5);
    EXPECT_EQ(port.Port().ReadLine(), "TVN TORVAN Smart");
}

TEST_F(AdapterOverPty, StrayLineIsTakenAsTheReply) {
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Smart");
    sim.InjectLine("=5001");
    // Wait until the stray line is in, so the query finds it first.
    for (int i = 0; i < 200 && !port.Port().DataWaiting(); ++i) app.Sleep(2);
    EXPECT_TRUE(adapter::READ_PIN(port, 3));
}

TEST_F(AdapterOverPty, UnplugDuringUseReadsInactiveOnce) {
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Smart");
    sim.HangUp();
    EXPECT_FALSE(adapter::READ_PIN(port, 2));
    const auto error = port.TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, platform::SerialFailure::Unplugged);
    EXPECT_FALSE(port.Active());
    try {
        adapter::DETECT_ADAPTER(port);
        FAIL() << "reopened a hung-up pty";
    } catch (const platform::SerialError& e) {
        EXPECT_FALSE(adapter::SerialErrorReason(e).empty());
    }
}

TEST_F(AdapterOverPty, IdentifyReplyNames) {
    const struct {
        const char* reply;
        const char* name;
    } cases[] = {{"TVN Smart", "Smart"}, {"TVN  Smart Two", " Smart Two"}, {"TORVAN-X", "TORVAN-X"}};
    for (const auto& c : cases) {
        sim.SetIdentifyText(c.reply);
        EXPECT_EQ(adapter::DETECT_ADAPTER(port), c.name) << c.reply;
        EXPECT_EQ(AdapterKind, 1);
    }
}

TEST_F(AdapterOverPty, ShortAndPatternedRepliesAndRepeatedActivation) {
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Smart");
    const struct {
        const char* line;
        bool p1, p2, p3;
    } cases[] = {{"=5101", true, false, true}, {"=5", false, false, false}};
    for (const auto& c : cases) {
        sim.InjectLine(c.line);
        for (int i = 0; i < 200 && !port.Port().DataWaiting(); ++i) app.Sleep(2);
        bool p1 = !c.p1, p2 = !c.p2, p3 = !c.p3;
        EXPECT_TRUE(adapter::READ_PINS(port, p1, p2, p3)) << c.line;
        EXPECT_EQ(p1, c.p1) << c.line;
        EXPECT_EQ(p2, c.p2) << c.line;
        EXPECT_EQ(p3, c.p3) << c.line;
        // the simulator's own answer to this query waits; take it out of the way
        for (int i = 0; i < 200 && !port.Port().DataWaiting(); ++i) app.Sleep(2);
        port.Port().ReadLine();
    }
    using K = simulator::SmartCommand::Kind;
    auto allOffs = [&] {
        std::size_t n = 0;
        for (const auto& r : sim.ReceivedCommands()) n += r.command.kind == K::AllOff;
        return n;
    };
    const std::size_t before = allOffs();
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));  // already open: outputs off again, no reopen
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    for (int i = 0; i < 200 && allOffs() < before + 2; ++i) app.Sleep(2);
    EXPECT_EQ(allOffs(), before + 2);
}

}  // namespace
