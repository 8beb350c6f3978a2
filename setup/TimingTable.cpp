/*
 * Describes each timing setting in one table row and limits incoming values to the range that row
 * allows. Rows are found by position, so the table and the index enum must change together.
 */
#include "setup/TimingTable.h"

#include <algorithm>

namespace setup {

const std::array<TimingKey, kTimingCount> kTimingKeys = {{
    {"CHART", "Chart max Points", "record.timing_chart", 600, 600, 100, 900, -100, 900, true},
    {"PULS", "Timeout Pulse", "record.timing_pulse", 12, 12, 5, 25, -100, 900, true},
    {"GROUP", "Timeout Group", "record.timing_group", 40, 40, 20, 80, -100, 900, true},
    {"SIGNAL", "Timeout Signal", "record.timing_signal", 200, 200, 2000, 25000, -100, 25000, true},
    {"ACTIVATE_MOTRONIC", "Activate Motronic", "record.timing_activate", 5000, 5000, 2000, 8000, -100, 8000, true},
    {"RESET_MOTRONIC", "Reset Motronic", "record.timing_reset", 5000, 5000, 2000, 8000, -100, 8000, true},
    {"IGNITION", "Timeout Ignition", "record.timing_ignition", 5000, 5000, 2000, 15000, -100, 15000, true},
    {"PULS_ABS", "Timeout Pulse ABS", "record.timing_pulse_abs", 25, 25, 15, 50, -100, 900, true},
    {"ENGINE_ON", "Engine ON Debounce ", "record.timing_engine_on", 1000, 1000, 0, 2000, -100, 2000, true},
    {"ENGINE_OFF", "Engine OFF Debounce", "record.timing_engine_off", 1000, 1000, 0, 2000, -100, 2000, true},
    {"ABS_SHORT", "Reset ABS short", "record.timing_abs_short", 8000, 8000, 15, 15000, -100, 15000, false},
    {"ABS_LONG", "Reset ABS long", "record.timing_abs_long", 480000, 80000, 15000, 600000, -100, 600000, false},
}};

int ClampTiming(std::size_t index, long long value) {
    // at() throws std::out_of_range for an index of 12 or more.
    const TimingKey& k = kTimingKeys.at(index);
    // The limits apply before the value is narrowed to int, so 5000000000 for kChart becomes 900
    // instead of wrapping. A value of 50 stays 50, since stepMin (100) plays no part here.
    return static_cast<int>(std::clamp<long long>(value, k.editMin, k.editMax));
}

}  // namespace setup
