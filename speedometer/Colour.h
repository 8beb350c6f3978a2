#pragma once
#include <cstdint>

namespace speedometer {

// A text or segment colour as 8-bit red, green and blue.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kDarkRed{128, 0, 0};  // also the highlighted gear
inline constexpr Colour kGreen{0, 128, 0};    // also the model's own final drive
inline constexpr Colour kNavy{0, 0, 128};     // the other gears and final drives
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kOrange{255, 179, 0};
inline constexpr Colour kLime{0, 255, 0};

}  // namespace speedometer
