#pragma once
#include <vector>

#include "video/TileClip.h"

namespace video {

// How far a frame's picture lies from the first frame's, in tiles (a
// hand-held phone drifts), and how much brighter it is overall (a phone's
// exposure follows the light).
struct FrameMotion {
    double dx = 0, dy = 0;  // the first frame's tile (x, y) is at (x + dx, y + dy) in this frame
    double gain = 1;        // this frame's brightness over the clip's usual one
};

// One per frame of `clip`. The shift is found by matching the edges of the
// picture's row and column profiles against the first frame's, up to a fifth
// of the picture either way, to a tenth of a tile: enough for the slow drift
// of a hand-held phone; turning and shaking are left to the lamp finder's
// tolerance.
std::vector<FrameMotion> TrackMotion(const TileClip& clip);

// The brightness of the first frame's tile (x, y) in frame `frame`, moved and
// evened out by `motion`; negative when that place is out of the picture.
double SteadyValue(const TileClip& clip, std::size_t frame, const FrameMotion& motion, int x, int y);

}  // namespace video
