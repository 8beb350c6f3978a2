/*
 * Estimates how each frame is displaced from the first one and how bright it is overall, then
 * reads tile values with both effects taken out. TrackMotion sums a frame into a column and a row
 * profile, turns each into normalised edges and slides them along frame 0's edges, so the two axes
 * are solved separately. Gains come in a second pass, because they need the median over all
 * frames. SteadyValue applies one frame's result: it follows the shift, blends neighbouring tiles
 * and divides by the gain.
 */
#include "video/MotionTracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace video {

namespace {

// The profile's steps from one tile to the next, evened out to unit size:
// edges of the scene, not its brightness, are what is matched.
std::vector<double> Edges(std::vector<double> profile) {
    // Checked first because size() - 1 would wrap round on an empty profile.
    if (profile.size() < 2) return {};
    std::vector<double> edges(profile.size() - 1);
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) edges[i] = profile[i + 1] - profile[i];
    const double mean = std::accumulate(edges.begin(), edges.end(), 0.0) / static_cast<double>(edges.size());
    double energy = 0;
    for (double& e : edges) {
        // Taking out the mean step removes an even slope across the whole picture, which would
        // otherwise correlate at every shift.
        e -= mean;
        energy += e * e;
    }
    // A flat profile has no energy; dividing by 1 then leaves its edges at zero.
    const double norm = energy > 0 ? std::sqrt(energy / static_cast<double>(edges.size())) : 1.0;
    for (double& e : edges) e /= norm;
    return edges;
}

// The shift of `current` against `reference` with the best correlation over
// their overlap, refined between tiles by a parabola through the best three.
double BestShift(const std::vector<double>& reference, const std::vector<double>& current, int reach) {
    const int n = static_cast<int>(reference.size());
    if (n < 4) return 0;
    std::vector<double> score(static_cast<std::size_t>(2 * reach + 1), -1e9);
    for (int s = -reach; s <= reach; ++s) {
        double sum = 0;
        int overlap = 0;
        // Both indices stay in range: s = -2 starts at i = 2, and s = 3 stops at i = n - 4.
        for (int i = std::max(0, -s); i < n && i + s < n; ++i) {
            sum += reference[static_cast<std::size_t>(i)] * current[static_cast<std::size_t>(i + s)];
            ++overlap;
        }
        // Too little overlap proves nothing.
        if (overlap >= n / 2) score[static_cast<std::size_t>(s + reach)] = sum / overlap;
    }
    const auto best = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    double shift = best - reach;
    if (best > 0 && best < 2 * reach) {
        const double a = score[static_cast<std::size_t>(best - 1)], b = score[static_cast<std::size_t>(best)],
                     c = score[static_cast<std::size_t>(best + 1)];
        const double curve = a - 2 * b + c;
        // Scores 0.6, 1.0, 0.8 give a curve of -0.6 and move the shift by 0.5 * -0.2 / -0.6 =
        // +0.17, towards the better neighbour. The -1e8 tests keep unscored shifts out of the fit.
        if (a > -1e8 && c > -1e8 && curve < 0) shift += std::clamp(0.5 * (a - c) / curve, -0.5, 0.5);
    }
    return shift;
}

}  // namespace

std::vector<FrameMotion> TrackMotion(const TileClip& clip) {
    const TileLayout& l = clip.layout;
    std::vector<FrameMotion> motion(clip.Frames());
    if (clip.Frames() == 0 || l.Cells() == 0) return motion;
    const auto profiles = [&](std::size_t frame, std::vector<double>& columns, std::vector<double>& rows) {
        columns.assign(static_cast<std::size_t>(l.across), 0.0);
        rows.assign(static_cast<std::size_t>(l.down), 0.0);
        const auto values = clip.Frame(frame);
        double total = 0;
        for (int y = 0; y < l.down; ++y)
            for (int x = 0; x < l.across; ++x) {
                const double v = values[static_cast<std::size_t>(y) * static_cast<std::size_t>(l.across) +
                                        static_cast<std::size_t>(x)];
                columns[static_cast<std::size_t>(x)] += v;
                rows[static_cast<std::size_t>(y)] += v;
                total += v;
            }
        return total / static_cast<double>(l.Cells());
    };
    std::vector<double> columns, rows;
    std::vector<double> brightness(clip.Frames());
    brightness[0] = profiles(0, columns, rows);
    // Taken before the loop, which overwrites both profiles with each later frame's.
    const auto referenceColumns = Edges(columns), referenceRows = Edges(rows);
    const int reachX = std::max(1, l.across / 5), reachY = std::max(1, l.down / 5);
    for (std::size_t f = 1; f < clip.Frames(); ++f) {
        brightness[f] = profiles(f, columns, rows);
        motion[f].dx = BestShift(referenceColumns, Edges(columns), reachX);
        motion[f].dy = BestShift(referenceRows, Edges(rows), reachY);
    }
    // The usual brightness: the median frame's, so that a lamp lit in most
    // frames does not count as the phone's exposure.
    std::vector<double> sorted = brightness;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double usual = sorted[sorted.size() / 2];
    // Nearly black frames, or a nearly black clip, keep a gain of 1, so the gain is always
    // positive and can be divided by.
    for (std::size_t f = 0; f < clip.Frames(); ++f)
        motion[f].gain = usual > 1 && brightness[f] > 1 ? brightness[f] / usual : 1.0;
    return motion;
}

double SteadyValue(const TileClip& clip, std::size_t frame, const FrameMotion& motion, int x, int y) {
    const TileLayout& l = clip.layout;
    const double fx = x + motion.dx, fy = y + motion.dy;
    // Must precede the casts, which truncate towards zero and would turn -0.4 into tile 0.
    if (fx < 0 || fy < 0 || fx > l.across - 1 || fy > l.down - 1) return -1;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // On the last column or row the neighbour is the tile itself, and its weight is zero.
    const int x1 = std::min(x0 + 1, l.across - 1), y1 = std::min(y0 + 1, l.down - 1);
    const double ax = fx - x0, ay = fy - y0;
    const auto values = clip.Frame(frame);
    const auto at = [&](int cx, int cy) {
        return static_cast<double>(
            values[static_cast<std::size_t>(cy) * static_cast<std::size_t>(l.across) + static_cast<std::size_t>(cx)]);
    };
    const double v =
        (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x1, y0)) + ay * ((1 - ax) * at(x0, y1) + ax * at(x1, y1));
    return v / motion.gain;
}

}  // namespace video
