#pragma once

namespace diagnostics {

// The timing values a diagnostic procedure runs with, as the setup window
// holds them (whole numbers; ticks are the readers' 50 ms periods).
struct SequenceSettings {
    int MaxPoints = 600;           // trace points
    int TimeoutPulse = 12;         // ticks: longest blink pulse, the pause that ends a digit
    int TimeoutGroup = 40;         // ticks: longest wait for the next code
    int TimeoutSignal = 200;       // ticks: longest wait for the first pulse
    int TimeoutPulseABS = 25;      // ticks: longest ABS pulse or pause
    int TimeoutIgnition = 5000;    // ms: each ignition wait
    int ActivateTime = 5000;       // ms: the hold that wakes the engine unit's output
    int ResetTime = 5000;          // ms: the hold that clears the engine unit's memory
    int EngineOnDebounce = 1000;   // ms
    int EngineOffDebounce = 1000;  // ms
    int ResetAbsShort = 8000;      // ms
    int ResetAbsLong = 80000;      // ms
    bool operator==(const SequenceSettings&) const = default;
};

}  // namespace diagnostics
