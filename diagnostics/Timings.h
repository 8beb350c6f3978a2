#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>

#include "diagnostics/Outcome.h"
#include "diagnostics/SequenceSettings.h"

namespace diagnostics {

// How a timing value is counted, as the history shows it.
enum class TimingUnit {
    Ms,      // milliseconds
    Ticks,   // reader periods of 50 ms
    Points,  // trace points
};

// One of the twelve timing values, everything every part of the program needs
// of it: the settings file key (section MOTRONIC), the setup window's
// designed caption and its resource string, the two defaults, the limits of
// the setup window's editor, the field of SequenceSettings it fills, the key
// the record keeps it under, and the procedures whose record shows it. The
// editor's buttons step within [stepMin, stepMax]; typed and loaded values are
// limited to [editMin, editMax].
struct Timing {
    const char* fileKey;
    const char* label;   // as designed (the English setup window)
    const char* textId;  // the caption in the user's language (setup window, history)
    int fileDefault;     // for a key the settings file lacks
    int buttonDefault;   // what "Set default values" puts in (ABS_LONG: 80000, not the file's 480000)
    int stepMin, stepMax;
    int editMin, editMax;
    bool saved;  // the two ABS reset lengths are only ever edited by hand in the file
    int SequenceSettings::*field;
    const char* storeKey;  // in the record's settings text
    TimingUnit unit;
    unsigned usedBy;  // bit per Procedure whose record shows it

    bool UsedBy(Procedure p) const { return (usedBy & (1u << static_cast<unsigned>(p))) != 0; }
};

inline constexpr std::size_t kTimingCount = 12;
// The order of the table: the setup window's editors and the settings file.
enum TimingIndex {
    kChart,
    kPuls,
    kGroup,
    kSignal,
    kActivateMotronic,
    kResetMotronic,
    kIgnition,
    kPulsAbs,
    kEngineOn,
    kEngineOff,
    kAbsShort,
    kAbsLong
};
extern const std::array<Timing, kTimingCount> kTimings;

// `value` limited to the editor's edit range.
int ClampTiming(std::size_t index, long long value);

// The settings a procedure runs with, from the values in table order.
SequenceSettings SettingsFromTimings(const std::array<int, kTimingCount>& values);

}  // namespace diagnostics
