#pragma once

namespace setup {

// The chart colours: indices into the sixteen standard colours.
inline constexpr int kColorCount = 16;
inline constexpr int kDefaultGridColor = 2;   // green
inline constexpr int kDefaultLineColor = 10;  // lime

}  // namespace setup
