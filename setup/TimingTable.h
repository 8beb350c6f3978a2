#pragma once
#include <array>
#include <cstddef>

namespace setup {

// The twelve timing values of the setup window (section MOTRONIC of the
// settings file): the key, the label, the two defaults and the limits of the
// editor that holds each. The buttons step within [stepMin, stepMax]; typed
// and loaded values are limited to [editMin, editMax].
struct TimingKey {
    const char* key;
    const char* label;   // as designed (the English window)
    const char* textId;  // the label in the user's language
    int fileDefault;    // for a key the settings file lacks
    int buttonDefault;  // what "Set default values" puts in (ABS_LONG: 80000, not the file's 480000)
    int stepMin, stepMax;
    int editMin, editMax;
    bool saved;  // the two ABS reset lengths are only ever edited by hand in the file
};

inline constexpr std::size_t kTimingCount = 12;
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
extern const std::array<TimingKey, kTimingCount> kTimingKeys;

// `value` limited to the editor's edit range.
int ClampTiming(std::size_t index, long long value);

// The chart colours: indices into the sixteen standard colours.
inline constexpr int kColorCount = 16;
inline constexpr int kDefaultGridColor = 2;   // green
inline constexpr int kDefaultLineColor = 10;  // lime

}  // namespace setup
