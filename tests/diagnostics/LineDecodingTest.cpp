// The line conditioner and the reading judge in front of both decoders: one
// reading per reader period, glitches and gaps put in where a real line
// puts them, and what comes out is the right result, "unclear" or
// "interrupted", never another code.
//
// A line is written one character per period: '#' active, '.' inactive,
// '_' no reading.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "diagnostics/LineConditioner.h"
#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"
#include "i18n/ResourceStrings.h"

namespace {

using diagnostics::AbsPulseLine;
using diagnostics::BlinkCodeLine;
using diagnostics::ConditionedTick;
using diagnostics::LineConditioner;
using diagnostics::LineReading;
using diagnostics::SequenceSettings;
using diagnostics::Verdict;

std::vector<LineReading> Readings(const std::string& line) {
    std::vector<LineReading> out;
    for (char c : line)
        out.push_back(c == '#' ? LineReading::Active : c == '.' ? LineReading::Inactive : LineReading::None);
    return out;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), c); }

// Blink timing in reader periods: the virtual motorcycle's (400 ms pulses and
// pauses, 1 s between digits, 2 s between codes, a zero digit 650 ms more).
struct Timing {
    int lead = 40, pulse = 8, pause = 8, digitGap = 20, codeGap = 40, zero = 13, tail = 120;
};

// The engine unit blinking `codes`, then quiet.
std::string BlinkLine(const std::vector<std::string>& codes, const Timing& t = {}) {
    std::string line = Repeat('.', t.lead);
    int extra = 0;  // quiet owed by zero digits
    for (std::size_t c = 0; c < codes.size(); ++c) {
        if (c) line += Repeat('.', t.codeGap + extra), extra = 0;
        for (std::size_t d = 0; d < codes[c].size(); ++d) {
            const int pulses = codes[c][d] - '0';
            if (pulses == 0) {
                extra += t.zero;
                continue;
            }
            if (d) line += Repeat('.', t.digitGap + extra), extra = 0;
            for (int p = 0; p < pulses; ++p) line += (p ? Repeat('.', t.pause) : "") + Repeat('#', t.pulse);
        }
    }
    return line + Repeat('.', t.tail);
}

// The ABS unit's group of `pulses`, 10 periods each way, then quiet.
std::string AbsLine(int pulses, int pulse = 10, int pause = 10) {
    std::string line = Repeat('.', 60);
    for (int p = 0; p < pulses; ++p) line += (p ? Repeat('.', pause) : "") + Repeat('#', pulse);
    return line + Repeat('.', pulses ? 60 : 200);
}

struct EngineRead {
    Verdict verdict;
    std::vector<std::string> codes;
    diagnostics::DecoderStop stop;
};

EngineRead ReadEngine(const std::string& line, const SequenceSettings& settings = {}) {
    BlinkCodeLine decoder(settings);
    const Verdict v = diagnostics::DecodeTrace(decoder, Readings(line));
    EngineRead r{v, {}, decoder.Decoder().Stop};
    for (const auto& c : decoder.Decoder().Codes)
        if (!c.Code.empty()) r.codes.push_back(c.Code);
    return r;
}

struct AbsRead {
    Verdict verdict;
    int pulses;
    diagnostics::DecoderStop stop;
};

AbsRead ReadAbs(const std::string& line, const SequenceSettings& settings = {}) {
    AbsPulseLine decoder(settings);
    const Verdict v = diagnostics::DecodeTrace(decoder, Readings(line));
    return {v, decoder.Decoder().PulseCount, decoder.Decoder().Stop};
}

char Flipped(char c) { return c == '#' ? '.' : '#'; }

// --- the conditioner --------------------------------------------------------

// What the decoder is handed, one character per tick ('#' / '.'), with a
// mark under it: 'c' corrected, 'f' filled, 'e' an edge, 'g' an edge after
// a gap between the levels.
std::pair<std::string, std::string> Condition(const std::string& line, bool* interrupted = nullptr) {
    LineConditioner c;
    bool ok = true;
    for (const auto r : Readings(line)) ok = c.Push(r) && ok;
    if (interrupted) *interrupted = !ok;
    std::string levels, marks;
    std::size_t expected = 0;
    for (const ConditionedTick& t : c.Take()) {
        EXPECT_EQ(t.index, expected++);
        levels += t.active ? '#' : '.';
        marks += t.corrected ? 'c' : t.filled ? 'f' : t.edge ? (t.gapBefore ? 'g' : 'e') : ' ';
    }
    return {levels, marks};
}

TEST(LineConditioner, GlitchesGoGapsAreBridgedOrMarked) {
    struct Case {
        const char* name;
        std::string line, levels, marks;
        bool interrupted = false;
    };
    const Case cases[] = {
        {"clean change", "...###..", "...###..", "   e  e "},
        {"lone active reading", "..#...", "......", "  c   "},
        {"lone inactive reading in a pulse", ".####.###..", ".########..", " e   c   e "},
        {"two agreeing readings are a change", "..##..", "..##..", "  e e "},
        {"a change waits for its second reading", "...#", "...", "   "},
        {"short gap inside a level", "..##__##..", "..######..", "  e ff  e "},
        {"gap of four inside a level is bridged", "...____...", "..........", "   ffff   "},
        {"gap of five inside a level interrupts", "...._____...", "....", "    ", true},
        {"gap at an edge", "...___###", "......###", "   fffg  "},
        {"glitch beyond a gap", "..__#...", "........", "  ffc   "},
        {"glitch beyond a long gap interrupts", ".._____#...", "..", "  ", true},
        {"a gap between a change and its confirmation", "..#_#..", "..###..", "  ef e "},
        {"gap at the start then the first pulse", "__##", "..##", "ffg "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool interrupted = false;
        const auto [levels, marks] = Condition(c.line, &interrupted);
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(interrupted, c.interrupted);
    }
}

// --- clean lines read as the decoders read them ------------------------------

TEST(LineDecoding, CleanLinesReadAsTheDecoderAlone) {
    i18n::ResetToGerman();
    struct Case {
        std::vector<std::string> codes;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {{"1223", "2341"}, {"1223", "2341"}},
        {{"4444"}, {"4444"}},
        {{"1223", "4444"}, {"1223", "4444"}},
        {{"1203"}, {"1203"}},
        {{"2345", "1111"}, {"2345", "1111"}},
    };
    for (const Case& c : cases) {
        const auto r = ReadEngine(BlinkLine(c.codes));
        EXPECT_EQ(r.verdict, Verdict::Finished);
        EXPECT_EQ(r.codes, c.read);
        EXPECT_EQ(r.stop, diagnostics::DecoderStop::None);
    }
    for (int pulses = 0; pulses <= 9; ++pulses) {
        SCOPED_TRACE(pulses);
        const auto r = ReadAbs(AbsLine(pulses));
        EXPECT_EQ(r.verdict, Verdict::Finished);
        EXPECT_EQ(r.pulses, pulses);
    }
    // The decoders' own endings stand where nothing is in doubt.
    const auto none = ReadEngine(Repeat('.', 260));
    EXPECT_EQ(none.verdict, Verdict::Finished);
    EXPECT_EQ(none.stop, diagnostics::DecoderStop::NoSignal);
    const auto longPulse = ReadEngine(Repeat('.', 20) + Repeat('#', 30) + Repeat('.', 100));
    EXPECT_EQ(longPulse.verdict, Verdict::Finished);
    EXPECT_EQ(longPulse.stop, diagnostics::DecoderStop::PulseTimeout);
}

// --- one flipped reading -------------------------------------------------------

// One reading flipped at each position of the line in turn: with the
// motorcycle's timing every pulse and pause keeps at least 4 periods of
// margin to its limit, so the result is right every time.
TEST(LineDecoding, OneFlippedReadingAnywhereStillReadsRight) {
    const std::vector<std::vector<std::string>> engine = {{"1223", "2341"}, {"4444"}};
    for (const auto& codes : engine) {
        const std::string line = BlinkLine(codes);
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::string bad = line;
            bad[i] = Flipped(bad[i]);
            const auto r = ReadEngine(bad);
            ASSERT_EQ(r.verdict, Verdict::Finished) << codes[0] << " flipped at " << i;
            ASSERT_EQ(r.codes, codes) << "flipped at " << i;
        }
    }
    for (int pulses = 1; pulses <= 9; ++pulses) {
        const std::string line = AbsLine(pulses);
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::string bad = line;
            bad[i] = Flipped(bad[i]);
            const auto r = ReadAbs(bad);
            ASSERT_EQ(r.verdict, Verdict::Finished) << pulses << " pulses, flipped at " << i;
            ASSERT_EQ(r.pulses, pulses) << "flipped at " << i;
        }
    }
}

// Timing close to the limits (pulses and pauses 1 to 3 periods inside
// TimeoutPulse, the next code 1 to 3 inside TimeoutGroup): one flipped
// reading anywhere gives the right codes, or "unclear" where a length lies
// within 2 periods of its limit; never other codes. (A length right on its
// limit reads either way by the phase of the sampling alone, flip or not.)
TEST(LineDecoding, OneFlippedReadingNearALimitIsRightOrUnclear) {
    SequenceSettings s;  // TimeoutPulse 12, TimeoutGroup 40
    for (int margin = 1; margin <= 3; ++margin) {
        Timing t;
        t.pulse = t.pause = s.TimeoutPulse - margin;
        t.digitGap = s.TimeoutPulse + 1 + margin;
        t.codeGap = s.TimeoutPulse + 1 + s.TimeoutGroup - margin;
        const std::vector<std::string> codes = {"1223", "2341"};
        const std::string line = BlinkLine(codes, t);
        const auto clean = ReadEngine(line);
        ASSERT_EQ(clean.codes, codes) << "margin " << margin;
        int unclear = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::string bad = line;
            bad[i] = Flipped(bad[i]);
            const auto r = ReadEngine(bad);
            if (r.verdict == Verdict::Unclear) {
                ++unclear;
                EXPECT_LT(margin, 3) << "flipped at " << i;
                continue;
            }
            ASSERT_EQ(r.verdict, Verdict::Finished) << "margin " << margin << ", flipped at " << i;
            ASSERT_EQ(r.codes, codes) << "margin " << margin << ", flipped at " << i;
        }
        if (margin == 1) {
            EXPECT_GT(unclear, 0);
        }
    }
}

// --- many flipped readings -----------------------------------------------------

struct Tally {
    int right = 0, unclear = 0, failed = 0;
};

// Every reading flipped with probability `rate` (fixed seeds): the right
// result, "unclear", or a failure line the line truly showed ("Timeout": a
// pulse too long); never a wrong code or pulse count.
TEST(LineDecoding, FlippedReadingsAtAnyRateNeverGiveAnotherResult) {
    std::mt19937 rng(20261214);
    for (const double rate : {0.003, 0.01, 0.05, 0.2}) {
        Tally engine, abs;
        std::bernoulli_distribution flip(rate);
        const std::vector<std::string> codes = {"1223", "2341"};
        const std::string line = BlinkLine(codes);
        for (int n = 0; n < 400; ++n) {
            std::string bad = line;
            for (char& c : bad)
                if (flip(rng)) c = Flipped(c);
            const auto r = ReadEngine(bad);
            if (r.verdict == Verdict::Unclear) {
                ++engine.unclear;
            } else if (r.verdict == Verdict::Finished && r.stop != diagnostics::DecoderStop::None) {
                ++engine.failed;
            } else if (r.verdict == Verdict::Finished && r.codes == codes) {
                ++engine.right;
            } else {
                ADD_FAILURE() << "rate " << rate << ": " << bad;
            }
        }
        for (int n = 0; n < 400; ++n) {
            const int pulses = 1 + n % 9;
            std::string bad = AbsLine(pulses);
            for (char& c : bad)
                if (flip(rng)) c = Flipped(c);
            const auto r = ReadAbs(bad);
            if (r.verdict == Verdict::Unclear) {
                ++abs.unclear;
            } else if (r.verdict == Verdict::Finished && r.stop != diagnostics::DecoderStop::None) {
                ++abs.failed;
            } else if (r.verdict == Verdict::Finished && r.pulses == pulses) {
                ++abs.right;
            } else {
                ADD_FAILURE() << "rate " << rate << ", " << pulses << " pulses: " << bad;
            }
        }
        RecordProperty("engine_unclear_" + std::to_string(rate), engine.unclear);
        RecordProperty("abs_unclear_" + std::to_string(rate), abs.unclear);
        std::printf("flips %.1f %%: engine %d right, %d unclear, %d failed; ABS %d right, %d unclear, %d failed\n",
                    rate * 100, engine.right, engine.unclear, engine.failed, abs.right, abs.unclear, abs.failed);
        if (rate <= 0.01) {
            EXPECT_GT(engine.right, 300) << "a clean-enough line must still read";
        }
    }
}

// --- gaps ------------------------------------------------------------------------

// No reading for 1 to 19 periods at every place of the line: bridged (the
// right result) or "interrupted"; never another result. A gap inside a level
// shorter than five periods is always bridged.
TEST(LineDecoding, GapsAreBridgedOrInterruptNeverAnotherResult) {
    const std::vector<std::string> codes = {"1223", "2341"};
    const std::string line = BlinkLine(codes);
    for (int gap = 1; gap <= 19; ++gap) {
        int bridged = 0;
        for (std::size_t at = 0; at + static_cast<std::size_t>(gap) < line.size(); ++at) {
            std::string holed = line;
            holed.replace(at, static_cast<std::size_t>(gap), Repeat('_', gap));
            const auto r = ReadEngine(holed);
            const std::size_t g = static_cast<std::size_t>(gap);
            const bool insideOneLevel = at > 0 && line.substr(at - 1, g + 2).find_first_not_of(line[at]) ==
                                                      std::string::npos;
            if (r.verdict == Verdict::Interrupted) {
                EXPECT_FALSE(gap < 5 && insideOneLevel) << "gap " << gap << " at " << at;
                continue;
            }
            ASSERT_EQ(r.verdict, Verdict::Finished) << "gap " << gap << " at " << at;
            ASSERT_EQ(r.codes, codes) << "gap " << gap << " at " << at;
            ++bridged;
        }
        if (gap <= 2) {
            EXPECT_EQ(bridged, static_cast<int>(line.size()) - gap) << gap;
        }
    }
    for (int pulses = 1; pulses <= 9; ++pulses) {
        const std::string group = AbsLine(pulses);
        for (int gap = 1; gap <= 19; ++gap) {
            for (std::size_t at = 0; at + static_cast<std::size_t>(gap) < group.size(); ++at) {
                std::string holed = group;
                holed.replace(at, static_cast<std::size_t>(gap), Repeat('_', gap));
                const auto r = ReadAbs(holed);
                if (r.verdict == Verdict::Interrupted) continue;
                ASSERT_EQ(r.verdict, Verdict::Finished) << pulses << " pulses, gap " << gap << " at " << at;
                ASSERT_EQ(r.pulses, pulses) << "gap " << gap << " at " << at;
            }
        }
    }
}

// A slow adapter: every other period has no reading (each tick came one
// period late), or one in three, all through the reading: still right.
TEST(LineDecoding, LateTicksInsideLongLevelsAreBridged) {
    const std::vector<std::string> codes = {"1223", "2341"};
    const std::string line = BlinkLine(codes);
    for (std::size_t every : {2u, 3u, 4u}) {
        for (std::size_t phase = 0; phase < every; ++phase) {
            std::string holed = line;
            for (std::size_t i = phase; i < holed.size(); i += every) holed[i] = '_';
            const auto r = ReadEngine(holed);
            EXPECT_EQ(r.verdict, Verdict::Finished) << every << "/" << phase;
            EXPECT_EQ(r.codes, codes) << every << "/" << phase;
        }
    }
}

}  // namespace
