#pragma once
#include <array>
#include <string>

#include "diagnostics/Timings.h"
#include "setup/ChartColours.h"

namespace setup {

// What the setup window holds and publishes when it closes: the port, the
// expert flag, the two chart colours and the twelve timing values. The
// program's owner keeps the current copy and hands each window what it needs.
struct SetupValues {
    bool expert = false;
    bool confirmClear = true;  // ask before a fault memory is cleared
    std::string port = "COM1";  // as the port list shows it (cut at "=" when saved)
    int gridColor = kDefaultGridColor;
    int lineColor = kDefaultLineColor;
    std::array<int, diagnostics::kTimingCount> timing = FileDefaults();

    int Timing(diagnostics::TimingIndex i) const { return timing[static_cast<std::size_t>(i)]; }
    bool operator==(const SetupValues&) const = default;

    static std::array<int, diagnostics::kTimingCount> FileDefaults() {
        std::array<int, diagnostics::kTimingCount> t{};
        for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i) t[i] = diagnostics::kTimings[i].fileDefault;
        return t;
    }
};

}  // namespace setup
