#pragma once
#include <array>
#include <string>

#include "setup/TimingTable.h"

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
    std::array<int, kTimingCount> timing = FileDefaults();

    int Timing(TimingIndex i) const { return timing[static_cast<std::size_t>(i)]; }
    bool operator==(const SetupValues&) const = default;

    static std::array<int, kTimingCount> FileDefaults() {
        std::array<int, kTimingCount> t{};
        for (std::size_t i = 0; i < kTimingCount; ++i) t[i] = kTimingKeys[i].fileDefault;
        return t;
    }
};

}  // namespace setup
