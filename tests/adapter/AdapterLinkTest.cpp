// The adapter operations on the virtual clock, against FakeSerialPort with
// either the virtual motorcycle or a scripted far end behind it.
#include "adapter/AdapterLink.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>

#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "platform/serial/FakeSerialPort.h"
#include "simulator/Bike.h"
#include "tests/support/VirtualApp.h"

namespace {

using adapter::AdapterKind;
using adapter::TLazSerial;
using platform::FakeSerialPort;
using platform::Millis;
using platform::SerialError;
using platform::SerialFailure;
using Kind = FakeSerialPort::Event::Kind;

// A far end that answers every write with the next scripted reply.
struct ScriptPeer : platform::FakeSerialPeer {
    // Replies are used up front first, one per write, whatever bytes the write held. Once the
    // queue is empty a write gets no answer, which is how the tests play a silent adapter.
    std::deque<platform::PeerReply> replies;
    // The same levels are returned for any time asked, so a test sets them once before it reads
    // the pins.
    platform::ModemStatus status;
    std::vector<platform::PeerReply> OnWrite(Millis, std::string_view) override {
        if (replies.empty()) return {};
        auto r = replies.front();
        replies.pop_front();
        return {r};
    }
    platform::ModemStatus StatusAt(Millis) override { return status; }
    void OnControlLine(Millis, platform::ControlLine, bool) override {}
};

class AdapterTest : public ::testing::Test {
protected:
    // AdapterKind is a global that outlives the fixture, so it is reset on both sides of each
    // test. A test that sets nothing therefore runs with 0, the basic adapter.
    void SetUp() override { AdapterKind = 0; }
    void TearDown() override { AdapterKind = 0; }

    // Builds the port object over a fake with `peer` behind it.
    TLazSerial& Connect(platform::FakeSerialPeer& peer, const std::string& device = "/dev/ttyUSB0") {
        auto port = std::make_unique<FakeSerialPort>(app.Loop(), peer);
        // The raw pointer has to be taken before the move, because `port` is null afterwards.
        // Ownership goes to the TLazSerial, and `fake` is only a view into it for scripting
        // failures and reading the log.
        fake = port.get();
        lazSerial = std::make_unique<TLazSerial>(std::move(port));
        lazSerial->Device = device;
        return *lazSerial;
    }
    Millis Now() const { return app.NowMs(); }

    // Declaration order matters here: `app` is bound through `virtualApp`, and `lazSerial`, being
    // last, is destroyed first, while the loop its port was built on still exists.
    VirtualApp virtualApp;
    platform::TApplication& app = *virtualApp.app;
    // Null until Connect runs, and valid only as long as `lazSerial` holds that port. A further
    // Connect replaces both.
    FakeSerialPort* fake = nullptr;
    std::unique_ptr<TLazSerial> lazSerial;
};

// --- identification ---

struct IdentifyCase {
    const char* name;
    Millis latency;  // -1: no answer at all
    std::string reply;
    std::string adapterName;
    // The value AdapterKind must have afterwards: 1 when something answered, 0 when nothing did.
    int kind;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const IdentifyCase& c, std::ostream* os) { *os << c.name; }

class Identify : public AdapterTest, public ::testing::WithParamInterface<IdentifyCase> {};

// Detection opens the port itself, sends one query and looks once after 100 ms. Having received
// anything by then makes the adapter smart; the text only supplies the name.
TEST_P(Identify, NameAndKindFromTheOneLook) {
    const auto& c = GetParam();
    ScriptPeer peer;
    // With a negative latency the script stays empty, so the query is never answered.
    if (c.latency >= 0) peer.replies.push_back({c.latency, c.reply});
    // Starts from the opposite kind: a case expecting 1 begins at 0 and the reverse. A detection
    // that left the global alone would fail in every case.
    AdapterKind = 1 - c.kind;  // must be overwritten
    auto& port = Connect(peer);
    const Millis start = Now();
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), c.adapterName);
    EXPECT_EQ(AdapterKind, c.kind);
    EXPECT_EQ(Now() - start, 100);  // one fixed wait
    EXPECT_TRUE(port.Active());
    EXPECT_EQ(fake->Written(), "=0\r");
}

// The name is whatever follows the first space, so "TVN  Smart" keeps its second space and
// "TORVAN" without a space is used whole. The two cases at 100 and 101 ms pin the edge of the
// wait: the first is still seen, the second counts as silence.
INSTANTIATE_TEST_SUITE_P(Cases, Identify,
                         ::testing::Values(IdentifyCase{"one_space", 5, "TVN TORVAN\r\n", "TORVAN", 1},
                                           IdentifyCase{"two_spaces", 5, "TVN TORVAN Smart\r\n", "TORVAN Smart", 1},
                                           IdentifyCase{"space_after_space", 5, "TVN  Smart\r\n", " Smart", 1},
                                           IdentifyCase{"no_space", 5, "TORVAN\r\n", "TORVAN", 1},
                                           IdentifyCase{"empty_line", 5, "\r\n", "", 1},
                                           // Something arrived but no whole line: an empty reply, still smart.
                                           IdentifyCase{"half_line", 5, "TVN TOR", "", 1},
                                           IdentifyCase{"answer_at_the_look", 100, "TVN Edge\r\n", "Edge", 1},
                                           IdentifyCase{"answer_just_late", 101, "TVN Late\r\n", "TORVAN Basic", 0},
                                           IdentifyCase{"answer_much_later", 400, "TVN Late\r\n", "TORVAN Basic", 0},
                                           IdentifyCase{"silent", -1, "", "TORVAN Basic", 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AdapterTest, DetectReopensAndDropsADrivenOutput) {
    simulator::Bike bike({.adapter = simulator::AdapterType::Basic});
    auto& port = Connect(bike, "/dev/ttyUSB2");
    ASSERT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    // On the basic adapter DTR drives output 1, as the next check confirms. Without a driven
    // output there would be nothing for detection to drop.
    port.SetDTR(true);
    ASSERT_TRUE(bike.Output(Now(), 1));
    // Clearing makes entry 0 the first thing detection does. OpenCount is not affected by it,
    // which is why the count at the end is 2: one opening here and one by detection.
    fake->Log.clear();

    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Basic");
    // A fatal check, because the indexing below would run past the end of a shorter log.
    ASSERT_GE(fake->Log.size(), 3u);
    EXPECT_EQ(fake->Log[0].kind, Kind::Close);
    EXPECT_EQ(fake->Log[1], (FakeSerialPort::Event{0, Kind::DTR, "", false}));
    EXPECT_EQ(fake->EventsOf(Kind::Open).at(0).bytes, "/dev/ttyUSB2");
    EXPECT_EQ(fake->OpenCount(), 2);
}

// DETECT_ADAPTER lets the SerialError out to its caller, unlike SET_PORT_ACTIVE, which turns an
// open failure into false. The failure comes before any query, so the old kind stands and nothing
// is written.
TEST_F(AdapterTest, DetectPassesOpenFailureOnAndKeepsTheKind) {
    ScriptPeer peer;
    auto& port = Connect(peer, "/dev/ttyUSB7");
    fake->FailOpen("/dev/ttyUSB7", SerialFailure::Busy);
    AdapterKind = 1;
    try {
        adapter::DETECT_ADAPTER(port);
        // Reached only when detection did not throw; the handler below is the passing path.
        FAIL() << "no error";
    } catch (const SerialError& e) {
        EXPECT_EQ(adapter::SerialErrorReason(e), "The port is in use by another program.");
    }
    EXPECT_EQ(AdapterKind, 1);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(fake->Written(), "");
}

// --- pins on the smart adapter ---

struct PinsCase {
    const char* name;
    std::string reply;
    bool pin1, pin2, pin3;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PinsCase& c, std::ostream* os) { *os << c.name; }

class SmartPins : public AdapterTest, public ::testing::WithParamInterface<PinsCase> {};

// Characters 3, 4 and 5 of the reply are pins 1, 2 and 3, and only a "1" is active. For "=5T1 "
// that gives off, on, off; for "=51" the two missing characters read as off.
TEST_P(SmartPins, ReplyPositionsThreeToFive) {
    const auto& c = GetParam();
    ScriptPeer peer;
    // One reply for each query below: three single-pin reads and one read of all three.
    for (int i = 0; i < 4; ++i) peer.replies.push_back({3, c.reply + "\r\n"});
    auto& port = Connect(peer);
    port.SetActive(true);
    AdapterKind = 1;
    EXPECT_EQ(adapter::READ_PIN(port, 1), c.pin1);
    EXPECT_EQ(adapter::READ_PIN(port, 2), c.pin2);
    EXPECT_EQ(adapter::READ_PIN(port, 3), c.pin3);
    // Each output starts as the opposite of its expected value, so one that READ_PINS failed to
    // set would show.
    bool p1 = !c.pin1, p2 = !c.pin2, p3 = !c.pin3;
    EXPECT_TRUE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_EQ(p1, c.pin1);
    EXPECT_EQ(p2, c.pin2);
    EXPECT_EQ(p3, c.pin3);
    // READ_PINS fetches all three pins with a single query, so there are four queries in total and
    // not six.
    EXPECT_EQ(fake->Written(), "=5\r=5\r=5\r=5\r");
}

INSTANTIATE_TEST_SUITE_P(Cases, SmartPins,
                         ::testing::Values(PinsCase{"one_zero_one", "=5101", true, false, true},
                                           PinsCase{"zero_one_zero", "=5010", false, true, false},
                                           PinsCase{"all_on_with_tail", "=5111xyz", true, true, true},
                                           PinsCase{"two_characters", "=5", false, false, false},
                                           PinsCase{"three_characters", "=51", true, false, false},
                                           PinsCase{"not_a_one", "=5T1 ", false, true, false},
                                           PinsCase{"empty", "", false, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Each read looks ten times, 10 ms apart, before it gives up, hence 100 ms of virtual time. A
// caller of READ_PINS must check the result, because on false its variables still hold their old
// values.
TEST_F(AdapterTest, SilentSmartAdapterReadsInactiveAfterTenLooks) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    port.SetActive(true);
    AdapterKind = 1;
    Millis start = Now();
    EXPECT_FALSE(adapter::READ_PIN(port, 2));
    EXPECT_EQ(Now() - start, 100);

    bool p1 = true, p2 = true, p3 = true;
    start = Now();
    EXPECT_FALSE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_EQ(Now() - start, 100);
    EXPECT_TRUE(p1 && p2 && p3) << "outputs must stay untouched";
}

// The reply is noticed at a look and not on arrival: it is there after 25 ms, but the look at 20
// ms misses it and the one at 30 ms finds it.
TEST_F(AdapterTest, AnswerTakenAtTheFirstLookThatSeesIt) {
    ScriptPeer peer;
    peer.replies.push_back({25, "=5111\r\n"});
    auto& port = Connect(peer);
    port.SetActive(true);
    AdapterKind = 1;
    const Millis start = Now();
    EXPECT_TRUE(adapter::READ_PIN(port, 3));
    EXPECT_EQ(Now() - start, 30);  // looks at 0, 10, 20, 30
}

// A read takes the oldest waiting line, whichever query caused it. The first read gets the
// injected "=5111" and returns before its own "=5000" arrives. The second read then gets that
// "=5000" ahead of its own answer, so the replies run one query behind.
TEST_F(AdapterTest, LineAlreadyWaitingIsTakenAsTheReply) {
    ScriptPeer peer;
    peer.replies.push_back({2, "=5000\r\n"});
    auto& port = Connect(peer);
    port.SetActive(true);
    AdapterKind = 1;
    fake->Inject(Now(), "=5111\r\n");  // e.g. a late answer to an earlier query
    EXPECT_TRUE(adapter::READ_PIN(port, 1));
    // The real answer to that query is now the one waiting.
    peer.replies.push_back({2, "=5111\r\n"});
    EXPECT_FALSE(adapter::READ_PIN(port, 1));
}

// On a closed port a read gives up before touching the line: no write is logged and no error is
// stored. A false result alone therefore does not tell a closed port from an inactive pin.
TEST_F(AdapterTest, ClosedSmartPortReadsInactiveWithoutError) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    AdapterKind = 1;
    EXPECT_FALSE(adapter::READ_PIN(port, 1));
    bool p1 = true, p2 = true, p3 = true;
    EXPECT_FALSE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_FALSE(port.TakeError());
    EXPECT_TRUE(fake->Log.empty());
}

// A lost device does not throw out of READ_PIN. The read returns false, the port closes itself and
// the error is kept until TakeError collects it, which also clears it.
TEST_F(AdapterTest, UnpluggedSmartAdapterReadsInactiveAndNotesIt) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    port.SetActive(true);
    AdapterKind = 1;
    fake->Unplug();
    EXPECT_FALSE(adapter::READ_PIN(port, 1));
    const auto error = port.TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, SerialFailure::Unplugged);
    EXPECT_FALSE(port.Active());
    EXPECT_FALSE(adapter::READ_PIN(port, 1));
    EXPECT_FALSE(port.TakeError()) << "a closed port is not a new failure";
}

// --- pins on the basic adapter ---

struct BasicCase {
    const char* name;
    platform::ModemStatus lines;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BasicCase& c, std::ostream* os) { *os << c.name; }

class BasicPins : public AdapterTest, public ::testing::WithParamInterface<BasicCase> {};

// The kind stays 0 from SetUp, so pins come straight from the modem lines: CTS is pin 1, DSR pin 2
// and DCD pin 3.
TEST_P(BasicPins, CtsDsrDcdAreOneTwoThree) {
    ScriptPeer peer;
    peer.status = GetParam().lines;
    auto& port = Connect(peer);
    port.SetActive(true);
    EXPECT_EQ(adapter::READ_PIN(port, 1), peer.status.cts);
    EXPECT_EQ(adapter::READ_PIN(port, 2), peer.status.dsr);
    EXPECT_EQ(adapter::READ_PIN(port, 3), peer.status.dcd);
    bool p1 = !peer.status.cts, p2 = !peer.status.dsr, p3 = !peer.status.dcd;
    EXPECT_TRUE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_EQ(p1, peer.status.cts);
    EXPECT_EQ(p2, peer.status.dsr);
    EXPECT_EQ(p3, peer.status.dcd);
    EXPECT_EQ(fake->Written(), "") << "the basic adapter is never sent anything";
    // Pin numbers on either side of 1 to 3 read as inactive and raise no error.
    EXPECT_FALSE(adapter::READ_PIN(port, 0));
    EXPECT_FALSE(adapter::READ_PIN(port, 4));

    // The peer still holds its line up, so the false readings come from the port being closed.
    port.SetActive(false);
    EXPECT_FALSE(adapter::READ_PIN(port, 1) || adapter::READ_PIN(port, 2) || adapter::READ_PIN(port, 3));
}

// Each case raises exactly one line, so a mapping with two lines swapped cannot pass.
INSTANTIATE_TEST_SUITE_P(Cases, BasicPins,
                         ::testing::Values(BasicCase{"cts", {true, false, false}},
                                           BasicCase{"dsr", {false, true, false}},
                                           BasicCase{"dcd", {false, false, true}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- switching the port on and off ---

TEST_F(AdapterTest, ActiveAgainOnAnOpenSmartPortResendsAllOff) {
    // The first activation opens the port and sends "=X"; the second finds it open and only sends
    // "=X" again. Activating is thus also the way to switch all outputs off without reopening.
    ScriptPeer peer;
    auto& port = Connect(peer);
    AdapterKind = 1;
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_EQ(fake->OpenCount(), 1);
    EXPECT_EQ(fake->Written(), "=X\r=X\r");
    EXPECT_TRUE(fake->EventsOf(Kind::Close).empty());
}

// The basic adapter has no all-off command, so its outputs are dropped by lowering RTS and DTR, in
// that order. RTS is lowered although the test raised only DTR.
TEST_F(AdapterTest, ActiveAgainOnAnOpenBasicPortLowersRtsThenDtr) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    port.SetDTR(true);
    fake->Log.clear();
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    const std::vector<FakeSerialPort::Event> expected = {{0, Kind::RTS, "", false}, {0, Kind::DTR, "", false}};
    EXPECT_EQ(fake->Log, expected);
    EXPECT_EQ(fake->OpenCount(), 1);
}

// Closing a port that is already closed still counts as success. A failed opening gives false, and
// its cause waits in TakeError.
TEST_F(AdapterTest, InactiveClosesAndOpenFailureIsFalse) {
    ScriptPeer peer;
    auto& port = Connect(peer, "/dev/ttyUSB5");
    ASSERT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, false));
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, false));

    fake->FailOpen("/dev/ttyUSB5", SerialFailure::PermissionDenied);
    EXPECT_FALSE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_FALSE(port.Active());
    const auto error = port.TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(adapter::SerialErrorReason(*error),
              "Permission denied: add your user to the dialout group and log in again.");
}

TEST(LazSerial, SetActiveOpensTheDeviceOnlyWhenClosed) {
    // A bare port that counts openings and closings, so calls that TLazSerial should hold back
    // become visible.
    struct Counting : platform::SerialPort {
        int opens = 0, closes = 0;
        bool open = false;
        std::string device;
        void Open(const std::string& d) override { ++opens, open = true, device = d; }
        void Close() override { ++closes, open = false; }
        bool IsOpen() const override { return open; }
        void Write(std::string_view) override {}
        bool DataWaiting() override { return false; }
        std::string ReadLine() override { return {}; }
        bool CTS() override { return false; }
        bool DSR() override { return false; }
        bool DCD() override { return false; }
        void SetDTR(bool) override {}
        void SetRTS(bool) override {}
        void SetBreak(bool) override {}
    };
    auto owned = std::make_unique<Counting>();
    // The reference stays valid after the move: only the owning pointer changes hands, the object
    // stays where it is.
    auto& counting = *owned;
    TLazSerial port(std::move(owned));
    EXPECT_EQ(port.Device, "COM1");
    // The port starts closed, so this must not reach Close. If it did, the count at the end would
    // be 2 and not 1.
    port.SetActive(false);
    port.SetActive(true);
    port.SetActive(true);
    EXPECT_EQ(counting.opens, 1);
    EXPECT_EQ(counting.device, "COM1");
    port.SetActive(false);
    port.SetActive(false);
    EXPECT_EQ(counting.closes, 1);
}

// --- against the virtual motorcycle ---

TEST_F(AdapterTest, SmartBikeEndToEnd) {
    simulator::Bike bike;  // smart adapter, engine unit socket, ignition off
    auto& port = Connect(bike);
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Smart");
    ASSERT_EQ(AdapterKind, 1);
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_TRUE(adapter::READ_PIN(port, 2)) << "ignition off reads active";
    // The change is scheduled 50 ms ahead, and the sleep moves the virtual clock up to it; without
    // the sleep pin 2 would still read active.
    bike.SetIgnition(Now() + 50, true);
    app.Sleep(50);
    EXPECT_FALSE(adapter::READ_PIN(port, 2));
    port.WriteData(adapter::OutputCommand(1, true));
    EXPECT_TRUE(bike.Output(Now(), 1));
    EXPECT_FALSE(adapter::READ_PIN(port, 1)) << "output 1 pulls the diagnosis line";
    // The port is already open, so this only resends the all-off command, and output 1 drops
    // without a reconnect.
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    EXPECT_FALSE(bike.Output(Now(), 1)) << "=X switches it off";
}

TEST_F(AdapterTest, BasicBikeEndToEnd) {
    simulator::Bike bike({.adapter = simulator::AdapterType::Basic, .connector = simulator::Connector::Abs});
    auto& port = Connect(bike);
    EXPECT_EQ(adapter::DETECT_ADAPTER(port), "TORVAN Basic");
    EXPECT_TRUE(adapter::SET_PORT_ACTIVE(port, true));
    // Detection left the port open, so this activation took the path that lowers RTS and DTR, and
    // neither output may remain on.
    EXPECT_FALSE(bike.Output(Now(), 1));
    EXPECT_FALSE(bike.Output(Now(), 3));
    // Each start value is the opposite of the one expected, so an untouched variable fails.
    bool p1 = false, p2 = true, p3 = true;
    EXPECT_TRUE(adapter::READ_PINS(port, p1, p2, p3));
    EXPECT_TRUE(p1) << "ABS socket: ignition sense on #1, off = active";
    EXPECT_FALSE(p2);
    EXPECT_FALSE(p3);
}

// --- pure helpers ---

TEST(ReplyParsing, AdapterName) {
    // Only the first space splits, so later words stay in the name. A trailing space leaves
    // nothing after it, hence the empty name, and a tab does not split at all.
    EXPECT_EQ(adapter::AdapterNameFromReply("TVN TORVAN Smart"), "TORVAN Smart");
    EXPECT_EQ(adapter::AdapterNameFromReply(" lead"), "lead");
    EXPECT_EQ(adapter::AdapterNameFromReply("trail "), "");
    EXPECT_EQ(adapter::AdapterNameFromReply("TORVAN\tSmart"), "TORVAN\tSmart");
}

TEST(ReplyParsing, PinOutsideOneToThreeIsInactive) {
    EXPECT_FALSE(adapter::PinFromReply("=5111", 0));
    // The sixth character is a "1" here, so the false result comes from the pin range and not from
    // a reply that is too short.
    EXPECT_FALSE(adapter::PinFromReply("=51111", 4));
    EXPECT_FALSE(adapter::PinFromReply("=5111", -1));
}

// A command is "=", the output digit, then 1 for on or 0 for off. Output 10 would need two digits,
// so it is refused with an exception.
TEST(ReplyParsing, OutputCommands) {
    EXPECT_EQ(adapter::OutputCommand(1, true), "=11");
    EXPECT_EQ(adapter::OutputCommand(1, false), "=10");
    EXPECT_EQ(adapter::OutputCommand(3, true), "=31");
    EXPECT_EQ(adapter::OutputCommand(3, false), "=30");
    EXPECT_THROW(adapter::OutputCommand(10, true), std::invalid_argument);
}

// A device that was missing at the start and one pulled out later share one message, and their
// detail text is dropped. For Other, the error's own text is shown as it is.
TEST(ReplyParsing, ReasonLines) {
    using platform::SerialError;
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Missing, "x")),
              "The device is not there (unplugged?).");
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Unplugged, "/dev/ttyUSB0: EIO")),
              "The device is not there (unplugged?).");
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Other, "odd")), "odd");
}

}  // namespace
