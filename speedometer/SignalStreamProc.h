#pragma once
#include <atomic>
#include <cstdint>
#include <span>

namespace speedometer {

inline constexpr int kSampleRate = 44100;    // stereo frames per second
inline constexpr double kFullScale = 32767;  // the amplitude every stream starts with
inline constexpr double kHzPerKmh = 0.8;     // the speed signal's frequency law

// The generator's three values, shared between the user-interface thread (which sets them) and the audio
// thread (which reads them and advances the phase). Each is one lock-free atomic, so neither side ever sees
// half of a value.
struct SignalState {
    std::atomic<double> frequency{0};  // SignalFrequency, f in Hz
    std::atomic<double> phase{0};      // SignalPhase, φ in units of π radians; never wrapped
    std::atomic<double> amplitude{0};  // SignalAmplitude, the peak value A
    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread must never wait for a value");
};

// Fills interleaved 16-bit stereo values (left, right, left, ...). For each value in turn: the value is
// sin(π φ) × A truncated toward zero, then φ advances by f / 44100. The phase thus steps once per value, not
// per frame: each channel carries f Hz and the right channel leads the left by one step. Reads f and A once
// per call, stores φ back at the end; allocates nothing and takes no lock.
void SignalStreamProc(SignalState& state, std::span<std::int16_t> values);

// The tone frequency for a speed v: 0.8 v (0.8 v / R with the new tyre selected) truncated to whole hertz,
// then times 1.60934 when v is in mph. 0 means no tone (below 1.25 km/h with the stock tyre).
double SignalFrequencyFor(int speed, bool newTyre, double ratio, bool mph);

// What a speed request does to the tone: start (or retune) it with a new stream from phase 0, or stop it.
struct SignalPlan {
    bool run = false;      // start a new stream, light the lamp and start the trip tick; else stop, lamp out
    double frequency = 0;  // stored in SignalFrequency whether or not the tone runs
    double tripStep = 0;   // the trip counter's step per tick while it runs
};
SignalPlan PlanSignal(int speed, bool newTyre, double ratio, bool mph);

// Sets the state for a new stream: f, φ = 0 and A = full scale. Call it once the previous stream is freed,
// so that its last buffer cannot carry its phase over into the new one.
void StartSignal(SignalState& state, double frequency);

}  // namespace speedometer
