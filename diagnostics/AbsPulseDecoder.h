#pragma once
#include "diagnostics/BlinkCodeDecoder.h"

namespace diagnostics {

// The ABS unit's fault reader. After the ignition comes on the unit sends one
// group of pulses; their number (1 to 8) is the fault. Silence until
// TimeoutSignal ticks means the memory is empty ("Kein Fehler"); a pause longer
// than TimeoutPulseABS ends the group, a pulse longer than it ends the reading
// with "Timeout".
//
// Like the engine unit's decoder it only counts: the reader calls Step() once
// per reader tick with whether the line is active (here a pulse is the input
// reading true). Limits are counts of reader ticks, exceeded when strictly
// greater, and checked before the line is looked at.
class AbsPulseDecoder {
public:
    // ReadState values.
    static constexpr int kIdle = 0;
    static constexpr int kWaitFirstPulse = 1;
    static constexpr int kInPulse = 2;
    static constexpr int kInPause = 3;
    static constexpr int kFinished = 99;

    int ReadState = kIdle;
    int TickCount = 0;  // ticks since the last transition
    int PulseCount = 0;
    int TimeoutPulseABS = 25;
    int TimeoutSignal = 200;
    DecoderStop Stop = DecoderStop::None;
    // Whether the last Step() ran into its state's limit rather than following the line.
    bool LimitReached = false;

    // Forgets the last reading (no pulses, no stop, idle); keeps the limits.
    void Clear();
    // Clear(), then waits for the first pulse with the tick count at zero.
    void Start();
    // One reader tick; returns true when this tick finished the reading.
    bool Step(bool lineActive);
    bool Finished() const { return ReadState == kFinished; }
    bool Reading() const { return ReadState >= kWaitFirstPulse && ReadState <= kInPause; }

private:
    void Finish() { ReadState = kFinished; }
};

}  // namespace diagnostics
