#pragma once
#include <array>

namespace setup {

struct StandardColor {
    const char* name;    // as designed (the English window)
    const char* textId;  // the name in the user's language
    unsigned char r, g, b;
};

// The sixteen standard colours in the order the colour lists show them.
extern const std::array<StandardColor, 16> kStandardColors;

// The colour of an index, or of `fallback` when the index is out of range.
const StandardColor& ColorAt(int index, int fallback);

}  // namespace setup
