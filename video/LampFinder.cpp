#include "video/LampFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <numeric>

namespace video {

namespace {

// A place's two levels must differ by this many grey levels at least, and
// stand apart from their scatter by this much, to be a lamp at all.
constexpr double kFewestLevels = 10;
constexpr double kLeastClarity = 4;
// A blink's shortest run lit or dark, in seconds (the decoders' shortest is
// 250 ms); a flickering light's beat runs far shorter.
constexpr double kShortestRun = 0.2;
// A blink's longest lit run: no decoder takes a pulse longer than 1.25 s (the
// ABS unit's). A light's edge that the phone's drift moves over a place
// lights it for seconds at a time.
constexpr double kLongestLit = 1.5;
// At most this share of frames may lie between the two levels (a lamp's
// edges do; a smoothly changing light lies there all the time).
constexpr double kMostBetween = 0.3;
constexpr std::size_t kBetweenPerChange = 2;
constexpr int kCandidates = 48;
// How far a lamp's region reaches from its clearest tile, in tiles.
constexpr int kRegionReach = 10;

struct Cell {
    int x = 0, y = 0;
    TwoLevels levels;
};

std::vector<double> Series(const TileClip& clip, const std::vector<FrameMotion>& motion, int x, int y) {
    std::vector<double> s(clip.Frames());
    for (std::size_t f = 0; f < clip.Frames(); ++f) s[f] = SteadyValue(clip, f, motion[f], x, y);
    return s;
}

// Whether a series switches in runs as a blinking lamp does.
bool BlinksLikeALamp(const TileClip& clip, std::span<const double> series, const TwoLevels& levels) {
    std::vector<double> litRuns, darkRuns;
    int state = -1;  // unknown, 0 dark, 1 lit
    double runStart = 0;
    std::size_t between = 0, seen = 0;
    for (std::size_t f = 0; f < series.size(); ++f) {
        const double v = series[f];
        if (v < 0) continue;
        ++seen;
        const int now = v >= levels.LitFrom() ? 1 : v <= levels.DarkUpTo() ? 0 : -1;
        if (now < 0) {
            ++between;
            continue;
        }
        if (now != state) {
            if (state >= 0) (state ? litRuns : darkRuns).push_back(clip.times[f] - runStart);
            state = now;
            runStart = clip.times[f];
        }
    }
    if (seen == 0 || static_cast<double>(between) > kMostBetween * static_cast<double>(seen)) return false;
    if (litRuns.empty()) return false;
    // A lamp changes between two frames (a frame exposed across the change
    // lies between its levels, two with a phone's smear); a light whose edge
    // drifts over a place passes through the levels between over many.
    const std::size_t changes = litRuns.size() + darkRuns.size();
    if (between > kBetweenPerChange * changes + kBetweenPerChange) return false;
    const auto median = [](std::vector<double> runs) {
        std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
        return runs[runs.size() / 2];
    };
    const double lit = median(litRuns);
    if (lit < kShortestRun || lit > kLongestLit) return false;
    return darkRuns.empty() || median(darkRuns) >= kShortestRun;
}

double Correlation(std::span<const double> a, std::span<const double> b) {
    double sa = 0, sb = 0, n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] >= 0 && b[i] >= 0) {
            sa += a[i];
            sb += b[i];
            ++n;
        }
    if (n < 2) return 0;
    const double ma = sa / n, mb = sb / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] >= 0 && b[i] >= 0) {
            ab += (a[i] - ma) * (b[i] - mb);
            aa += (a[i] - ma) * (a[i] - ma);
            bb += (b[i] - mb) * (b[i] - mb);
        }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Every tile's two levels over the clip, the shift rounded to whole tiles.
std::vector<Cell> AllCells(const TileClip& clip, const std::vector<FrameMotion>& motion) {
    const TileLayout& l = clip.layout;
    // Counts of up to 65535 frames a value (half an hour at 30 frames a second): the clip's frames beyond are left out
    // here.
    std::vector<std::array<std::uint16_t, 256>> histograms(l.Cells(), std::array<std::uint16_t, 256>{});
    const std::size_t frames = std::min<std::size_t>(clip.Frames(), 65535);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto values = clip.Frame(f);
        const int sx = static_cast<int>(std::lround(motion[f].dx)), sy = static_cast<int>(std::lround(motion[f].dy));
        const double gain = motion[f].gain;
        std::array<unsigned char, 256> even{};
        for (int v = 0; v < 256; ++v)
            even[static_cast<std::size_t>(v)] = static_cast<unsigned char>(std::clamp(std::lround(v / gain), 0L, 255L));
        for (int y = std::max(0, -sy); y < l.down && y + sy < l.down; ++y) {
            const std::uint8_t* row =
                values.data() + static_cast<std::size_t>(y + sy) * static_cast<std::size_t>(l.across);
            auto* out = histograms.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(l.across);
            for (int x = std::max(0, -sx); x < l.across && x + sx < l.across; ++x) ++out[x][even[row[x + sx]]];
        }
    }
    std::vector<Cell> cells;
    cells.reserve(l.Cells());
    for (int y = 0; y < l.down; ++y)
        for (int x = 0; x < l.across; ++x)
            cells.push_back(
                {x, y,
                 SplitHistogram(histograms[static_cast<std::size_t>(y) * static_cast<std::size_t>(l.across) +
                                           static_cast<std::size_t>(x)])});
    return cells;
}

bool MayBeLamp(const TwoLevels& t, std::size_t frames) {
    return t.count * 2 >= frames && t.Contrast() >= kFewestLevels && t.Clarity() >= kLeastClarity &&
           t.litShare >= 0.02 && t.litShare <= 0.9;
}

// The lamp grown from its clearest tile over the tiles around it that
// switch with it.
Lamp Grow(const TileClip& clip, const std::vector<FrameMotion>& motion, const Cell& seed) {
    const TileLayout& l = clip.layout;
    const std::vector<double> seedSeries = Series(clip, motion, seed.x, seed.y);
    std::vector<std::pair<int, int>> region{{seed.x, seed.y}};
    std::vector<bool> visited(l.Cells(), false);
    visited[static_cast<std::size_t>(seed.y) * static_cast<std::size_t>(l.across) + static_cast<std::size_t>(seed.x)] =
        true;
    std::deque<std::pair<int, int>> open{{seed.x, seed.y}};
    std::vector<std::vector<double>> member{seedSeries};
    while (!open.empty()) {
        const auto [cx, cy] = open.front();
        open.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= l.across || y >= l.down) continue;
                if (std::abs(x - seed.x) > kRegionReach || std::abs(y - seed.y) > kRegionReach) continue;
                const std::size_t at =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(l.across) + static_cast<std::size_t>(x);
                if (visited[at]) continue;
                visited[at] = true;
                std::vector<double> s = Series(clip, motion, x, y);
                const TwoLevels t = SplitValues(s);
                if (t.Contrast() < 0.3 * seed.levels.Contrast() || Correlation(s, seedSeries) < 0.8) continue;
                region.emplace_back(x, y);
                member.push_back(std::move(s));
                open.emplace_back(x, y);
            }
    }
    Lamp lamp;
    double sx = 0, sy = 0;
    for (const auto& [x, y] : region) {
        sx += x + 0.5;
        sy += y + 0.5;
    }
    lamp.x = sx / static_cast<double>(region.size()) * l.tile;
    lamp.y = sy / static_cast<double>(region.size()) * l.tile;
    lamp.radius = std::sqrt(static_cast<double>(region.size()) / std::numbers::pi) * l.tile;
    lamp.brightness.assign(clip.Frames(), -1);
    for (std::size_t f = 0; f < clip.Frames(); ++f) {
        double sum = 0;
        int n = 0;
        for (const auto& s : member)
            if (s[f] >= 0) {
                sum += s[f];
                ++n;
            }
        // Only where the whole lamp is in view: part of it would be another brightness.
        if (n == static_cast<int>(member.size())) lamp.brightness[f] = sum / n;
    }
    lamp.levels = SplitValues(lamp.brightness);
    return lamp;
}

// How a place's surroundings moved, frame by frame: the picture's shift
// refined by matching the tiles around (x, y) (the place itself left out, so
// its own blinking does not count) within a few tiles of it. A turning phone
// moves places away from the middle further than the picture's shift says;
// a light's edge that only moved then no longer switches.
std::vector<FrameMotion> LocalMotion(const TileClip& clip, const std::vector<FrameMotion>& motion, int x, int y) {
    constexpr int kWindow = 12, kSpared = 2, kReach = 4;
    const TileLayout& l = clip.layout;
    std::vector<FrameMotion> local = motion;
    const auto first = clip.Frame(0);
    const auto at = [&](std::span<const std::uint8_t> frame, int cx, int cy) {
        return static_cast<double>(
            frame[static_cast<std::size_t>(cy) * static_cast<std::size_t>(l.across) + static_cast<std::size_t>(cx)]);
    };
    for (std::size_t f = 1; f < clip.Frames(); ++f) {
        const auto frame = clip.Frame(f);
        const int bx = static_cast<int>(std::lround(motion[f].dx)), by = static_cast<int>(std::lround(motion[f].dy));
        double best = 1e300;
        int bestX = 0, bestY = 0;
        for (int oy = -kReach; oy <= kReach; ++oy)
            for (int ox = -kReach; ox <= kReach; ++ox) {
                double sad = 0;
                int n = 0;
                for (int wy = y - kWindow; wy <= y + kWindow; ++wy)
                    for (int wx = x - kWindow; wx <= x + kWindow; ++wx) {
                        if (std::abs(wx - x) <= kSpared && std::abs(wy - y) <= kSpared) continue;
                        const int fx = wx + bx + ox, fy = wy + by + oy;
                        if (wx < 0 || wy < 0 || wx >= l.across || wy >= l.down || fx < 0 || fy < 0 || fx >= l.across ||
                            fy >= l.down)
                            continue;
                        sad += std::abs(at(frame, fx, fy) / motion[f].gain - at(first, wx, wy) / motion[0].gain);
                        ++n;
                    }
                if (n > 0 && sad / n < best) {
                    best = sad / n;
                    bestX = ox;
                    bestY = oy;
                }
            }
        local[f].dx = bx + bestX;
        local[f].dy = by + bestY;
    }
    return local;
}

std::optional<Lamp> Best(const TileClip& clip, const std::vector<FrameMotion>& motion, std::vector<Cell> cells) {
    std::erase_if(cells, [&](const Cell& c) { return !MayBeLamp(c.levels, clip.Frames()); });
    std::sort(cells.begin(), cells.end(),
              [](const Cell& a, const Cell& b) { return a.levels.Clarity() > b.levels.Clarity(); });
    if (cells.size() > static_cast<std::size_t>(kCandidates)) cells.resize(kCandidates);
    for (const Cell& c : cells) {
        std::vector<double> s = Series(clip, motion, c.x, c.y);
        TwoLevels exact = SplitValues(s);
        if (!MayBeLamp(exact, clip.Frames()) || !BlinksLikeALamp(clip, s, exact)) continue;
        // Held against its own surroundings, it must still blink.
        const std::vector<FrameMotion> local = LocalMotion(clip, motion, c.x, c.y);
        s = Series(clip, local, c.x, c.y);
        exact = SplitValues(s);
        if (!MayBeLamp(exact, clip.Frames()) || !BlinksLikeALamp(clip, s, exact)) continue;
        // The region as a whole must blink so too.
        Lamp lamp = Grow(clip, local, {c.x, c.y, exact});
        lamp.motion = local;
        if (BlinksLikeALamp(clip, lamp.brightness, lamp.levels)) return lamp;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Lamp> FindLamp(const TileClip& clip, const std::vector<FrameMotion>& motion) {
    if (clip.Frames() < 2 || clip.layout.Cells() == 0) return std::nullopt;
    return Best(clip, motion, AllCells(clip, motion));
}

std::optional<Lamp> LampNear(const TileClip& clip, const std::vector<FrameMotion>& motion, double x, double y) {
    if (clip.Frames() < 2 || clip.layout.Cells() == 0) return std::nullopt;
    const TileLayout& l = clip.layout;
    const int cx = static_cast<int>(x / l.tile), cy = static_cast<int>(y / l.tile);
    const int reach = std::max(3, 24 / l.tile);
    std::vector<Cell> near;
    for (int ty = std::max(0, cy - reach); ty <= std::min(l.down - 1, cy + reach); ++ty)
        for (int tx = std::max(0, cx - reach); tx <= std::min(l.across - 1, cx + reach); ++tx)
            near.push_back({tx, ty, SplitValues(Series(clip, motion, tx, ty))});
    return Best(clip, motion, std::move(near));
}

}  // namespace video
