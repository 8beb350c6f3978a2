// How the line conditioning and the reading judge fare on lines that glitch:
// engine readings of 1223/2341 or 4444 and ABS groups of 0 to 9 pulses at the
// motorcycle's timing (each length moved by up to 2 ticks at random, so some
// sit 2 ticks from their limit), with every reading flipped at a given rate
// and gaps of 1 to 12 periods starting at a given rate. Prints, per rate,
// how many readings came out right, "unclear", "interrupted", with a failure
// line the line truly showed ("Timeout"), and WRONG (another result). Fixed
// seed; one reading is a string of periods, no clock, no adapter.
//
// usage: bench_line_noise [READINGS_PER_RATE]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"

namespace {

using diagnostics::LineReading;
using diagnostics::Verdict;

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), c); }

std::string BlinkLine(const std::vector<std::string>& codes, int pulse, int pause, int digitGap, int codeGap) {
    std::string line = Repeat('.', 40);
    for (std::size_t c = 0; c < codes.size(); ++c) {
        if (c) line += Repeat('.', codeGap);
        for (std::size_t d = 0; d < codes[c].size(); ++d) {
            if (d) line += Repeat('.', digitGap);
            for (int p = 0; p < codes[c][d] - '0'; ++p) line += (p ? Repeat('.', pause) : "") + Repeat('#', pulse);
        }
    }
    return line + Repeat('.', 120);
}

std::string AbsLine(int pulses, int pulse, int pause) {
    std::string line = Repeat('.', 60);
    for (int p = 0; p < pulses; ++p) line += (p ? Repeat('.', pause) : "") + Repeat('#', pulse);
    return line + Repeat('.', pulses ? 60 : 200);
}

std::vector<LineReading> Readings(const std::string& line) {
    std::vector<LineReading> out;
    for (char c : line)
        out.push_back(c == '#' ? LineReading::Active : c == '.' ? LineReading::Inactive : LineReading::None);
    return out;
}

struct Tally {
    int right = 0, unclear = 0, interrupted = 0, failed = 0, wrong = 0;
    void Add(Verdict v, bool failure, bool right_) {
        if (v == Verdict::Unclear)
            ++unclear;
        else if (v == Verdict::Interrupted)
            ++interrupted;
        else if (v == Verdict::Finished && failure)
            ++failed;
        else if (v == Verdict::Finished && right_)
            ++right;
        else
            ++wrong;
    }
    void Print(const char* what) const {
        std::printf("  %-6s right %5d  unclear %5d  interrupted %5d  Timeout %4d  WRONG %d\n", what, right, unclear,
                    interrupted, failed, wrong);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    const diagnostics::SequenceSettings settings;
    std::mt19937 rng(20261214);
    for (const double flipRate : {0.003, 0.01, 0.03, 0.05, 0.1, 0.2}) {
        for (const double gapRate : {0.0, 0.02}) {
            std::bernoulli_distribution flip(flipRate), gap(gapRate);
            std::uniform_int_distribution<int> gapLength(1, 12), jitter(-2, 2);
            const auto mangle = [&](std::string line) {
                for (char& c : line)
                    if (flip(rng)) c = c == '#' ? '.' : '#';
                for (std::size_t k = 0; k < line.size(); ++k)
                    if (gap(rng))
                        for (int j = gapLength(rng); j > 0 && k < line.size(); --j, ++k) line[k] = '_';
                return line;
            };
            Tally engine, abs;
            for (int i = 0; i < n; ++i) {
                const std::vector<std::string> codes =
                    i % 2 ? std::vector<std::string>{"1223", "2341"} : std::vector<std::string>{"4444"};
                const std::string line =
                    mangle(BlinkLine(codes, 8 + jitter(rng), 8 + jitter(rng), 20 + jitter(rng), 40 + jitter(rng)));
                diagnostics::BlinkCodeLine e(settings);
                const Verdict ve = diagnostics::DecodeTrace(e, Readings(line));
                std::vector<std::string> read;
                for (const auto& c : e.Decoder().Codes)
                    if (!c.Code.empty()) read.push_back(c.Code);
                engine.Add(ve, e.Decoder().Stop != diagnostics::DecoderStop::None, read == codes);

                const int pulses = i % 10;
                diagnostics::AbsPulseLine a(settings);
                const Verdict va = diagnostics::DecodeTrace(a, Readings(mangle(AbsLine(pulses, 10 + jitter(rng), 10 + jitter(rng)))));
                const bool noFault = pulses == 0;
                abs.Add(va, !noFault && a.Decoder().Stop != diagnostics::DecoderStop::None, a.Decoder().PulseCount == pulses);
            }
            std::printf("flips %.1f %%, gaps starting %.0f %% of periods (%d readings each):\n", flipRate * 100,
                        gapRate * 100, n);
            engine.Print("engine");
            abs.Print("ABS");
        }
    }
    return 0;
}
