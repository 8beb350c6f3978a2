/*
 * Turns a decoder's end state into memo text. Both readers look at the decoder's stop first and
 * hand it to StopLine, so codes and pulse counts are used only when there was no stop.
 */
#include "diagnostics/ReadingLines.h"

#include "i18n/ResourceStrings.h"

namespace diagnostics {

std::string StopLine(DecoderStop stop) {
    switch (stop) {
        case DecoderStop::None: return "";
        case DecoderStop::NoSignal: return i18n::Text("unitmain.no_signal");
        case DecoderStop::PulseTimeout: return kTimeout;
        case DecoderStop::EmptyMemory: return i18n::Text("unitmain.mot_12");
    }
    return "";
}

std::vector<std::string> EngineReadingLines(const BlinkCodeDecoder& decoder, std::span<const TCodeText> table) {
    if (decoder.Stop != DecoderStop::None) return {StopLine(decoder.Stop)};
    std::vector<std::string> lines{GET_ERROR(decoder.Codes[0].Code, table)};
    if (!decoder.Codes[1].Code.empty()) lines.push_back(GET_ERROR(decoder.Codes[1].Code, table));
    return lines;
}

std::vector<std::string> AbsReadingLines(const AbsPulseDecoder& decoder, std::span<const std::string> absTexts) {
    if (decoder.Stop != DecoderStop::None) return {StopLine(decoder.Stop)};
    const int n = decoder.PulseCount;
    // Element 0 is skipped, so 8 pulses need a table of nine elements. A count outside 1 to 8, or
    // beyond a shorter table, gets the unknown-fault text.
    if (n >= 1 && n <= 8 && static_cast<std::size_t>(n) < absTexts.size())
        return {absTexts[static_cast<std::size_t>(n)]};
    return {i18n::Text("unitmain.mot_14")};
}

}  // namespace diagnostics
