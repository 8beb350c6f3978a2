/*
 * Holds the table of timing values and two helpers that work from it. Each row ties a settings
 * file key to its limits, its defaults and the SequenceSettings member it fills. Values are
 * handled by their position in the table: ClampTiming looks up the limits of one position, and
 * SettingsFromTimings copies a whole array of values into a settings object through the member
 * pointers. The masks built by Of end up in the usedBy column, which Timing::UsedBy tests.
 */
#include "diagnostics/Timings.h"

#include <algorithm>

namespace diagnostics {

namespace {
// Sets one bit per procedure, at the enumerator's numeric value, with the same shift that
// Timing::UsedBy applies. An enumerator of value 2, for example, adds 1 << 2 = 4. Enumerator
// values must stay below the bit width of unsigned.
constexpr unsigned Of(std::initializer_list<Procedure> procedures) {
    unsigned bits = 0;
    for (const Procedure p : procedures) bits |= 1u << static_cast<unsigned>(p);
    return bits;
}
using P = Procedure;
using S = SequenceSettings;
constexpr unsigned kEveryProcedure =
    Of({P::MotronicReading, P::MotronicReset, P::AbsReading, P::AbsReset, P::ThrottleCheck});
constexpr unsigned kTraced = Of({P::MotronicReading, P::AbsReading, P::ThrottleCheck});
}  // namespace

// Rows must stand in the order of TimingIndex, since nothing but the position links the two. A
// kTimingCount larger than the number of rows still compiles, but the extra rows get a null field
// pointer, which SettingsFromTimings would then follow.
const std::array<Timing, kTimingCount> kTimings = {{
    {"CHART", "Chart max Points", "record.timing_chart", 600, 600, 100, 900, -100, 900, true, &S::MaxPoints,
     "MaxPoints", TimingUnit::Points, kTraced},
    {"PULS", "Timeout Pulse", "record.timing_pulse", 12, 12, 5, 25, -100, 900, true, &S::TimeoutPulse, "TimeoutPulse",
     TimingUnit::Ticks, Of({P::MotronicReading})},
    {"GROUP", "Timeout Group", "record.timing_group", 40, 40, 20, 80, -100, 900, true, &S::TimeoutGroup, "TimeoutGroup",
     TimingUnit::Ticks, Of({P::MotronicReading})},
    {"SIGNAL", "Timeout Signal", "record.timing_signal", 200, 200, 2000, 25000, -100, 25000, true, &S::TimeoutSignal,
     "TimeoutSignal", TimingUnit::Ticks, Of({P::MotronicReading, P::AbsReading})},
    {"ACTIVATE_MOTRONIC", "Activate Motronic", "record.timing_activate", 5000, 5000, 2000, 8000, -100, 8000, true,
     &S::ActivateTime, "ActivateTime", TimingUnit::Ms, Of({P::MotronicReading})},
    {"RESET_MOTRONIC", "Reset Motronic", "record.timing_reset", 5000, 5000, 2000, 8000, -100, 8000, true, &S::ResetTime,
     "ResetTime", TimingUnit::Ms, Of({P::MotronicReset})},
    {"IGNITION", "Timeout Ignition", "record.timing_ignition", 5000, 5000, 2000, 15000, -100, 15000, true,
     &S::TimeoutIgnition, "TimeoutIgnition", TimingUnit::Ms, kEveryProcedure},
    {"PULS_ABS", "Timeout Pulse ABS", "record.timing_pulse_abs", 25, 25, 15, 50, -100, 900, true, &S::TimeoutPulseABS,
     "TimeoutPulseABS", TimingUnit::Ticks, Of({P::AbsReading})},
    {"ENGINE_ON", "Engine ON Debounce ", "record.timing_engine_on", 1000, 1000, 0, 2000, -100, 2000, true,
     &S::EngineOnDebounce, "EngineOnDebounce", TimingUnit::Ms, kEveryProcedure},
    {"ENGINE_OFF", "Engine OFF Debounce", "record.timing_engine_off", 1000, 1000, 0, 2000, -100, 2000, true,
     &S::EngineOffDebounce, "EngineOffDebounce", TimingUnit::Ms, kEveryProcedure},
    {"ABS_SHORT", "Reset ABS short", "record.timing_abs_short", 8000, 8000, 15, 15000, -100, 15000, false,
     &S::ResetAbsShort, "ResetAbsShort", TimingUnit::Ms, Of({P::AbsReset})},
    {"ABS_LONG", "Reset ABS long", "record.timing_abs_long", 480000, 80000, 15000, 600000, -100, 600000, false,
     &S::ResetAbsLong, "ResetAbsLong", TimingUnit::Ms, Of({P::AbsReset})},
}};

int ClampTiming(std::size_t index, long long value) {
    const Timing& t = kTimings.at(index);
    // Clamped as long long before narrowing, so a number too big for int ends at the limit instead
    // of wrapping. For kPuls 1200 becomes 900, while 3 stays 3, although the buttons stop at 5.
    return static_cast<int>(std::clamp<long long>(value, t.editMin, t.editMax));
}

SequenceSettings SettingsFromTimings(const std::array<int, kTimingCount>& values) {
    SequenceSettings s;
    // Copies the values as they are; limiting them is left to ClampTiming beforehand.
    for (std::size_t i = 0; i < kTimingCount; ++i) s.*kTimings[i].field = values[i];
    return s;
}

}  // namespace diagnostics
