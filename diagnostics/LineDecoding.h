#pragma once
#include <span>

#include "diagnostics/LineConditioner.h"
#include "diagnostics/ReadingJudge.h"
#include "diagnostics/TickDecoder.h"

namespace diagnostics {

// A decoder fed from raw readings through the line conditioner and the
// reading judge: what a live reading and a kept trace both go through, so
// that both read the same digits from the same samples.
class LineDecoding {
public:
    // `decoder` is stepped by this decoding only, from its start; the line is
    // taken to be inactive before the first reading.
    explicit LineDecoding(TickDecoder& decoder) : judge_(decoder) {}
    LineDecoding(const LineDecoding&) = delete;
    LineDecoding& operator=(const LineDecoding&) = delete;

    // The next reader period's reading. Once the verdict is other than
    // Decoding it stays, and further readings change nothing.
    Verdict Push(LineReading reading);
    Verdict Current() const { return verdict_; }

private:
    LineConditioner conditioner_;
    ReadingJudge judge_;
    Verdict verdict_ = Verdict::Decoding;
};

// Runs a kept trace through `decoder` as a live reading would have: the
// verdict after the last reading (Decoding when the trace ended first).
Verdict DecodeTrace(TickDecoder& decoder, std::span<const LineReading> readings);

}  // namespace diagnostics
