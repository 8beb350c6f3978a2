/*
 * Works out a clip in time, in seconds from its start. Pulse trains in milliseconds become lit
 * intervals, which the caller puts into the spec; FrameTimes checks that spec, spaces the frames
 * and drops some of them. LitOver and MainsOver then average the lamp and the mains light over a
 * window, for a frame the one that starts at its time and lasts ExposureSeconds. Nothing is
 * cached: a call computes everything from the spec again and gets the same times for the same
 * spec.
 */
#include "tools/clipmaker/Schedule.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "simulator/Bike.h"
#include "tools/clipmaker/Random.h"

namespace clipmaker {

using detail::Random;
using detail::Stream;

namespace {

// Shifts the whole train by `offset` seconds: with an offset of 2, a pulse from 500 to 1000 ms is
// lit from 2.5 to 3.0 s. A negative offset can put starts before 0.
std::vector<Lit> ToSeconds(const std::vector<simulator::Pulse>& pulses, double offset) {
    std::vector<Lit> lit;
    lit.reserve(pulses.size());
    for (const simulator::Pulse& p : pulses) {
        lit.push_back({offset + static_cast<double>(p.start) / 1000.0, offset + static_cast<double>(p.end) / 1000.0});
    }
    return lit;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw ClipError("cannot film this clip: " + what);
}

// The nominal number of frames: one every period from 0 while inside the clip.
int NominalFrames(const ClipSpec& spec) {
    // The 1e-9 absorbs rounding, so a product a hair above 60 does not become 61 frames. A true
    // fraction still counts: 2.01 s at 30 frames a second is 60.3 and gives 61.
    const double frames = std::ceil(ClipSeconds(spec) * spec.fps - 1e-9);
    return std::max(1, static_cast<int>(frames));
}

// Frame times at the nominal rate or, with a variable rate, intervals between
// 0.6 and 1.6 periods (short ones more often, as a phone that now and then
// falls behind), scaled so that the frame count and the length stay those of
// the nominal rate.
std::vector<double> CapturedTimes(const ClipSpec& spec) {
    const int n = NominalFrames(spec);
    const double period = 1.0 / spec.fps;
    std::vector<double> times(static_cast<std::size_t>(n), 0.0);
    if (!spec.conditions.variableFrameRate) {
        // Multiplied rather than summed up, so rounding errors do not grow along the clip.
        for (int i = 0; i < n; ++i) times[static_cast<std::size_t>(i)] = i * period;
        return times;
    }
    Random random(spec.seed, Stream::Intervals);
    std::vector<double> intervals(static_cast<std::size_t>(n > 1 ? n - 1 : 0));
    double sum = 0;
    for (double& interval : intervals) {
        // u^1.5 has mean 0.4 on [0, 1): the mean interval is one period.
        interval = period * (0.6 + std::pow(random.Uniform(), 1.5));
        sum += interval;
    }
    // Stretches the gaps so that they add up to n - 1 periods and the last frame falls where the
    // constant rate would put it. A single frame has no gaps, and its sum of 0 must not be divided
    // by.
    const double scale = intervals.empty() ? 1.0 : period * static_cast<double>(intervals.size()) / sum;
    for (std::size_t i = 0; i < intervals.size(); ++i) times[i + 1] = times[i] + intervals[i] * scale;
    return times;
}

}  // namespace

std::vector<Lit> EngineCodes(const std::vector<std::string>& codes, double firstFlash) {
    // All codes are checked before the train is built, so the message can quote the bad one.
    for (const std::string& code : codes) {
        const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
        // all_of is true for an empty string; the length test is what refuses it.
        if (code.size() != 4 || !digits || code[0] == '0') {
            throw ClipError("blink code \"" + code + "\" is not four digits with a first digit of 1..9");
        }
    }
    return ToSeconds(simulator::Bike::BlinkTrain(0, codes, simulator::BlinkTiming{}), firstFlash);
}

std::vector<Lit> AbsPulses(int count, double firstFlash) {
    if (count < 0 || count > 15) throw ClipError("ABS pulse count " + std::to_string(count) + " is not 0..15");
    const simulator::AbsTiming timing;
    std::vector<simulator::Pulse> pulses;
    for (int i = 0; i < count; ++i) {
        // Pulse i starts i whole pulse-and-pause periods after the first. A count of 0 gives no
        // pulses, a lamp that stays dark.
        const platform::Millis start = i * (timing.pulseMs + timing.pauseMs);
        pulses.push_back({start, start + timing.pulseMs});
    }
    return ToSeconds(pulses, firstFlash);
}

double ClipSeconds(const ClipSpec& spec) {
    if (spec.seconds > 0) return spec.seconds;
    // Starting at 0 gives a clip without flashes, or with all of them over before it starts, a
    // length of 2 s. A last flash that ends at 5 s gives 7 s.
    double lastEnd = 0;
    for (const Lit& l : spec.lit) lastEnd = std::max(lastEnd, l.end);
    return lastEnd + 2.0;
}

std::vector<double> FrameTimes(const ClipSpec& spec) {
    // Must come first: what follows divides by the frame rate and sizes a vector from rate and
    // length.
    detail::CheckSpec(spec);
    std::vector<double> times = CapturedTimes(spec);
    const double share = spec.conditions.dropFraction;
    if (share <= 0 || times.size() < 3) return times;
    // The first and the last frame stay, so that the clip keeps its length;
    // of those between, a random `share` of all frames goes.
    std::vector<std::size_t> inner;
    for (std::size_t i = 1; i + 1 < times.size(); ++i) inner.push_back(i);
    // The share is taken of all frames, but only inner ones can go: 10 frames at 0.9 ask for 9
    // drops and get the 8 there are.
    const auto drops =
        std::min(inner.size(), static_cast<std::size_t>(std::lround(share * static_cast<double>(times.size()))));
    Random random(spec.seed, Stream::Drops);
    std::vector<bool> dropped(times.size(), false);
    // A partial Fisher-Yates shuffle: the slots before k hold the frames already picked, so
    // picking from k onwards cannot choose one twice. Uniform() stays below 1, which keeps `pick`
    // inside the list.
    for (std::size_t k = 0; k < drops; ++k) {
        const std::size_t pick = k + static_cast<std::size_t>(random.Uniform() * static_cast<double>(inner.size() - k));
        std::swap(inner[k], inner[pick]);
        dropped[inner[k]] = true;
    }
    std::vector<double> kept;
    // Goes by frame index, because the shuffle has left `inner` out of order and the times must
    // keep rising.
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!dropped[i]) kept.push_back(times[i]);
    }
    return kept;
}

double LitShare(const ClipSpec& spec, int index) {
    // `index` counts the frames that remain after dropping, not the nominal ones. The whole list
    // is built anew for each call.
    const std::vector<double> times = FrameTimes(spec);
    if (index < 0 || static_cast<std::size_t>(index) >= times.size()) {
        throw ClipError("frame " + std::to_string(index) + " is not in the clip (" + std::to_string(times.size()) +
                        " frames)");
    }
    const double t = times[static_cast<std::size_t>(index)];
    return detail::LitOver(spec.lit, t, t + detail::ExposureSeconds(spec));
}

namespace detail {

// Each condition states what must hold, not what is wrong, so a NaN, which fails every such
// comparison, is refused as well.
void CheckSpec(const ClipSpec& spec) {
    // 4:2:0 encoders need even sizes.
    Require(spec.width >= 16 && spec.width <= 7680 && spec.width % 2 == 0, "the width must be even, 16..7680 pixels");
    Require(spec.height >= 16 && spec.height <= 4320 && spec.height % 2 == 0,
            "the height must be even, 16..4320 pixels");
    Require(spec.fps >= 1 && spec.fps <= 240, "the frame rate must be 1..240 frames a second");
    Require(spec.seconds >= 0 && spec.seconds <= 3600, "the length must be 0..3600 seconds");
    Require(spec.lampX >= 0 && spec.lampX <= 1 && spec.lampY >= 0 && spec.lampY <= 1,
            "the lamp's position must be shares of the picture (0..1)");
    Require(spec.lampDiameter >= 1 && spec.lampDiameter <= std::min(spec.width, spec.height),
            "the lamp's diameter must be 1 pixel up to the picture's smaller side");
    const Conditions& c = spec.conditions;
    Require(c.noise >= 0 && c.noise <= 128, "the noise must be 0..128 grey levels");
    Require(c.blur >= 0 && c.blur <= 100, "the blur must be 0..100 pixels");
    Require(c.dropFraction >= 0 && c.dropFraction <= 0.9, "the share of dropped frames must be 0..0.9");
    for (const Lit& l : spec.lit) {
        // One may begin before the clip: filming started while the lamp blinked.
        Require(l.end > l.start, "a lit interval must end after it starts");
    }
    if (spec.codec == Codec::MjpegAvi) {
        Require(!c.variableFrameRate && c.dropFraction == 0,
                "an AVI file holds one constant frame rate: dropped frames and a variable rate need WebM or MP4");
    }
}

double ExposureSeconds(const ClipSpec& spec) { return 0.5 / spec.fps; }

double LitOver(const std::vector<Lit>& lit, double from, double to) {
    // An empty window would mean a division by zero below.
    if (to <= from) return 0;
    double covered = 0;
    // The overlap of an interval outside the window comes out negative and counts as 0. For a
    // window from 1.0 to 1.5 and a flash from 1.25 to 2.0 it is 0.25, a share of 0.5.
    for (const Lit& l : lit) covered += std::max(0.0, std::min(to, l.end) - std::max(from, l.start));
    // Intervals that overlap each other are counted twice, so the sum can exceed the window; the
    // clamp holds the share at 1.
    return std::clamp(covered / (to - from), 0.0, 1.0);
}

double MainsOver(double from, double to) {
    if (to <= from) return 0;
    const double omega = 2.0 * std::numbers::pi * 50.0;
    // An antiderivative of |sin x|: each half turn adds 2.
    const auto integral = [](double x) {
        // Whole half turns are counted and the rest integrated by cosine. From 0 to 0.01 s, x runs
        // from 0 to pi and the integral from 0 to 2, so the mean is 2/pi, about 0.64.
        const double turns = std::floor(x / std::numbers::pi);
        return 2.0 * turns + 1.0 - std::cos(x - turns * std::numbers::pi);
    };
    // The integral runs over omega times t, hence the division by omega as well as by the length.
    // A window of exactly 0.01 s, the exposure at 50 frames a second, gives 0.64 wherever it
    // starts, so the light does not flicker there.
    return (integral(omega * to) - integral(omega * from)) / (omega * (to - from));
}

}  // namespace detail

}  // namespace clipmaker
