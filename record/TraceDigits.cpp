/*
 * Finds which samples each digit of a kept reading covers. Stored marks are returned as they are;
 * otherwise the samples become line readings and run through the decoder for the entry's kind. The
 * decoder's result is then checked against the entry's outcome, codes or pulse count, and a
 * mismatch gives an empty list.
 */
#include "record/TraceDigits.h"

#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"

namespace record {

namespace {

std::vector<diagnostics::LineReading> LineOf(const Entry& entry) {
    std::vector<diagnostics::LineReading> line;
    line.reserve(entry.samples.size());
    // Gaps get an element too, so a position in the line is also a position in the entry's
    // samples.
    for (const Sample& s : entry.samples)
        line.push_back(s.gap                    ? diagnostics::LineReading::None
                       : SampleActive(entry, s) ? diagnostics::LineReading::Active
                                                : diagnostics::LineReading::Inactive);
    return line;
}

// Codes without text are left out, so they do not count in the comparison with the entry's codes.
std::vector<std::string> CodesOf(const diagnostics::BlinkCodeDecoder& decoder) {
    std::vector<std::string> codes;
    for (const auto& c : decoder.Codes)
        if (!c.Code.empty()) codes.push_back(c.Code);
    return codes;
}

}  // namespace

bool SampleActive(const Entry& entry, const Sample& sample) {
    // The engine window plots its active line low, the ABS window high.
    return entry.kind == Kind::MotronicReading ? !sample.plottedHigh : sample.plottedHigh;
}

std::vector<DigitMark> DigitMarks(const Entry& entry) {
    // Kept as the window marked them; entries kept before that are decoded again.
    if (entry.digits) return *entry.digits;
    using diagnostics::Outcome;
    const bool completed = entry.outcome == Outcome::Completed;
    // A blink code reading that ended this way can still have marks, for the digits found before
    // the stop.
    const bool decoderEnd = entry.outcome == Outcome::NoSignal || entry.outcome == Outcome::PulseTimeout;
    if (!completed && !decoderEnd) return {};
    const auto line = LineOf(entry);
    if (entry.kind == Kind::AbsReading) {
        diagnostics::AbsPulseLine decoder(entry.settings);
        if (diagnostics::DecodeTrace(decoder, line) != diagnostics::Verdict::Finished || !completed ||
            decoder.Decoder().PulseCount != entry.pulses || !decoder.AnyPulse())
            return {};
        return {{decoder.FirstPulse(), decoder.LastPulse(), std::to_string(entry.pulses)}};
    }
    if (entry.kind != Kind::MotronicReading) return {};
    diagnostics::BlinkCodeLine decoder(entry.settings);
    // Marks only where the samples read as the entry says they did.
    if (diagnostics::DecodeTrace(decoder, line) != diagnostics::Verdict::Finished) return {};
    if (completed && CodesOf(decoder.Decoder()) != entry.codes) return {};
    // The replay has to be stopped by the decoder too; the codes are compared only for completed
    // readings.
    if (decoderEnd && decoder.Decoder().Stop == diagnostics::DecoderStop::None) return {};
    return decoder.Digits();
}

}  // namespace record
