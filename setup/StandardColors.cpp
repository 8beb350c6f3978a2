/*
 * Holds the palette behind the colour lists, together with a lookup that turns an index into one
 * of its entries.
 */
#include "setup/StandardColors.h"

namespace setup {

// An entry's position is its identity, as the defaults 2 (green) and 10 (lime) show, so new
// colours must not shift the old ones.
const std::array<StandardColor, 16> kStandardColors = {{
    {"Black", "setup.color_black", 0, 0, 0},
    {"Maroon", "setup.color_maroon", 128, 0, 0},
    {"Green", "setup.color_green", 0, 128, 0},
    {"Olive", "setup.color_olive", 128, 128, 0},
    {"Navy", "setup.color_navy", 0, 0, 128},
    {"Purple", "setup.color_purple", 128, 0, 128},
    {"Teal", "setup.color_teal", 0, 128, 128},
    {"Gray", "setup.color_gray", 128, 128, 128},
    {"Silver", "setup.color_silver", 192, 192, 192},
    {"Red", "setup.color_red", 255, 0, 0},
    {"Lime", "setup.color_lime", 0, 255, 0},
    {"Yellow", "setup.color_yellow", 255, 255, 0},
    {"Blue", "setup.color_blue", 0, 0, 255},
    {"Fuchsia", "setup.color_fuchsia", 255, 0, 255},
    {"Aqua", "setup.color_aqua", 0, 255, 255},
    {"White", "setup.color_white", 255, 255, 255},
}};

const StandardColor& ColorAt(int index, int fallback) {
    // `fallback` is not range-checked itself: ColorAt(16, 2) gives green.
    if (index < 0 || index >= static_cast<int>(kStandardColors.size())) index = fallback;
    return kStandardColors[static_cast<std::size_t>(index)];
}

}  // namespace setup
