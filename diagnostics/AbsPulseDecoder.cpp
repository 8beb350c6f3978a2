/*
 * Counts one group of pulses with a small state machine that is stepped once per tick. Start() has
 * to come first, since Step() ignores ticks while idle or finished. TickCount restarts at each
 * change of the line, so a limit measures one pulse or one pause, not the whole reading.
 */
#include "diagnostics/AbsPulseDecoder.h"

namespace diagnostics {

void AbsPulseDecoder::Clear() {
    ReadState = kIdle;
    TickCount = 0;
    PulseCount = 0;
    Stop = DecoderStop::None;
    LimitReached = false;
}

void AbsPulseDecoder::Start() {
    Clear();
    ReadState = kWaitFirstPulse;
}

bool AbsPulseDecoder::Step(bool lineActive) {
    LimitReached = false;
    if (!Reading()) return false;
    ++TickCount;
    switch (ReadState) {
        case kWaitFirstPulse:
            // With the limit at 200, a pulse may still begin on tick 200; tick 201 ends the
            // reading even if the line is active.
            if (TickCount > TimeoutSignal) {
                LimitReached = true;
                Stop = DecoderStop::EmptyMemory;  // an empty fault memory sends nothing at all
                Finish();
            } else if (lineActive) {
                ++PulseCount;
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        case kInPulse:
            if (TickCount > TimeoutPulseABS) {
                LimitReached = true;
                Stop = DecoderStop::PulseTimeout;
                Finish();
            } else if (!lineActive) {
                TickCount = 0;
                ReadState = kInPause;
            }
            break;
        case kInPause:
            if (TickCount > TimeoutPulseABS) {
                LimitReached = true;
                // Stop stays None, because a long pause is the normal end of the group.
                Finish();
            } else if (lineActive) {
                ++PulseCount;
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        default: break;
    }
    return Finished();
}

}  // namespace diagnostics
