/*
 * Fits the two decoders to the common tick interface and notes tick indices as they run.
 */
#include "diagnostics/LineDecoders.h"

namespace diagnostics {

BlinkCodeLine::BlinkCodeLine(const SequenceSettings& settings) {
    decoder_.TimeoutPulse = settings.TimeoutPulse;
    decoder_.TimeoutGroup = settings.TimeoutGroup;
    decoder_.TimeoutSignal = settings.TimeoutSignal;
    decoder_.Start();
}

bool BlinkCodeLine::Step(std::size_t index, bool active) {
    // The tracker steps decoder_ itself; another Step here would count the tick twice.
    if (auto digit = tracker_.Step(decoder_, index, active)) digits_.push_back(std::move(*digit));
    return decoder_.Finished();
}

AbsPulseLine::AbsPulseLine(const SequenceSettings& settings) {
    decoder_.TimeoutPulseABS = settings.TimeoutPulseABS;
    decoder_.TimeoutSignal = settings.TimeoutSignal;
    decoder_.Start();
}

bool AbsPulseLine::Step(std::size_t index, bool active) {
    const bool finished = decoder_.Step(active);
    if (decoder_.ReadState == AbsPulseDecoder::kInPulse) {
        // With first_ at 1 and last_ at 0 no pulse is known; one at tick 7 sets both to 7, later
        // ones move only last_.
        if (!AnyPulse()) first_ = index;
        last_ = index;
    }
    return finished;
}

}  // namespace diagnostics
