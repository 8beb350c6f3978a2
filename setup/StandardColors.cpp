#include "setup/StandardColors.h"

namespace setup {

const std::array<StandardColor, 16> kStandardColors = {{
    {"Black", 0, 0, 0},
    {"Maroon", 128, 0, 0},
    {"Green", 0, 128, 0},
    {"Olive", 128, 128, 0},
    {"Navy", 0, 0, 128},
    {"Purple", 128, 0, 128},
    {"Teal", 0, 128, 128},
    {"Gray", 128, 128, 128},
    {"Silver", 192, 192, 192},
    {"Red", 255, 0, 0},
    {"Lime", 0, 255, 0},
    {"Yellow", 255, 255, 0},
    {"Blue", 0, 0, 255},
    {"Fuchsia", 255, 0, 255},
    {"Aqua", 0, 255, 255},
    {"White", 255, 255, 255},
}};

const StandardColor& ColorAt(int index, int fallback) {
    if (index < 0 || index >= static_cast<int>(kStandardColors.size())) index = fallback;
    return kStandardColors[static_cast<std::size_t>(index)];
}

}  // namespace setup
