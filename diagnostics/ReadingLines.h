#pragma once
#include <span>
#include <string>
#include <vector>

#include "diagnostics/AbsPulseDecoder.h"
#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/FaultTables.h"

namespace diagnostics {

// The memo lines of a finished engine unit reading, in the current language:
// the line for its stop when it stopped early, otherwise the text of the first
// code and, when a second code was read, its text on a second line.
std::vector<std::string> EngineReadingLines(const BlinkCodeDecoder& decoder, std::span<const TCodeText> table);

// The memo line of a finished ABS reading: the line for its stop when it
// stopped early ("Kein Fehler" for the silence of an empty memory), else the
// text for the pulse count from `absTexts` (element i is the text of i pulses,
// i = 1..8), else the unknown-fault text alone, without a count.
std::vector<std::string> AbsReadingLines(const AbsPulseDecoder& decoder, std::span<const std::string> absTexts);

// The line for a decoder's stop; "" for none.
std::string StopLine(DecoderStop stop);

}  // namespace diagnostics
