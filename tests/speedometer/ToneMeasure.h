#pragma once
// Frequency of one channel of captured interleaved 16-bit stereo.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tone {

struct Measure {
    double frequency = 0;  // Hz, from the rising zero crossings
    int crossings = 0;
    double firstCrossing = 0;  // s from the first frame
};

// `channel` 0 is the left, 1 the right. Each rising crossing is placed between its two samples by linear
// interpolation, so a fraction of a second of a clean sine gives the frequency to a few millionths.
inline Measure MeasureChannel(std::span<const std::int16_t> values, int channel, double rate = 44100) {
    Measure m;
    double first = -1, last = -1;
    for (std::size_t i = channel + 2; i < values.size(); i += 2) {
        const int a = values[i - 2], b = values[i];
        if (a < 0 && b >= 0) {
            const double t = (static_cast<double>(i / 2 - 1) + static_cast<double>(-a) / (b - a)) / rate;
            if (first < 0) first = t;
            last = t;
            ++m.crossings;
        }
    }
    m.firstCrossing = first;
    if (m.crossings > 1) m.frequency = (m.crossings - 1) / (last - first);
    return m;
}

}  // namespace tone
