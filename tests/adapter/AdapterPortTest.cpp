// The adapter operations on the virtual clock, against FakeSerialPort with
// either the virtual motorcycle or a scripted far end behind it.
#include "adapter/AdapterPort.h"

#include <gtest/gtest.h>

#include "i18n/ResourceStrings.h"

#include <deque>
#include <optional>
#include <ostream>

#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "platform/serial/FakeSerialPort.h"
#include "simulator/Bike.h"
#include "tests/support/VirtualApp.h"

namespace {

using adapter::AdapterPort;
using platform::FakeSerialPort;
using platform::Millis;
using platform::SerialError;
using platform::SerialFailure;
using Kind = FakeSerialPort::Event::Kind;
using adapter::Input;

// Whether one look shows `input` active: only a reading that shows it does.
bool ReadsActive(AdapterPort& port, Input input) {
    // Each call makes a new read, which on a smart adapter means a new query and one more scripted
    // reply used. No answer and a lost port both come out as false here, so tests that care about
    // the difference check the status themselves.
    const auto r = adapter::ReadInputs(port);
    return r.status == adapter::ReadStatus::Reading && r.inputs.Active(input);
}

// A far end that answers every write with the next scripted reply.
struct ScriptPeer : platform::FakeSerialPeer {
    // Taken from the front, one for each write regardless of its content. Tests may add more after
    // connecting, because the port keeps talking to this same object.
    std::deque<platform::PeerReply> replies;
    // Holds for any time asked; the basic adapter's inputs are read from these levels.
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
    // Builds the port object over a fake with `peer` behind it.
    AdapterPort& Connect(platform::FakeSerialPeer& peer, const std::string& device = "/dev/ttyUSB0") {
        auto port = std::make_unique<FakeSerialPort>(app.Loop(), peer);
        // Must come before the move, which leaves `port` null. The AdapterPort owns the fake from
        // then on.
        fake = port.get();
        lazSerial = std::make_unique<AdapterPort>(std::move(port));
        lazSerial->Device = device;
        return *lazSerial;
    }
    Millis Now() const { return app.NowMs(); }

    // Members are built top down and destroyed bottom up: `app` needs `virtualApp` first, and the
    // port in `lazSerial` goes away before the application whose loop it was given.
    VirtualApp virtualApp;
    platform::TApplication& app = *virtualApp.app;
    // Not an owner. It points into the port held by `lazSerial` and changes with each Connect.
    FakeSerialPort* fake = nullptr;
    std::unique_ptr<AdapterPort> lazSerial;
};

// --- identification ---

struct IdentifyCase {
    const char* name;
    Millis latency;  // -1: no answer at all
    std::string reply;
    std::string adapterName;
    bool smart;  // a smart adapter answered
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const IdentifyCase& c, std::ostream* os) { *os << c.name; }

class Identify : public AdapterTest, public ::testing::WithParamInterface<IdentifyCase> {};

// The port starts closed, and DetectAdapter opens it, sends one query, waits 100 ms on the
// application's clock and looks once. The kind it finds is stored in the port itself.
TEST_P(Identify, NameAndKindFromTheOneLook) {
    const auto& c = GetParam();
    ScriptPeer peer;
    if (c.latency >= 0) peer.replies.push_back({c.latency, c.reply});
    auto& port = Connect(peer);
    // Sets the kind that the case does not expect, so a detection that never stored its result
    // would fail.
    port.Use(c.smart ? adapter::BasicAdapter() : adapter::SmartAdapter());  // must be overwritten
    const Millis start = Now();
    EXPECT_EQ(adapter::DetectAdapter(port, app), c.adapterName);
    // Kinds are compared by address: BasicAdapter() and SmartAdapter() each hand out one shared
    // object, so identity tells them apart.
    EXPECT_EQ(&port.Kind(), c.smart ? &adapter::SmartAdapter() : &adapter::BasicAdapter());
    EXPECT_EQ(Now() - start, 100);  // one fixed wait
    EXPECT_TRUE(port.Active());
    EXPECT_EQ(fake->Written(), "=0\r");
}

// Any bytes within the wait mean smart, even an empty or unfinished line, which merely gives an
// empty name. At exactly 100 ms the answer still counts; at 101 ms the adapter is taken as basic.
INSTANTIATE_TEST_SUITE_P(Cases, Identify,
                         ::testing::Values(IdentifyCase{"one_space", 5, "TVN TORVAN\r\n", "TORVAN", true},
                                           IdentifyCase{"two_spaces", 5, "TVN TORVAN Smart\r\n", "TORVAN Smart", true},
                                           IdentifyCase{"space_after_space", 5, "TVN  Smart\r\n", " Smart", true},
                                           IdentifyCase{"no_space", 5, "TORVAN\r\n", "TORVAN", true},
                                           IdentifyCase{"empty_line", 5, "\r\n", "", true},
                                           // Something arrived but no whole line: an empty reply, still smart.
                                           IdentifyCase{"half_line", 5, "TVN TOR", "", true},
                                           IdentifyCase{"answer_at_the_look", 100, "TVN Edge\r\n", "Edge", true},
                                           IdentifyCase{"answer_just_late", 101, "TVN Late\r\n", "TORVAN Basic", false},
                                           IdentifyCase{"answer_much_later", 400, "TVN Late\r\n", "TORVAN Basic", false},
                                           IdentifyCase{"silent", -1, "", "TORVAN Basic", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AdapterTest, DetectReopensAndDropsADrivenOutput) {
    simulator::Bike bike({.adapter = simulator::AdapterType::Basic});
    auto& port = Connect(bike, "/dev/ttyUSB2");
    ASSERT_TRUE(adapter::SetPortActive(port, true));
    // Line() reaches the serial port underneath. Raising DTR there switches output 1 on, which
    // gives detection something to drop.
    port.Line().SetDTR(true);
    ASSERT_TRUE(bike.Output(Now(), 1));
    // From here the log starts with detection's own first step. The openings are counted apart
    // from the log, so OpenCount still includes the one above.
    fake->Log.clear();

    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Basic");
    ASSERT_GE(fake->Log.size(), 3u);
    // The old connection is closed before anything else, and DTR goes low right after, ahead of
    // the new opening.
    EXPECT_EQ(fake->Log[0].kind, Kind::Close);
    EXPECT_EQ(fake->Log[1], (FakeSerialPort::Event{0, Kind::DTR, "", false}));
    EXPECT_EQ(fake->EventsOf(Kind::Open).at(0).bytes, "/dev/ttyUSB2");
    EXPECT_EQ(fake->OpenCount(), 2);
}

// The open error reaches the caller as an exception, before a query is sent and before the kind is
// replaced. The port therefore keeps its smart kind although it is closed.
TEST_F(AdapterTest, DetectPassesOpenFailureOnAndKeepsTheKind) {
    ScriptPeer peer;
    auto& port = Connect(peer, "/dev/ttyUSB7");
    fake->FailOpen("/dev/ttyUSB7", SerialFailure::Busy);
    port.Use(adapter::SmartAdapter());
    try {
        adapter::DetectAdapter(port, app);
        FAIL() << "no error";
    } catch (const SerialError& e) {
        // Compared through the text key, so the check does not depend on the wording of the
        // message.
        EXPECT_EQ(adapter::SerialErrorReason(e), i18n::Text("setup.busy"));
    }
    EXPECT_EQ(&port.Kind(), &adapter::SmartAdapter());
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(fake->Written(), "");
}

// --- pins on the smart adapter ---

struct PinsCase {
    const char* name;
    std::string reply;
    std::optional<adapter::Inputs> reading;  // nothing: the reply is no reading
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PinsCase& c, std::ostream* os) { *os << c.name; }

class SmartPins : public AdapterTest, public ::testing::WithParamInterface<PinsCase> {};

// Characters 3 to 5 are inputs 1 to 3; only a reply that has all three, each
// "0" or "1", is a reading. Anything else reads as no answer, and no input
// reads active.
TEST_P(SmartPins, OnlyThreeBinaryDigitsAtThreeToFiveAreAReading) {
    const auto& c = GetParam();
    ScriptPeer peer;
    // Four reads follow, one direct and three through ReadsActive, so the fifth reply is spare.
    // The query count at the end shows that it is not used.
    for (int i = 0; i < 5; ++i) peer.replies.push_back({3, c.reply + "\r\n"});
    auto& port = Connect(peer);
    port.SetActive(true);
    port.Use(adapter::SmartAdapter());
    const auto r = adapter::ReadInputs(port);
    EXPECT_EQ(r.status, c.reading ? adapter::ReadStatus::Reading : adapter::ReadStatus::NoReading);
    // For a reply that is no reading this becomes all inactive, which is what ReadsActive must
    // report. The inputs in `r` are compared only when there is a reading.
    const adapter::Inputs expected = c.reading.value_or(adapter::Inputs{});
    if (c.reading) {
        EXPECT_EQ(r.inputs, expected);
    }
    EXPECT_EQ(ReadsActive(port, Input::One), expected.pin1);
    EXPECT_EQ(ReadsActive(port, Input::Two), expected.pin2);
    EXPECT_EQ(ReadsActive(port, Input::Three), expected.pin3);
    EXPECT_EQ(fake->Written(), "=5\r=5\r=5\r=5\r");
}

// The first two characters are not checked, so "ab000" is a valid reading of three zeros, and
// anything after the fifth is ignored. One bad or missing digit spoils the whole reply: "=5121"
// gives no reading, although its first and third inputs are ones.
INSTANTIATE_TEST_SUITE_P(Cases, SmartPins,
                         ::testing::Values(PinsCase{"one_zero_one", "=5101", adapter::Inputs{true, false, true}},
                                           PinsCase{"zero_one_zero", "=5010", adapter::Inputs{false, true, false}},
                                           PinsCase{"all_on_with_tail", "=5111xyz", adapter::Inputs{true, true, true}},
                                           PinsCase{"other_lead_in", "ab000", adapter::Inputs{}},
                                           PinsCase{"two_characters", "=5", std::nullopt},
                                           PinsCase{"three_characters", "=51", std::nullopt},
                                           PinsCase{"four_characters", "=510", std::nullopt},
                                           PinsCase{"not_a_digit", "=5T1 ", std::nullopt},
                                           PinsCase{"a_two", "=5121", std::nullopt},
                                           PinsCase{"noise", "\x93\xff\x01q", std::nullopt},
                                           PinsCase{"empty", "", std::nullopt}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Silence costs the full 100 ms for each read and ends as NoReading, not as Lost: the port is
// still there, it just did not answer.
TEST_F(AdapterTest, SilentSmartAdapterReadsInactiveAfterTenLooks) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    port.SetActive(true);
    port.Use(adapter::SmartAdapter());
    Millis start = Now();
    EXPECT_FALSE(ReadsActive(port, Input::Two));
    EXPECT_EQ(Now() - start, 100);

    start = Now();
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::NoReading);
    EXPECT_EQ(Now() - start, 100);
}

// The answer is taken the moment its line is whole, up to 100 ms after the
// query; one arriving later is no answer.
TEST_F(AdapterTest, AnswerTakenWhenItArrivesWithinTheReplyWait) {
    // The time spent must equal the latency exactly. An answer after 16 ms ends the read at 16 ms,
    // so the wait reacts to the arrival and does not look at fixed intervals.
    for (const Millis latency : {0, 16, 25, 99, 100}) {
        SCOPED_TRACE(latency);
        ScriptPeer peer;
        peer.replies.push_back({latency, "=5111\r\n"});
        // Each round connects afresh, so no reply or open port carries over from the previous
        // latency.
        auto& port = Connect(peer);
        port.SetActive(true);
        port.Use(adapter::SmartAdapter());
        const Millis start = Now();
        EXPECT_TRUE(ReadsActive(port, Input::Three));
        EXPECT_EQ(Now() - start, latency);
    }
    ScriptPeer peer;
    // One millisecond past the limit, so the read has already given up when the line arrives.
    peer.replies.push_back({101, "=5111\r\n"});
    auto& port = Connect(peer);
    port.SetActive(true);
    port.Use(adapter::SmartAdapter());
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::NoReading);
}

// What waits before a query is not its answer: a stray or late line, or the
// start of one, is dropped, so one stray line cannot shift every later reply.
TEST_F(AdapterTest, WhatWaitsBeforeAQueryIsDropped) {
    // Covers one full line, two lines, the start of a line and bytes without a line end. If the
    // "=51" were kept, it would join the reply to "=51=5000", whose third to fifth characters are
    // no longer three binary digits.
    for (const std::string stray : {"=5111\r\n", "=5111\r\n=5111\r\n", "=51", "\x05\xfe garbage"}) {
        ScriptPeer peer;
        auto& port = Connect(peer);
        port.SetActive(true);
        port.Use(adapter::SmartAdapter());
        // The stray input is put in before every query, so dropping it once after opening would
        // not be enough.
        for (int i = 0; i < 3; ++i) {
            fake->Inject(Now(), stray);
            peer.replies.push_back({2, "=5000\r\n"});
            const auto r = adapter::ReadInputs(port);
            EXPECT_EQ(r.status, adapter::ReadStatus::Reading);
            // The full stray lines say all active and the real reply all inactive, so taking the
            // wrong line changes the result.
            EXPECT_EQ(r.inputs, adapter::Inputs{}) << "query " << i;
        }
    }
}

// A read on a closed port returns NoReading at once: the log shows that no query went out, and no
// error is left behind. Only a port that was open can be reported as Lost.
TEST_F(AdapterTest, ClosedSmartPortReadsInactiveWithoutError) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    port.Use(adapter::SmartAdapter());
    EXPECT_FALSE(ReadsActive(port, Input::One));
    EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::NoReading);
    EXPECT_FALSE(port.TakeError());
    EXPECT_TRUE(fake->Log.empty());
}

// An unplugged adapter of either kind is a lost port, not a reading: noted,
// and the port closed.
TEST_F(AdapterTest, UnpluggedAdapterIsLostAndNoted) {
    // The basic adapter is read without writing anything, so no failed write can reveal that it is
    // gone. It must still report the loss just as the smart one does.
    for (const adapter::Adapter* kind : {&adapter::BasicAdapter(), &adapter::SmartAdapter()}) {
        SCOPED_TRACE(kind->Key());
        ScriptPeer peer;
        // All lines are up, so a basic read that went on in spite of the loss would show active
        // inputs.
        peer.status = {true, true, true};
        auto& port = Connect(peer);
        port.SetActive(true);
        port.Use(*kind);
        fake->Unplug();
        EXPECT_EQ(adapter::ReadInputs(port).status, adapter::ReadStatus::Lost);
        // TakeError hands the stored error over and clears it, which lets the last check show that
        // reading the closed port stores no second one.
        const auto error = port.TakeError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->reason, SerialFailure::Unplugged);
        EXPECT_FALSE(port.Active());
        EXPECT_FALSE(ReadsActive(port, Input::One));
        EXPECT_FALSE(port.TakeError()) << "a closed port is not a new failure";
    }
}

// --- pins on the basic adapter ---

struct BasicCase {
    const char* name;
    platform::ModemStatus lines;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const BasicCase& c, std::ostream* os) { *os << c.name; }

class BasicPins : public AdapterTest, public ::testing::WithParamInterface<BasicCase> {};

// Use is not called, so this also relies on a new AdapterPort starting with the basic kind. CTS,
// DSR and DCD become inputs 1, 2 and 3 in one reading.
TEST_P(BasicPins, CtsDsrDcdAreOneTwoThree) {
    ScriptPeer peer;
    peer.status = GetParam().lines;
    auto& port = Connect(peer);
    port.SetActive(true);
    const auto r = adapter::ReadInputs(port);
    EXPECT_EQ(r.status, adapter::ReadStatus::Reading);
    EXPECT_EQ(r.inputs, (adapter::Inputs{peer.status.cts, peer.status.dsr, peer.status.dcd}));
    EXPECT_EQ(fake->Written(), "") << "the basic adapter is never sent anything";

    // The peer keeps its line raised, so the inactive inputs come from the closed port alone.
    port.SetActive(false);
    EXPECT_EQ(adapter::ReadInputs(port).inputs, adapter::Inputs{}) << "a closed port reads all inactive";
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicPins,
                         ::testing::Values(BasicCase{"cts", {true, false, false}},
                                           BasicCase{"dsr", {false, true, false}},
                                           BasicCase{"dcd", {false, false, true}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- switching the port on and off ---

TEST_F(AdapterTest, ActiveAgainOnAnOpenSmartPortResendsAllOff) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    // The kind has to be set before activating, because it decides how the outputs are switched
    // off: by "=X" here, by the control lines on a basic adapter.
    port.Use(adapter::SmartAdapter());
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_EQ(fake->OpenCount(), 1);
    EXPECT_EQ(fake->Written(), "=X\r=X\r");
    EXPECT_TRUE(fake->EventsOf(Kind::Close).empty());
}

// With the basic kind, activating an open port lowers RTS first and DTR second instead of
// reopening. Both are lowered whether or not they were raised; only DTR was raised here.
TEST_F(AdapterTest, ActiveAgainOnAnOpenBasicPortLowersRtsThenDtr) {
    ScriptPeer peer;
    auto& port = Connect(peer);
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    port.Line().SetDTR(true);
    // Removes the events of the opening and of raising DTR, so the exact comparison below sees
    // just the second activation.
    fake->Log.clear();
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    const std::vector<FakeSerialPort::Event> expected = {{0, Kind::RTS, "", false}, {0, Kind::DTR, "", false}};
    EXPECT_EQ(fake->Log, expected);
    EXPECT_EQ(fake->OpenCount(), 1);
}

// Switching off is repeatable and reports success both times. A failed opening does not throw: it
// returns false and leaves the cause for TakeError.
TEST_F(AdapterTest, InactiveClosesAndOpenFailureIsFalse) {
    ScriptPeer peer;
    auto& port = Connect(peer, "/dev/ttyUSB5");
    ASSERT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_TRUE(adapter::SetPortActive(port, false));
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(adapter::SetPortActive(port, false));

    fake->FailOpen("/dev/ttyUSB5", SerialFailure::PermissionDenied);
    EXPECT_FALSE(adapter::SetPortActive(port, true));
    EXPECT_FALSE(port.Active());
    const auto error = port.TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(adapter::SerialErrorReason(*error),
              i18n::Text("adapter.permission"));
}

TEST(AdapterPortSwitch, SetActiveOpensTheDeviceOnlyWhenClosed) {
    // A minimal port that does nothing but count. Every call that gets through SetActive to Open
    // or Close shows up in the totals.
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
        void DiscardInput() override {}
        void CheckConnected() override {}
        bool CTS() override { return false; }
        bool DSR() override { return false; }
        bool DCD() override { return false; }
        void SetDTR(bool) override {}
        void SetRTS(bool) override {}
        void SetBreak(bool) override {}
    };
    auto owned = std::make_unique<Counting>();
    // Bound before the pointer is moved. The object itself does not move, so the counters stay
    // readable while the AdapterPort owns it.
    auto& counting = *owned;
    AdapterPort port(std::move(owned));
    EXPECT_EQ(port.Device, "COM1");
    // Already closed, so Close must not be called; the final count of one belongs to the first
    // switch-off after the opening.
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
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Smart");
    // Fatal, because the rest of the test speaks the smart adapter's commands and would mean
    // nothing with the other kind.
    ASSERT_EQ(&port.Kind(), &adapter::SmartAdapter());
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_TRUE(ReadsActive(port, Input::Two)) << "ignition off reads active";
    // The bike turns its ignition on 50 ms from now, and the sleep carries the virtual clock to
    // that moment before the next read.
    bike.SetIgnition(Now() + 50, true);
    app.Sleep(50);
    EXPECT_FALSE(ReadsActive(port, Input::Two));
    port.Kind().Switch(port.Line(), adapter::Output::One, true);
    // Only the last three bytes are compared, since queries came before them. It also shows that a
    // switch command ends without the "\r" that the "=5" and "=X" commands carry.
    EXPECT_EQ(fake->Written().substr(fake->Written().size() - 3), "=11");
    EXPECT_TRUE(bike.Output(Now(), 1));
    EXPECT_FALSE(ReadsActive(port, Input::One)) << "output 1 pulls the diagnosis line";
    // The port stays open, so this just sends "=X", which ends the output that was switched on
    // above.
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_FALSE(bike.Output(Now(), 1)) << "=X switches it off";
}

TEST_F(AdapterTest, BasicBikeEndToEnd) {
    simulator::Bike bike({.adapter = simulator::AdapterType::Basic, .connector = simulator::Connector::Abs});
    auto& port = Connect(bike);
    EXPECT_EQ(adapter::DetectAdapter(port, app), "TORVAN Basic");
    // Detection left the port open, so this goes through the lowering of RTS and DTR. Outputs 1
    // and 3 must both be off afterwards.
    EXPECT_TRUE(adapter::SetPortActive(port, true));
    EXPECT_FALSE(bike.Output(Now(), 1));
    EXPECT_FALSE(bike.Output(Now(), 3));
    const auto r = adapter::ReadInputs(port);
    EXPECT_EQ(r.status, adapter::ReadStatus::Reading);
    EXPECT_EQ(r.inputs, (adapter::Inputs{true, false, false})) << "ABS socket: ignition sense on #1, off = active";
}

// --- pure helpers ---

TEST(ReplyParsing, AdapterName) {
    // Everything after the first space is the name, further spaces included. A space at the very
    // end leaves it empty, and a tab is treated as an ordinary character.
    EXPECT_EQ(adapter::AdapterNameFromReply("TVN TORVAN Smart"), "TORVAN Smart");
    EXPECT_EQ(adapter::AdapterNameFromReply(" lead"), "lead");
    EXPECT_EQ(adapter::AdapterNameFromReply("trail "), "");
    EXPECT_EQ(adapter::AdapterNameFromReply("TORVAN\tSmart"), "TORVAN\tSmart");
}

// The trace and the record keep the inputs as a 3-bit mask, input 1 lowest.
TEST(ReplyParsing, InputsAndTheirMask) {
    // Goes through all eight combinations in both directions. Mask 5, for example, is binary 101:
    // inputs 1 and 3 active, input 2 not.
    for (unsigned mask = 0; mask < 8; ++mask) {
        const adapter::Inputs in = adapter::Inputs::FromMask(mask);
        EXPECT_EQ(in.Mask(), mask);
        EXPECT_EQ(in.Active(Input::One), (mask & 1u) != 0);
        EXPECT_EQ(in.Active(Input::Two), (mask & 2u) != 0);
        EXPECT_EQ(in.Active(Input::Three), (mask & 4u) != 0);
    }
    // 0xF8 has bits 3 to 7 set and the three input bits clear, so every set bit must be ignored.
    EXPECT_EQ(adapter::Inputs::FromMask(0xF8), adapter::Inputs{}) << "higher bits are not inputs";
}

TEST(ReplyParsing, OutputCommands) {
    EXPECT_EQ(adapter::OutputCommand(1, true), "=11");
    EXPECT_EQ(adapter::OutputCommand(1, false), "=10");
    EXPECT_EQ(adapter::OutputCommand(3, true), "=31");
    EXPECT_EQ(adapter::OutputCommand(3, false), "=30");
    // The command has room for one output digit, so a two-digit number is refused and not written
    // as a longer command.
    EXPECT_THROW(adapter::OutputCommand(10, true), std::invalid_argument);
}

TEST(ReplyParsing, ReasonLines) {
    using platform::SerialError;
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Missing, "x")),
              i18n::Text("adapter.unplugged"));
    // The detail text "/dev/ttyUSB0: EIO" does not reach the user; the reason alone picks the
    // message, the same one as for a missing device.
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Unplugged, "/dev/ttyUSB0: EIO")),
              i18n::Text("adapter.unplugged"));
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::NotSerial, "/dev/null is not a serial port")),
              i18n::Text("adapter.not_serial"));
    // Other has no message of its own, so the text carried by the error is passed through
    // unchanged.
    EXPECT_EQ(adapter::SerialErrorReason(SerialError(SerialFailure::Other, "odd")), "odd");
}

}  // namespace
