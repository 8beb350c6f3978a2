#pragma once
#include <cstdint>
#include <span>

namespace video {

// A brightness that switches between two levels, as Otsu's split of its
// values finds them: the dark and the lit level, how far the values scatter
// around them, and the share of values at the lit one.
struct TwoLevels {
    double dark = 0, lit = 0;
    double scatter = 0;   // the spread around each level (a standard deviation)
    double litShare = 0;  // 0..1
    std::size_t count = 0;

    double Contrast() const { return lit - dark; }
    // How clearly the two levels stand apart from the scatter.
    double Clarity() const { return Contrast() / (scatter + 0.5); }
    // Where a value counts as lit, or as dark; between the two it is neither.
    double LitFrom() const { return dark + 0.6 * Contrast(); }
    double DarkUpTo() const { return dark + 0.4 * Contrast(); }
};

// From a histogram of 256 bins of whole values 0..255.
TwoLevels SplitHistogram(std::span<const std::uint16_t> histogram);
// From values (negative ones, for no value, are left out).
TwoLevels SplitValues(std::span<const double> values);

}  // namespace video
