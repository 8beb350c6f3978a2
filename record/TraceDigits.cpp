#include "record/TraceDigits.h"

#include "diagnostics/DigitTracker.h"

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
    diagnostics::DigitTracker tracker;
    for (std::size_t i = 0; i < entry.samples.size() && !decoder.Finished(); ++i)
        if (const auto span = tracker.Step(decoder, i, SampleActive(entry, entry.samples[i]))) marks.push_back(*span);
    return marks;
}

}  // namespace record
