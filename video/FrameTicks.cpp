#include "video/FrameTicks.h"

#include <algorithm>
#include <cmath>

namespace video {

namespace {
constexpr double kTick = 0.05;  // the reader's period, in seconds
// Between two frames of one state no whole pulse or pause can hide when
// they lie closer than the shortest the decoders know (5 periods, 250 ms):
// the lamp kept its state. Further apart is a gap.
constexpr double kHeld = 0.2;  // seconds
}  // namespace

std::vector<FrameState> FrameStates(std::span<const double> brightness, const TwoLevels& levels) {
    std::vector<FrameState> states(brightness.size());
    for (std::size_t i = 0; i < brightness.size(); ++i) {
        const double v = brightness[i];
        states[i] = v < 0                    ? FrameState::Unseen
                    : v >= levels.LitFrom()  ? FrameState::Lit
                    : v <= levels.DarkUpTo() ? FrameState::Dark
                                             : FrameState::Between;
    }
    return states;
}

std::vector<diagnostics::LineReading> TicksFromFrames(std::span<const double> times,
                                                      std::span<const FrameState> states) {
    using diagnostics::LineReading;
    const std::size_t n = std::min(times.size(), states.size());
    if (n == 0) return {};
    // The known stretches: [from, to) with one level; a lone frame holds its
    // level for its own instant only.
    struct Span {
        double from, to;
        bool lit;
    };
    std::vector<Span> known;
    const auto level = [&](std::size_t i) { return states[i] == FrameState::Lit || states[i] == FrameState::Dark; };
    for (std::size_t i = 0; i < n; ++i) {
        if (!level(i)) continue;
        const bool lit = states[i] == FrameState::Lit;
        const bool heldOn = i + 1 < n && level(i + 1) && states[i + 1] == states[i] && times[i + 1] - times[i] < kHeld;
        const double to = heldOn ? times[i + 1] : times[i];
        if (!known.empty() && known.back().lit == lit && known.back().to >= times[i])
            known.back().to = std::max(known.back().to, to);
        else
            known.push_back({times[i], to, lit});
    }
    const auto ticks = static_cast<std::size_t>(std::floor(times[n - 1] / kTick)) + 1;
    std::vector<LineReading> readings(ticks, LineReading::None);
    // A period has a reading when one known stretch covers it whole.
    std::size_t s = 0;
    for (std::size_t k = 0; k < ticks; ++k) {
        const double from = static_cast<double>(k) * kTick, to = from + kTick;
        while (s < known.size() && known[s].to < to) ++s;
        if (s < known.size() && known[s].from <= from && known[s].to >= to)
            readings[k] = known[s].lit ? LineReading::Active : LineReading::Inactive;
    }
    return readings;
}

}  // namespace video
