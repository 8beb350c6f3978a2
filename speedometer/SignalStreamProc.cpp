/*
 * Generates the speed signal's samples and works out its frequency from a speed. PlanSignal
 * decides whether a tone runs, StartSignal prepares the shared state, and SignalStreamProc then
 * fills one buffer after another, carrying the phase from call to call.
 */
#include "speedometer/SignalStreamProc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "speedometer/TripCounter.h"
#include "speedometer/TyreGeometry.h"

namespace speedometer {

void SignalStreamProc(SignalState& state, std::span<std::int16_t> values) {
    const double step = state.frequency.load(std::memory_order_relaxed) / kSampleRate;
    const double amplitude = state.amplitude.load(std::memory_order_relaxed);
    double phase = state.phase.load(std::memory_order_relaxed);
    for (std::int16_t& value : values) {
        // The conversion truncates toward zero; the clamp only guards amplitudes above full scale.
        const double sample = std::clamp(std::sin(std::numbers::pi * phase) * amplitude, -32768.0, 32767.0);
        value = static_cast<std::int16_t>(sample);
        phase += step;
    }
    state.phase.store(phase, std::memory_order_relaxed);
}

double SignalFrequencyFor(int speed, bool newTyre, double ratio, bool mph) {
    // Truncation comes before the mile factor, so mph can give fractions: 100 mph is 80 * 1.60934
    // = 128.7 Hz.
    double f = newTyre ? std::trunc(kHzPerKmh * speed / ratio) : std::trunc(kHzPerKmh * speed);
    // A zero ratio would give infinity or NaN; it becomes 0, which means no tone.
    if (!std::isfinite(f)) f = 0;
    if (mph) f = f * kKmPerMile;
    return f;
}

SignalPlan PlanSignal(int speed, bool newTyre, double ratio, bool mph) {
    SignalPlan plan;
    plan.frequency = SignalFrequencyFor(speed, newTyre, ratio, mph);
    plan.run = plan.frequency > 0 && speed > 0;
    // Without a tone the trip step keeps its default of 0.
    if (plan.run) plan.tripStep = TripStep(speed);
    return plan;
}

void StartSignal(SignalState& state, double frequency) {
    state.frequency.store(frequency, std::memory_order_relaxed);
    state.phase.store(0, std::memory_order_relaxed);
    state.amplitude.store(kFullScale, std::memory_order_relaxed);
}

}  // namespace speedometer
