#include "record/TraceDigits.h"

#include "diagnostics/BlinkCodeDecoder.h"

namespace record {

bool SampleActive(const Entry& entry, const Sample& sample) {
    // The engine window plots its active line low, the ABS window high.
    return entry.kind == Kind::MotronicReading ? !sample.plottedHigh : sample.plottedHigh;
}

std::vector<DigitMark> DigitMarks(const Entry& entry) {
    std::vector<DigitMark> marks;
    if (entry.kind == Kind::AbsReading) {
        std::size_t first = entry.samples.size(), last = 0;
        for (std::size_t i = 0; i < entry.samples.size(); ++i)
            if (SampleActive(entry, entry.samples[i])) {
                first = std::min(first, i);
                last = i;
            }
        if (first < entry.samples.size() && entry.pulses > 0) marks.push_back({first, last, std::to_string(entry.pulses)});
        return marks;
    }
    if (entry.kind != Kind::MotronicReading) return marks;

    diagnostics::BlinkCodeDecoder decoder;
    decoder.TimeoutPulse = entry.settings.TimeoutPulse;
    decoder.TimeoutGroup = entry.settings.TimeoutGroup;
    decoder.TimeoutSignal = entry.settings.TimeoutSignal;
    decoder.Start();
    std::size_t digitStart = 0, lastPulse = 0;
    bool inDigit = false;
    for (std::size_t i = 0; i < entry.samples.size() && !decoder.Finished(); ++i) {
        const bool active = SampleActive(entry, entry.samples[i]);
        const int code = decoder.CodeIndex;
        const std::size_t length = decoder.Codes[static_cast<std::size_t>(std::min(code, 1))].Code.size();
        decoder.Step(active);
        if (decoder.ReadState == diagnostics::BlinkCodeDecoder::kInPulse) {
            if (!inDigit) digitStart = i;
            inDigit = true;
            lastPulse = i;
        }
        const auto& before = decoder.Codes[static_cast<std::size_t>(std::min(code, 1))];
        if (code <= 1 && before.Code.size() > length) {
            const std::string digit = before.Code.substr(length);
            if (inDigit)
                marks.push_back({digitStart, lastPulse, digit});
            else
                marks.push_back({i, i, digit});  // a digit without pulses
            inDigit = false;
        }
    }
    return marks;
}

}  // namespace record
