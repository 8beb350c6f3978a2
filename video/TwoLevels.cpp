/*
 * Finds the two levels a set of brightness values switches between. Split tries every cut of a
 * histogram and keeps the one whose sides lie furthest apart, weighted by their sizes; the two
 * entry points only bring bytes or doubles into bins.
 */
#include "video/TwoLevels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace video {

namespace {

// Otsu's split over `bins` bins, bin i standing for value low + i * step.
TwoLevels Split(std::span<const double> counts, double low, double step) {
    TwoLevels t;
    double n = 0, sum = 0, squares = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double v = low + static_cast<double>(i) * step;
        n += counts[i];
        sum += counts[i] * v;
        squares += counts[i] * v * v;
    }
    t.count = static_cast<std::size_t>(n);
    // One value cannot be split: the levels stay 0 and only the count is set.
    if (n < 2) return t;
    double bestBetween = -1, n0 = 0, sum0 = 0;
    for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
        n0 += counts[i];
        sum0 += counts[i] * (low + static_cast<double>(i) * step);
        const double n1 = n - n0;
        if (n0 <= 0 || n1 <= 0) continue;
        const double m0 = sum0 / n0, m1 = (sum - sum0) / n1;
        const double between = n0 * n1 * (m1 - m0) * (m1 - m0);
        if (between > bestBetween) {
            bestBetween = between;
            t.dark = m0;
            t.lit = m1;
            t.litShare = n1 / n;
        }
    }
    // No cut had values on both sides, so all lie in one bin and both levels are their mean.
    if (bestBetween < 0) {
        t.dark = t.lit = sum / n;
        return t;
    }
    // The variance left after the gap between the levels is the scatter: 10, 10, 200, 200 give
    // 9025 - 0.25 * 190 * 190 = 0. Rounding may fall just below zero, hence the max.
    const double total = squares / n - (sum / n) * (sum / n);
    const double betweenShare = t.litShare * (1 - t.litShare) * t.Contrast() * t.Contrast();
    t.scatter = std::sqrt(std::max(0.0, total - betweenShare));
    return t;
}

}  // namespace

TwoLevels SplitHistogram(std::span<const std::uint16_t> histogram) {
    std::array<double, 256> counts{};
    for (std::size_t i = 0; i < counts.size() && i < histogram.size(); ++i) counts[i] = histogram[i];
    return Split(counts, 0, 1);
}

TwoLevels SplitValues(std::span<const double> values) {
    double low = 1e300, high = -1e300;
    for (const double v : values)
        if (v >= 0) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (low > high) return {};
    constexpr std::size_t kBins = 512;
    // The highest value lands in bin 511; equal values get step 1 to avoid dividing by zero.
    const double step = high > low ? (high - low) / (kBins - 1) : 1.0;
    std::array<double, kBins> counts{};
    for (const double v : values)
        if (v >= 0) counts[static_cast<std::size_t>(std::lround((v - low) / step))] += 1;
    return Split(counts, low, step);
}

}  // namespace video
