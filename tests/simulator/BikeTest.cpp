// The virtual motorcycle, read the way the program's readers read it: a
// sample every 50 ms tick, decoded with the reader's tick counts. If the
// default timings drift out of the readers' windows, these tests fail.
#include "simulator/Bike.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using simulator::Bike;
using simulator::BikeConfig;
using simulator::Connector;
using simulator::Millis;
using simulator::Pulse;

constexpr Millis kTick = 50;

// The engine unit's blink-code decoder with the default time-outs: pulse 12,
// group 40, signal 200 ticks. The line is active (a pulse) when input #1
// reads inactive. Returns the codes, or the error text.
std::vector<std::string> ReadBlinkCodes(Bike& bike, Millis start) {
    enum { WaitFirst = 1, InPulse = 2, WaitCode = 3, InPause = 4 } state = WaitFirst;
    int ticks = 0, digit = 0, code = 0;
    int pulses[2][4] = {};
    std::string codes[2];
    // The loop has no bound of its own. A line stuck at one level still ends it, because a lasting
    // pulse hits the 12-tick limit, and lasting silence fills up the digits with zeros and then
    // runs out the wait for the next code.
    for (Millis t = start + kTick;; t += kTick) {
        const bool active = !bike.InputsAt(t).in1;
        ++ticks;
        // A pulse is counted at its first active sample, not at its end. The same step serves the
        // first pulse, further pulses of a digit and the first pulse of the next code.
        auto count = [&] { ++pulses[code][digit], ticks = 0, state = InPulse; };
        switch (state) {
            case WaitFirst:
                if (ticks > 200) return {"Timeout, kein Signal"};
                if (active) code = 0, digit = 0, count();
                break;
            case InPulse:
                if (ticks > 12) return {"Timeout"};
                if (!active) ticks = 0, state = InPause;
                break;
            case WaitCode:
                // Silence after a complete code is no error here: after 41 ticks, a little over 2
                // s, the reader returns what it has, which is how a single stored code is read.
                if (ticks > 40) return codes[1].empty() ? std::vector{codes[0]} : std::vector{codes[0], codes[1]};
                if (active) count();
                break;
            case InPause:
                // The 13th quiet tick closes the digit, but the state stays InPause with a fresh
                // count. The next pulse then starts the next digit, while another 13 quiet ticks
                // append a "0". A normal 1000 ms digit gap is about 20 ticks, enough to close one
                // digit and too short to add a zero.
                if (ticks > 12) {
                    ticks = 0;
                    codes[code] += std::to_string(pulses[code][digit]);
                    if (++digit == 4) {
                        digit = 0;
                        // The code "4444" ends the reading even when it comes first, by jumping to
                        // index 2. The return below must come before the next pulse is counted,
                        // since the arrays hold only two codes.
                        code = codes[code] == "4444" ? 2 : code + 1;
                        if (code > 1) return codes[1].empty() ? std::vector{codes[0]} : std::vector{codes[0], codes[1]};
                        state = WaitCode;
                    }
                } else if (active) {
                    count();
                }
                break;
        }
    }
}

// The ABS reader: pulse and pause limit 25 ticks, first pulse within 200; the
// line is active when input #2 reads active. Returns the pulse count, -1 for
// "Timeout", 0 for no pulse at all.
int ReadAbsCount(Bike& bike, Millis start) {
    int state = 1, ticks = 0, count = 0;
    // A pulse longer than 25 ticks gives -1, but a pause of that length is the normal end of the
    // group and returns the count.
    for (Millis t = start + kTick;; t += kTick) {
        const bool active = bike.InputsAt(t).in2;
        ++ticks;
        if (state == 1) {
            if (ticks > 200) return 0;
            if (active) ++count, ticks = 0, state = 2;
        } else if (state == 2) {
            if (ticks > 25) return -1;
            if (!active) ticks = 0, state = 3;
        } else {
            if (ticks > 25) return count;
            if (active) ++count, ticks = 0, state = 2;
        }
    }
}

// Drives output 1 the way the basic adapter does (DTR).
void Output1(Bike& bike, Millis at, bool on) { bike.OnControlLine(at, platform::ControlLine::DTR, on); }

BikeConfig Basic(Connector c) {
    BikeConfig cfg;
    cfg.adapter = simulator::AdapterType::Basic;
    cfg.connector = c;
    return cfg;
}

TEST(BlinkTrain, DigitsArePulseGroups) {
    const auto train = Bike::BlinkTrain(1000, {"1223"}, simulator::BlinkTiming{});
    // Every gap runs from the end of the last pulse: the second pulse of a digit starts 400 ms
    // after the first ends (2800 to 3200), the next digit 1000 ms after (3600 to 4600).
    const std::vector<Pulse> expected = {{1000, 1400},                               // 1
                                         {2400, 2800}, {3200, 3600},                 // 2 after a 1000 ms digit gap
                                         {4600, 5000}, {5400, 5800},                 // 2
                                         {6800, 7200}, {7600, 8000}, {8400, 8800}};  // 3
    EXPECT_EQ(train, expected);
}

TEST(BlinkTrain, ZeroDigitsLengthenTheGap) {
    const simulator::BlinkTiming t;
    const auto train = Bike::BlinkTrain(0, {"1020", "1000"}, t);
    // Zeros give no pulses of their own: "1020" makes one and then two, "1000" makes one, four in
    // all.
    ASSERT_EQ(train.size(), 4u);
    EXPECT_EQ(train[1].start - train[0].end, t.digitGapMs + t.zeroDigitMs);
    EXPECT_EQ(train[2].start - train[1].end, t.pauseMs);
    // The last zero of "1020" has no later digit in its own code, so its extra time is added to
    // the gap between the codes.
    EXPECT_EQ(train[3].start - train[2].end, t.codeGapMs + t.zeroDigitMs);
}

struct CodesCase {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> read;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.name; }

class BlinkCodes : public ::testing::TestWithParam<CodesCase> {};

// Wake with a 5 s hold of output 1 (the program's default), then read; the
// reader's tick may fall anywhere in the bike's millisecond grid.
TEST_P(BlinkCodes, ReadBackWithDefaultTimeouts) {
    // The phase shifts the press, the release and the start of reading together, so the hold stays
    // exactly 5000 ms in every round.
    for (Millis phase : {0, 13, 25, 49}) {
        Bike bike(Basic(Connector::Motronic));
        bike.SetCodes(GetParam().stored);
        bike.SetIgnition(0, true);
        Output1(bike, 1000 + phase, true);
        Output1(bike, 6000 + phase, false);
        EXPECT_EQ(ReadBlinkCodes(bike, 6000 + phase), GetParam().read) << "phase " << phase;
    }
}

// The cases cover the ways a reading can end and the digits that are hardest to time. In
// "trailing_zeros" the reader must build "200" from two pulses and 39 quiet ticks (3 x 13), and
// the next code must then start within 40 more. "nines" has the longest groups, and
// "three_stored_two_read" shows that a third code is never reached.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkCodes,
                         ::testing::Values(CodesCase{"default_pair", {"1223", "4444"}, {"1223", "4444"}},
                                           CodesCase{"two_faults", {"1223", "2341"}, {"1223", "2341"}},
                                           CodesCase{"no_fault_ends_at_once", {"4444", "1223"}, {"4444"}},
                                           CodesCase{"one_code_then_silence", {"2345"}, {"2345"}},
                                           CodesCase{"nines", {"9999", "1111"}, {"9999", "1111"}},
                                           CodesCase{"inner_zero", {"1020", "1133"}, {"1020", "1133"}},
                                           CodesCase{"trailing_zeros", {"1200", "1215"}, {"1200", "1215"}},
                                           CodesCase{
                                               "three_stored_two_read", {"1111", "1122", "1133"}, {"1111", "1122"}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(EngineUnit, DefaultCodesAreTheDocumentedOnes) {
    EXPECT_EQ(Bike().StoredCodes(), (std::vector<std::string>{"1223", "4444"}));
}

TEST(EngineUnit, ShortHoldOrIgnitionOffWakesNothing) {
    Bike shortHold(Basic(Connector::Motronic));
    shortHold.SetIgnition(0, true);
    Output1(shortHold, 1000, true);
    // One millisecond short of the limit, which pins the hold time from below. The reader then has
    // to sit through its full 200 ticks, 10 s of simulated time, before it reports that there was
    // no signal.
    Output1(shortHold, 3999, false);  // 2999 ms < 3000 ms
    EXPECT_EQ(ReadBlinkCodes(shortHold, 3999), std::vector<std::string>{"Timeout, kein Signal"});

    Bike off(Basic(Connector::Motronic));
    Output1(off, 1000, true);
    Output1(off, 6000, false);
    EXPECT_TRUE(off.EcuPulses().empty());

    Bike cut(Basic(Connector::Motronic));
    cut.SetIgnition(0, true);
    Output1(cut, 1000, true);
    Output1(cut, 6000, false);
    cut.SetIgnition(8500, false);  // power gone in the middle of the first code
    const auto read = ReadBlinkCodes(cut, 6000);
    ASSERT_EQ(read.size(), 1u);
    // One entry comes back whether the reader hits a time-out or pads the cut code with zeros from
    // the silence, so the test only rules out the complete "1223".
    EXPECT_NE(read[0], "1223");
}

TEST(EngineUnit, HoldAcrossIgnitionOnClearsTheMemory) {
    Bike bike(Basic(Connector::Motronic));
    bike.SetCodes({"1223", "2341"});
    // What the hold does depends on the ignition at its start. Pressed with the ignition off and
    // kept through switching on, it erases the codes and leaves "4444"; pressed with the ignition
    // already on, as in the second hold below, it wakes the blink output.
    Output1(bike, 1000, true);  // ignition still off
    bike.SetIgnition(2000, true);
    Output1(bike, 7000, false);  // 5 s after ignition on
    EXPECT_EQ(bike.StoredCodes(), std::vector<std::string>{"4444"});
    EXPECT_TRUE(bike.EcuPulses().empty()) << "a reset hold does not wake the output";

    Output1(bike, 8000, true);
    Output1(bike, 13000, false);
    EXPECT_EQ(ReadBlinkCodes(bike, 13000), std::vector<std::string>{"4444"});
}

TEST(EngineUnit, OutputPullsTheDiagnosisLine) {
    Bike bike(Basic(Connector::Motronic));
    EXPECT_TRUE(bike.InputsAt(0).in1);
    // The ignition is never switched on here: the output pulls input #1 down by itself, and does
    // so in the same millisecond.
    Output1(bike, 10, true);
    EXPECT_FALSE(bike.InputsAt(10).in1);
}

TEST(EngineUnit, BadCodesAreRefused) {
    Bike bike;
    // A code needs exactly four digits and must not start with 0. Zeros further in are allowed, as
    // "1020" and "1200" show in the reading cases.
    for (const char* bad : {"0123", "123", "12345", "12a4", ""})
        EXPECT_THROW(bike.SetCodes({bad}), std::invalid_argument) << bad;
    EXPECT_THROW(bike.SetAbsCount(16), std::invalid_argument);
    EXPECT_THROW(bike.SetAbsCount(-1), std::invalid_argument);
}

class AbsGroup : public ::testing::TestWithParam<int> {};

// The ABS reader starts about 1.2 s after the ignition comes on (the
// ignition-on wait polls every 100 ms and debounces 1 s).
TEST_P(AbsGroup, CountReadBack) {
    for (Millis phase : {0, 20, 49}) {
        Bike bike(Basic(Connector::Abs));
        bike.SetAbsCount(GetParam());
        bike.SetIgnition(0, false);
        bike.SetIgnition(2000, true);
        // The group starts 3000 ms after ignition on, here at 5000, so a reader starting at 3200
        // waits about 36 of its 200 ticks. A count of 0 gives no pulses and comes back as 0
        // through the first-pulse limit.
        EXPECT_EQ(ReadAbsCount(bike, 3200 + phase), GetParam()) << "phase " << phase;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, AbsGroup, ::testing::Range(0, 10));

TEST(AbsUnit, IgnitionSenseOnInputOne) {
    Bike bike(Basic(Connector::Abs));
    EXPECT_TRUE(bike.InputsAt(0).in1);
    bike.SetIgnition(100, true);
    EXPECT_FALSE(bike.InputsAt(100).in1);
    EXPECT_FALSE(bike.InputsAt(100).in2) << "no pulse before the group";
}

TEST(AbsUnit, GroupOncePerIgnitionOn) {
    Bike bike(Basic(Connector::Abs));
    bike.SetIgnition(0, true);
    // The query at time 0 comes before the look at the pulse list because AbsPulses takes no time
    // itself, while a query with a time brings the bike up to that moment.
    ASSERT_TRUE(bike.IgnitionOn(0));
    ASSERT_EQ(bike.AbsPulses().size(), 3u);
    EXPECT_EQ(bike.AbsPulses().front().start, 3000);
    EXPECT_EQ(ReadAbsCount(bike, 20000), 0) << "silent after the group";
}

struct AbsResetCase {
    const char* name;
    simulator::AdapterType adapter;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const AbsResetCase& c, std::ostream* os) { *os << c.name; }

class AbsReset : public ::testing::TestWithParam<AbsResetCase> {};

// The reset line is held from before ignition on until well after: the fault
// is cleared and no group is sent meanwhile. Basic: a break; smart: output 1.
TEST_P(AbsReset, HoldAcrossIgnitionOnClearsTheFault) {
    BikeConfig cfg;
    cfg.adapter = GetParam().adapter;
    cfg.connector = Connector::Abs;
    Bike bike(cfg);
    // Hides how each adapter drives the reset line, so that both run through the same timeline.
    auto hold = [&](Millis at, bool on) {
        if (cfg.adapter == simulator::AdapterType::Basic)
            bike.OnControlLine(at, platform::ControlLine::Break, on);
        else
            bike.OnWrite(at, on ? "=11" : "=10");
    };
    hold(500, true);
    bike.SetIgnition(1000, true);
    EXPECT_TRUE(bike.AbsPulses().empty());
    EXPECT_TRUE(bike.AbsResetLine(1000));
    // Released 8 s after ignition on, well past the 2000 ms that the reset needs.
    hold(9000, false);
    EXPECT_EQ(bike.StoredAbsCount(), 0);
    EXPECT_TRUE(bike.AbsPulses().empty());

    bike.SetIgnition(10000, false);
    bike.SetIgnition(11000, true);
    // Only a new ignition cycle could send another group. It would start at 14000, and the reader
    // listens from 12200 for 10 s, so a result of 0 shows that the cleared fault stays cleared.
    EXPECT_EQ(ReadAbsCount(bike, 12200), 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, AbsReset,
                         ::testing::Values(AbsResetCase{"basic_break", simulator::AdapterType::Basic},
                                           AbsResetCase{"smart_output1", simulator::AdapterType::Smart}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(AbsUnit, ShortResetHoldKeepsTheFault) {
    Bike bike(Basic(Connector::Abs));
    bike.OnControlLine(500, platform::ControlLine::Break, true);
    bike.SetIgnition(1000, true);
    // The line is held for 1000 ms in all, but only the 500 ms after ignition on count towards the
    // limit. The count of 3 is the default, as the test never sets one.
    bike.OnControlLine(1500, platform::ControlLine::Break, false);  // 500 ms < 2000 ms
    EXPECT_EQ(bike.StoredAbsCount(), 3);
}

// Samples input #1 every tick and returns the lengths (in ticks) of the runs of
// equal level, starting with the first change.
std::vector<int> RunLengths(Bike& bike, Millis from, Millis to) {
    std::vector<int> runs;
    bool level = bike.InputsAt(from).in1;
    int run = 0;
    bool seenChange = false;
    for (Millis t = from; t < to; t += kTick) {
        const bool now = bike.InputsAt(t).in1;
        if (now != level) {
            if (seenChange) runs.push_back(run);
            seenChange = true;
            level = now;
            run = 0;
        }
        ++run;
    }
    return runs;
}

TEST(ThrottleSwitch, TogglesWhileOutput3AndEngine) {
    Bike bike;  // smart
    bike.SetConnector(Connector::Tps);
    EXPECT_TRUE(bike.InputsAt(0).in1) << "ignition off reads active";
    bike.OnWrite(100, "=31");
    // Starting the engine is enough here; no separate ignition call is needed for input #1 to
    // leave its ignition-off level.
    bike.StartEngine(1000);
    // Settling: the engine-start wait sees a steady inactive input.
    for (Millis t = 1000; t < 3000; t += kTick) ASSERT_FALSE(bike.InputsAt(t).in1) << t;
    const auto runs = RunLengths(bike, 3000, 13000);
    // Ten seconds at 1 s per level hold about ten runs, and losing the first and the last leaves
    // at least eight.
    ASSERT_GE(runs.size(), 8u);
    for (int r : runs) EXPECT_EQ(r, 20);  // 1 s per level at 50 ms a sample

    bike.OnWrite(13000, "=30");
    for (Millis t = 13000; t < 16000; t += kTick) ASSERT_FALSE(bike.InputsAt(t).in1) << t;
}

TEST(ThrottleSwitch, NothingWithoutTheEngine) {
    Bike bike(Basic(Connector::Tps));
    bike.OnControlLine(0, platform::ControlLine::RTS, true);
    bike.SetIgnition(100, true);
    for (Millis t = 100; t < 10000; t += kTick) ASSERT_FALSE(bike.InputsAt(t).in1) << t;
}

TEST(ThrottleSwitch, PatternIsConfigurable) {
    BikeConfig cfg = Basic(Connector::Tps);
    cfg.tpsSettleMs = 0;
    // The phases alternate, beginning with active: active from 0 to 100, inactive from 100 to 400,
    // then over again. The samples at 399 and 400 sit on both sides of the repeat.
    cfg.tpsPhases = {100, 300};
    Bike bike(cfg);
    bike.OnControlLine(0, platform::ControlLine::RTS, true);
    bike.StartEngine(0);
    EXPECT_TRUE(bike.InputsAt(50).in1);
    EXPECT_FALSE(bike.InputsAt(150).in1);
    EXPECT_FALSE(bike.InputsAt(399).in1);
    EXPECT_TRUE(bike.InputsAt(400).in1);
}

// --- the two adapters' views of one bike ---

TEST(AdapterViews, BasicShowsModemLinesAndIgnoresBytes) {
    Bike bike(Basic(Connector::Motronic));
    const auto status = bike.StatusAt(0);
    EXPECT_TRUE(status.cts);  // diagnosis line idle
    EXPECT_TRUE(status.dsr);  // ignition off
    EXPECT_FALSE(status.dcd);
    // Even well-formed commands get no answer and move no output on this adapter; only the control
    // lines do.
    EXPECT_TRUE(bike.OnWrite(0, "=0\r=5\r").empty());
    bike.OnWrite(0, "=11");
    EXPECT_FALSE(bike.Output(0, 1));
    bike.OnControlLine(0, platform::ControlLine::DTR, true);
    EXPECT_TRUE(bike.Output(0, 1));
}

TEST(AdapterViews, SmartAnswersAndIgnoresModemLines) {
    Bike bike;
    bike.SetIdentifyText("TVN Workshop Unit");
    bike.SetReplyLatency(7);
    EXPECT_EQ(bike.StatusAt(0), platform::ModemStatus{}) << "nothing on the modem lines";
    bike.OnControlLine(0, platform::ControlLine::DTR, true);
    EXPECT_FALSE(bike.Output(0, 1));

    auto replies = bike.OnWrite(0, "=0\r=5\r");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, "TVN Workshop Unit\r\n");
    EXPECT_EQ(replies[0].latencyMs, 7);
    // The digits after "=5" are inputs 1, 2 and 3. With the ignition off the first two read 1, the
    // same levels the basic adapter shows on CTS and DSR.
    EXPECT_EQ(replies[1].bytes, "=5110\r\n");

    EXPECT_TRUE(bike.OnWrite(5, "=11=31").empty());
    EXPECT_TRUE(bike.Output(5, 1));
    EXPECT_TRUE(bike.Output(5, 3));
    EXPECT_TRUE(bike.OnWrite(6, "=X\r").empty());
    EXPECT_FALSE(bike.Output(6, 1) || bike.Output(6, 3));
    // The log holds =0, =5, =11, =31 and =X in the order sent, across all three writes. Index 2 is
    // therefore =11, the first command of the write at 5.
    ASSERT_EQ(bike.Commands().size(), 5u);
    EXPECT_EQ(bike.Commands()[2].at, 5);
}

TEST(AdapterViews, SplitCommandStillAnswered) {
    Bike bike;
    EXPECT_TRUE(bike.OnWrite(0, "=").empty());
    EXPECT_TRUE(bike.OnWrite(1, "5").empty());
    const auto replies = bike.OnWrite(2, "\r");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, "=5110\r\n");
}

TEST(Script, EventsTakeEffectAtTheirTime) {
    Bike bike;
    bike.SetIgnition(1000, true);
    bike.At(2000, [](Bike& b) { b.SetConnector(Connector::Abs); });
    bike.StartEngine(3000);
    bike.StopEngine(4000);
    EXPECT_FALSE(bike.IgnitionOn(999));
    EXPECT_TRUE(bike.IgnitionOn(1000));
    // Config takes no time and shows the bike as of the latest timed query. After asking for 1000
    // it is still Motronic; asking for 2999 applies the event at 2000, and the same call then
    // gives Abs.
    EXPECT_EQ(bike.Config().connector, Connector::Motronic);
    EXPECT_FALSE(bike.EngineRunning(2999));
    EXPECT_EQ(bike.Config().connector, Connector::Abs);
    EXPECT_TRUE(bike.EngineRunning(3000));
    EXPECT_FALSE(bike.EngineRunning(4000));
    EXPECT_TRUE(bike.IgnitionOn(4000));
}

}  // namespace
