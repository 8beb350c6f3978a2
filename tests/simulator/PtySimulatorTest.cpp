// The smart adapter on a pseudo-terminal, seen through the real port (real
// time, short).
#include "simulator/PtySimulator.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/serial/PosixSerialPort.h"

namespace {

using namespace std::chrono_literals;
using simulator::PtySimulator;
using simulator::SmartCommand;

// The next line from the port, waiting up to a second for it.
std::string NextLine(platform::PosixSerialPort& port) {
    // An empty string from ReadLine means that no line is ready yet, so it is asked again every
    // millisecond. The text returned at the end makes a failed comparison readable.
    for (int i = 0; i < 1000; ++i) {
        if (std::string line = port.ReadLine(); !line.empty()) return line;
        std::this_thread::sleep_for(1ms);
    }
    return "<nothing>";
}

class PtySim : public ::testing::Test {
protected:
    void SetUp() override { port.Open(sim.SlavePath()); }
    // The simulator is declared before the port, so it is built first and destroyed last, and the
    // port never outlives the terminal it has open.
    PtySimulator sim;
    platform::PosixSerialPort port;
};

TEST_F(PtySim, AnswersIdentifyAndInputs) {
    sim.SetIdentifyText("TVN Bench Unit");
    port.Write("=0\r");
    EXPECT_EQ(NextLine(port), "TVN Bench Unit");
    port.Write("=5\r");
    EXPECT_EQ(NextLine(port), "=5110");
}

TEST_F(PtySim, LogsCommandsWithTimesInOrder) {
    port.Write("=X\r");
    port.Write("=11");
    port.Write("=");  // a command split across writes
    port.Write("10");
    // The bytes cross the terminal in real time, so the log may only be read after this wait. Four
    // writes make three commands, because "=" and "10" join up.
    ASSERT_TRUE(sim.WaitForCommands(3, 1s));
    const auto cmds = sim.ReceivedCommands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].command.kind, SmartCommand::Kind::AllOff);
    EXPECT_EQ(cmds[1].command, (SmartCommand{SmartCommand::Kind::SetOutput, 1, true, "=11"}));
    EXPECT_EQ(cmds[2].command, (SmartCommand{SmartCommand::Kind::SetOutput, 1, false, "=10"}));
    EXPECT_LE(cmds[0].at, cmds[2].at);
    // Starts as true so that the check fails if the callback never runs.
    bool out1 = true;
    sim.WithBike([&](simulator::Bike& bike, simulator::Millis now) { out1 = bike.Output(now, 1); });
    EXPECT_FALSE(out1);
}

TEST_F(PtySim, InjectedLineArrivesUnasked) {
    sim.InjectLine("=5001");
    EXPECT_EQ(NextLine(port), "=5001");
}

TEST_F(PtySim, DelayedReplyComesLater) {
    sim.SetReplyDelay(30);
    port.Write("=0\r");
    // Without this wait, an empty read could just mean that the command had not arrived yet, which
    // would prove nothing about the delay.
    ASSERT_TRUE(sim.WaitForCommands(1, 1s));
    EXPECT_EQ(port.ReadLine(), "") << "no answer before its delay";
    EXPECT_EQ(NextLine(port), "TVN TORVAN Smart");
}

TEST_F(PtySim, HangUpLooksLikeUnplugging) {
    sim.HangUp();
    EXPECT_TRUE(sim.HungUp());
    try {
        for (int i = 0; i < 1000; ++i) {
            // The hang-up may take a moment to reach the port, so it is polled until it throws.
            // After that error the port must have closed itself.
            port.DataWaiting();
            std::this_thread::sleep_for(1ms);
        }
        FAIL() << "no error after the hang-up";
    } catch (const platform::SerialError& e) {
        EXPECT_EQ(e.reason, platform::SerialFailure::Unplugged);
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PtySim, ReopenByTheProgramIsNoHangUp) {
    port.Close();
    // Closing the port also leaves the terminal without a user for a moment, which the simulator
    // must not take for a hang-up.
    port.Open(sim.SlavePath());
    port.Write("=0\r");
    EXPECT_EQ(NextLine(port), "TVN TORVAN Smart");
    EXPECT_FALSE(sim.HungUp());
}

}  // namespace
