/*
 * Runs the fake serial port on a hand-set clock against a scripted peer and checks what callers
 * see: replies that arrive later, whole-line reads, the event log, failed opens, unplugging and
 * breaks. A write goes to the peer, whose answer is popped from a queue, so a reply must be queued
 * before the write it belongs to. It becomes readable once the clock reaches its due time, and
 * time moves only when a test assigns clock.now. Outcomes are read back from the port itself, from
 * its log, or from the line changes the peer has recorded.
 */
#include "platform/serial/FakeSerialPort.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace {

using platform::ControlLine;
using platform::FakeSerialPeer;
using platform::FakeSerialPort;
using platform::Millis;
using platform::ModemStatus;
using platform::PeerReply;
using platform::SerialError;
using platform::SerialFailure;
using Kind = FakeSerialPort::Event::Kind;

struct ManualClock : platform::Clock {
    Millis now = 0;
    Millis NowMs() const override { return now; }
};

// Answers each write with the next scripted reply; remembers line changes.
struct ScriptPeer : FakeSerialPeer {
    std::deque<PeerReply> replies;
    ModemStatus status;
    struct Change {
        Millis at;
        ControlLine line;
        bool on;
    };
    // Filled by what the port reports, so it also holds the changes that Open and Close cause, not
    // just those a test asks for.
    std::vector<Change> changes;

    std::vector<PeerReply> OnWrite(Millis, std::string_view) override {
        // With nothing queued the peer stays silent: the write still succeeds and is logged, but
        // no bytes come back.
        if (replies.empty()) return {};
        auto r = replies.front();
        replies.pop_front();
        return {r};
    }
    ModemStatus StatusAt(Millis) override { return status; }
    void OnControlLine(Millis at, ControlLine line, bool on) override { changes.push_back({at, line, on}); }
};

class FakePortTest : public ::testing::Test {
protected:
    ManualClock clock;
    ScriptPeer peer;
    // Must stay below clock and peer: members are built in order, and the port is handed both. It
    // is also destroyed before them.
    FakeSerialPort port{clock, peer};
};

TEST_F(FakePortTest, ReplyAppearsWhenTheClockReachesIt) {
    port.Open("/dev/ttyUSB0");
    // The 30 is a delay counted from the write, so writing at 100 makes the reply readable at 130.
    peer.replies.push_back({30, "=5101\r\n"});
    clock.now = 100;
    port.Write("=5\r");
    // One millisecond early: neither the waiting flag nor a line may show yet.
    clock.now = 129;
    EXPECT_FALSE(port.DataWaiting());
    EXPECT_EQ(port.ReadLine(), "");
    clock.now = 130;
    EXPECT_TRUE(port.DataWaiting());
    EXPECT_EQ(port.ReadLine(), "=5101");
    EXPECT_FALSE(port.DataWaiting());
}

TEST_F(FakePortTest, HalfLineIsWaitingDataButNoLine) {
    port.Open("p");
    port.Inject(0, "=51");
    EXPECT_TRUE(port.DataWaiting());
    EXPECT_EQ(port.ReadLine(), "");
    // The tail is due at 5 while the clock still shows 0. Once it arrives, ReadLine returns it
    // joined to the half line, which the earlier empty read must not have thrown away.
    port.Inject(5, "01\r\n");
    clock.now = 5;
    EXPECT_EQ(port.ReadLine(), "=5101");
}

TEST_F(FakePortTest, LogsOpenWritesLinesAndCloseWithTimes) {
    clock.now = 10;
    port.Open("/dev/ttyUSB3");
    clock.now = 20;
    port.SetRTS(false);
    port.SetDTR(false);
    port.Write("=X\r");
    clock.now = 30;
    port.SetDTR(true);
    port.Close();
    // Order counts, because the vectors are compared entry by entry. RTS was already low at Close,
    // so only DTR gets a closing entry.
    const std::vector<FakeSerialPort::Event> expected = {
        {10, Kind::Open, "/dev/ttyUSB3", true},
        {10, Kind::DTR, "", true},  // the driver raises both lines on open
        {10, Kind::RTS, "", true},
        {20, Kind::RTS, "", false},
        {20, Kind::DTR, "", false},
        {20, Kind::Write, "=X\r", false},
        {30, Kind::DTR, "", true},
        {30, Kind::Close, "", false},
        {30, Kind::DTR, "", false},  // HUPCL drops what is still raised
    };
    EXPECT_EQ(port.Log, expected);
    // Two lines raised by Open, two lowered at 20, then DTR raised and dropped at 30. Open, Write
    // and Close themselves are not line changes.
    ASSERT_EQ(peer.changes.size(), 6u);
    EXPECT_EQ(peer.changes.back().at, 30);
    EXPECT_FALSE(peer.changes.back().on);
}

TEST_F(FakePortTest, ClosedPortIsQuietAndRefusesWrites) {
    // The peer reports its lines as on from the start, so the false results below can only come
    // from the port being closed.
    peer.status = {true, true, true};
    EXPECT_FALSE(port.CTS());
    EXPECT_FALSE(port.DSR());
    EXPECT_FALSE(port.DCD());
    EXPECT_FALSE(port.DataWaiting());
    EXPECT_THROW(port.Write("=5\r"), SerialError);
    // Unlike Write, line and break changes on a closed port are dropped without an error. Neither
    // they nor the refused write leave a log entry.
    port.SetDTR(true);
    port.SetBreak(true);
    EXPECT_TRUE(port.Log.empty());

    port.Open("p");
    EXPECT_TRUE(port.CTS());
    EXPECT_TRUE(port.DCD());
}

TEST_F(FakePortTest, BytesInFlightAtCloseAreLost) {
    port.Open("p");
    peer.replies.push_back({50, "late\r\n"});
    port.Write("=0\r");
    // The reply is due at 50, but the port closes at 0. At 60 that time has passed, so a reply
    // that outlived the close would show.
    port.Close();
    port.Open("p");
    clock.now = 60;
    EXPECT_FALSE(port.DataWaiting());
}

TEST_F(FakePortTest, OpenFailsAsToldAndStaysClosed) {
    port.FailOpen("/dev/ttyUSB1", SerialFailure::PermissionDenied);
    try {
        port.Open("/dev/ttyUSB1");
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, SerialFailure::PermissionDenied);
    }
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NO_THROW(port.Open("/dev/ttyUSB0"));
    port.ClearOpenFailure("/dev/ttyUSB1");
    EXPECT_NO_THROW(port.Open("/dev/ttyUSB1"));
    // Three Open calls were let through or refused after the first failure was set up, plus the
    // first itself; only the successful ones count.
    EXPECT_EQ(port.OpenCount(), 2);
}

TEST_F(FakePortTest, UnplugThrowsOnceThenActsClosed) {
    port.Open("/dev/ttyUSB0");
    port.Unplug();
    try {
        // Unplug does not throw by itself; the loss surfaces at the next call that touches the
        // port.
        port.DataWaiting();
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, SerialFailure::Unplugged);
    }
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.DataWaiting());
    try {
        // The device is gone, so opening it again reports Missing rather than Unplugged.
        port.Open("/dev/ttyUSB0");
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, SerialFailure::Missing);
    }
}

// A break holds until it is ended or the port closes, stamped on the port's
// clock; starting it again changes nothing, and a refusing driver throws.
TEST_F(FakePortTest, BreakHoldsUntilEndedOrClosed) {
    port.Open("p");
    clock.now = 100;
    port.SetBreak(true);
    clock.now = 150;
    port.SetBreak(true);
    EXPECT_TRUE(port.BreakOn());
    clock.now = 600100;
    port.SetBreak(false);
    port.SetBreak(false);
    port.SetBreak(true);
    clock.now = 600300;
    port.Close();
    port.SetBreak(true);  // closed: nothing
    const auto breaks = port.EventsOf(Kind::Break);
    // Six SetBreak calls and one Close leave four entries, since a call that does not change the
    // state is not logged. The last entry, off at 600300, comes from Close.
    ASSERT_EQ(breaks.size(), 4u);
    const std::pair<Millis, bool> expected[] = {{100, true}, {600100, false}, {600100, true}, {600300, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(breaks[i].at, expected[i].first) << i;
        EXPECT_EQ(breaks[i].on, expected[i].second) << i;
    }

    port.Open("p");
    port.RefuseBreak(true);
    EXPECT_THROW(port.SetBreak(true), SerialError);
    EXPECT_FALSE(port.BreakOn());
}

// The ABS reset starts its break from a worker thread while the UI thread waits
// for it; the fake must take calls from that thread (run under the sanitizers too).
TEST_F(FakePortTest, BreakFromAnotherThread) {
    port.Open("p");
    std::thread worker([&] { port.SetBreak(true); });
    worker.join();
    for (int i = 0; i < 10; ++i) port.SetRTS(i % 2 == 0);
    std::thread ender([&] { port.SetBreak(false); });
    ender.join();
    port.Close();
    // Close adds no third entry because the break had already been ended.
    EXPECT_EQ(port.EventsOf(Kind::Break).size(), 2u);
}

}  // namespace
