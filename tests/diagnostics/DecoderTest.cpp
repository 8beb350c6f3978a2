// The blink-code and ABS decoders fed one line level per reader tick.
//
// A line is written as text, one character per tick: '#' the line is active,
// '.' it is not. A '|' takes no tick; it marks where the reading must have
// finished: the tick just before it is the one whose Step() reports the end.
// After the text the line stays quiet until the reading ends.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "diagnostics/AbsPulseDecoder.h"
#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/ReadingLines.h"
#include "diagnostics/FaultTables.h"
#include "i18n/ResourceStrings.h"

namespace {

using diagnostics::AbsPulseDecoder;
using diagnostics::BlinkCodeDecoder;

std::string Active(int ticks) { return std::string(static_cast<std::size_t>(ticks), '#'); }
std::string Quiet(int ticks) { return std::string(static_cast<std::size_t>(ticks), '.'); }

// Digits as the unit blinks them: pulses of two ticks two ticks apart, digits
// 20 ticks apart (well past TimeoutPulse = 12, well inside two of them). No gap
// follows the last pulse.
std::string Digits(std::initializer_list<int> digits) {
    std::string line;
    for (int pulses : digits) {
        if (!line.empty()) line += Quiet(20);
        for (int p = 0; p < pulses; ++p) line += (p ? Quiet(2) : "") + Active(2);
    }
    return line;
}
std::string Code(const std::string& code) {
    std::string line;
    for (char c : code) line += (line.empty() ? "" : Quiet(20)) + Digits({c - '0'});
    return line;
}
// Pauses between codes (inside TimeoutGroup = 40 after the digit has ended).
const std::string kNextCode = Quiet(30);

// Where a reading ended (the 1-based tick whose Step() reported it, 0 when none
// did within 2000 ticks) and where the line's '|' said it should.
struct Ending {
    int reported = 0;
    int marked = 0;
};

// Feeds `line` to a decoder, then quiet ticks until the reading ends. Checks
// that the end is reported only once.
template <typename Decoder>
Ending Feed(Decoder& decoder, const std::string& line) {
    int tick = 0, end = 0, marked = 0;
    auto feed = [&](bool active) {
        ++tick;
        if (decoder.Step(active)) {
            EXPECT_EQ(end, 0) << "the end was reported twice";
            end = tick;
        }
    };
    for (char c : line) {
        if (c == '|')
            marked = tick;
        else
            feed(c == '#');
    }
    while (end == 0 && tick < 2000) feed(false);
    return {end, marked};
}

void ExpectEndAtMark(const Ending& e) {
    EXPECT_GT(e.marked, 0) << "the line has no end mark";
    EXPECT_EQ(e.reported, e.marked);
}

struct EngineCase {
    const char* name;
    std::string line;
    std::vector<std::string> memo;
    int timeoutPulse = 12;
};

TEST(BlinkCodeDecoder, ReadingsEndWhereTheyShouldWithTheRightLines) {
    i18n::ResetToGerman();
    const std::vector<EngineCase> cases = {
        // The digit ends at the 14th quiet tick; 4444 ends the reading right there.
        {"4444 alone ends at once", Code("4444") + Quiet(14) + "|", {"Kein Fehler"}},
        {"two codes, in order",
         Code("1223") + kNextCode + Code("2341") + Quiet(14) + "|",
         {"Temperaturfühler Kühlwasser", "Lambdasonde Regelgrenze"}},
        {"at most two codes are read",
         Code("1111") + kNextCode + Code("1122") + Quiet(14) + "|" + Code("1133"),
         {"CO Potentiometer (nicht bei KAT-Modellen)", "Hallsignal 1"}},
        {"a second code may be 4444",
         Code("1215") + kNextCode + Code("4444") + Quiet(14) + "|",
         {"Drosselklappengeber", "Kein Fehler"}},
        // After the last digit TimeoutGroup + 1 quiet ticks end the reading.
        {"one code, then silence", Code("1122") + Quiet(14 + 41) + "|", {"Hallsignal 1"}},
        {"ten pulses make a two-character digit",
         Digits({1, 10, 1, 1}) + Quiet(14 + 41) + "|",
         {"Unbekannter Fehler [11011]"}},
        // Each missing digit costs another TimeoutPulse + 1 quiet ticks and adds "0".
        {"pulses stop after two digits",
         Digits({1, 2}) + Quiet(14 + 13 + 13 + 41) + "|",
         {"Unbekannter Fehler [1200]"}},
        {"no signal", Quiet(201) + "|", {"Timeout, kein Signal"}},
        // A silent smart adapter reads all inputs false: the line is active at
        // every tick, the first tick starts a pulse that never ends.
        {"a silent adapter", Active(1 + 13) + "|", {"Timeout"}},
        {"a pulse of 12 ticks is accepted",
         Active(12) + Quiet(20) + Code("111") + Quiet(14 + 41) + "|",
         {"CO Potentiometer (nicht bei KAT-Modellen)"}},
        {"a pulse of 13 ticks ends with the line quiet", Active(13) + Quiet(1) + "|", {"Timeout"}},
        {"a pulse of 13 ticks ends with the line active", Active(13) + Active(1) + "|", {"Timeout"}},
        {"a pulse longer than the set limit", Active(6) + Quiet(1) + "|" + Code("1223"), {"Timeout"}, 5},
        // A gap of 12 quiet ticks keeps the digit going; after 13 the digit ends
        // on the next tick and a pulse starting there is counted from the tick after.
        {"a gap of 12 ticks stays inside the digit",
         Active(2) + Quiet(12) + Active(2) + Quiet(20) + Code("333") + Quiet(14 + 41) + "|",
         {"Unbekannter Fehler [2333]"}},
        {"a gap of 13 ticks ends the digit",
         Active(2) + Quiet(13) + Active(2) + Quiet(20) + Code("33") + Quiet(14 + 41) + "|",
         {"Hallsignal 2"}},
        {"a one-tick pulse on the ending tick is lost and the next digit ends empty",
         Active(2) + Quiet(13) + Active(1) + Quiet(20) + Code("33") + Quiet(14 + 41) + "|",
         {"Unbekannter Fehler [1033]"}},
    };
    const auto table = diagnostics::MotronicCodeTableTexts();
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlinkCodeDecoder decoder;
        decoder.TimeoutPulse = c.timeoutPulse;
        decoder.Start();
        ExpectEndAtMark(Feed(decoder, c.line));
        EXPECT_TRUE(decoder.Finished());
        EXPECT_EQ(diagnostics::EngineReadingLines(decoder, table), c.memo);
    }
}

TEST(BlinkCodeDecoder, ANewReadingStartsFromNothing) {
    i18n::ResetToGerman();
    const auto table = diagnostics::MotronicCodeTableTexts();
    BlinkCodeDecoder decoder;
    decoder.Start();
    ASSERT_GT(Feed(decoder, Code("1223") + Quiet(100)).reported, 0);
    ASSERT_EQ(decoder.Stop, diagnostics::DecoderStop::None);

    // No signal: the wait counts from the start of this reading, not the last.
    decoder.Start();
    EXPECT_EQ(decoder.TickCount, 0);
    ExpectEndAtMark(Feed(decoder, Quiet(201) + "|"));
    EXPECT_EQ(diagnostics::EngineReadingLines(decoder, table), std::vector<std::string>{"Timeout, kein Signal"});

    // And the stop of that reading is gone from the next one.
    decoder.Start();
    ExpectEndAtMark(Feed(decoder, Code("2344") + Quiet(14 + 41) + "|"));
    EXPECT_EQ(diagnostics::EngineReadingLines(decoder, table), std::vector<std::string>{"Lambdasonde Kurzschluss nach Masse"});
    EXPECT_TRUE(decoder.Codes[1].Code.empty());
    EXPECT_EQ(decoder.Codes[0].Pulses, (std::array<int, 4>{2, 3, 4, 4}));

    // A finished or idle decoder ignores ticks.
    EXPECT_FALSE(decoder.Step(true));
    decoder.Clear();
    EXPECT_EQ(decoder.ReadState, BlinkCodeDecoder::kIdle);
    EXPECT_FALSE(decoder.Step(true));
    EXPECT_EQ(decoder.TickCount, 0);
    EXPECT_EQ(decoder.Codes[0].Pulses[0], 0);
}

TEST(BlinkCodeDecoder, GetErrorTakesTheFirstExactMatchElseTheUnknownTextInTheCurrentLanguage) {
    i18n::ResetToGerman();
    const std::vector<diagnostics::TCodeText> table = {{"1231", "first"}, {"12", "short"}, {"1231", "second"}};
    EXPECT_EQ(diagnostics::GET_ERROR("1231", table), "first");
    EXPECT_EQ(diagnostics::GET_ERROR("123", table), "Unbekannter Fehler [123]");
    EXPECT_EQ(diagnostics::GET_ERROR("", table), "Unbekannter Fehler []");
    i18n::SetText(*i18n::IndexOf("unitmain.mot_14"), "Unknown fault");
    EXPECT_EQ(diagnostics::GET_ERROR("11011", table), "Unknown fault [11011]");
    i18n::ResetToGerman();
}

struct AbsCase {
    const char* name;
    std::string line;
    std::vector<std::string> memo;
    int pulses;
};

// ABS pulses: three ticks on, three off, no gap after the last.
std::string AbsPulses(int count) {
    std::string line;
    for (int p = 0; p < count; ++p) line += (p ? Quiet(3) : "") + Active(3);
    return line;
}

TEST(AbsPulseDecoder, PulseGroupsEndWhereTheyShouldWithTheRightLines) {
    i18n::ResetToGerman();
    // With TimeoutPulseABS = 25 a pause ends the group at its 27th quiet tick
    // (the tick the line falls, then 25 within the limit, then the one over it).
    const std::vector<AbsCase> cases = {
        {"three pulses", AbsPulses(3) + Quiet(27) + "|", {"Radsensor vorne"}, 3},
        {"eight pulses", AbsPulses(8) + Quiet(27) + "|", {"Störung durch äußere Einflüsse"}, 8},
        {"nine pulses", AbsPulses(9) + Quiet(27) + "|", {"Unbekannter Fehler"}, 9},
        {"no pulse at all", Quiet(201) + "|", {"Kein Fehler"}, 0},
        {"a pulse of 25 ticks is accepted", Active(25) + Quiet(27) + "|", {"Druckmodulator vorn defekt"}, 1},
        {"a pulse of 26 ticks", Active(26) + Quiet(1) + "|", {"Timeout"}, 1},
        {"a pause of 25 ticks keeps the group",
         Active(2) + Quiet(25) + Active(2) + Quiet(27) + "|",
         {"Druckmodulator hinten defekt"},
         2},
        {"a pause of 26 ticks ends it, whatever the line shows",
         Active(2) + Quiet(26) + "#|" + AbsPulses(3),
         {"Druckmodulator vorn defekt"},
         1},
    };
    const auto texts = diagnostics::AbsTextsCurrent();
    for (const AbsCase& c : cases) {
        SCOPED_TRACE(c.name);
        AbsPulseDecoder decoder;
        decoder.Start();
        ExpectEndAtMark(Feed(decoder, c.line));
        EXPECT_EQ(decoder.PulseCount, c.pulses);
        EXPECT_EQ(diagnostics::AbsReadingLines(decoder, texts), c.memo);
    }
}

TEST(AbsPulseDecoder, TextsFollowTheLanguageAndARestartForgetsTheLastReading) {
    i18n::ResetToGerman();
    i18n::SetText(*i18n::IndexOf("unitmain.mot_12"), "No fault");
    i18n::SetText(*i18n::IndexOf("unitmain.mot_14"), "Unknown fault");
    AbsPulseDecoder decoder;
    decoder.TimeoutSignal = 10;
    decoder.Start();
    ExpectEndAtMark(Feed(decoder, Quiet(11) + "|"));
    EXPECT_EQ(diagnostics::AbsReadingLines(decoder, diagnostics::AbsTextsCurrent()), std::vector<std::string>{"No fault"});

    decoder.Start();
    ExpectEndAtMark(Feed(decoder, AbsPulses(12) + Quiet(27) + "|"));
    EXPECT_EQ(diagnostics::AbsReadingLines(decoder, diagnostics::AbsTextsCurrent()), std::vector<std::string>{"Unknown fault"});
    i18n::ResetToGerman();
}

}  // namespace
