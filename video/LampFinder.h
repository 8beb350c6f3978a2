#pragma once
#include <optional>
#include <vector>

#include "video/MotionTracker.h"
#include "video/TileClip.h"
#include "video/TwoLevels.h"

namespace video {

// The lamp as found in a clip: where it is in the first frame, and its
// brightness in every frame (held steady against the phone's drift and
// exposure).
struct Lamp {
    double x = 0, y = 0;              // its centre, in pixels of the picture
    double radius = 0;                // pixels
    std::vector<double> brightness;   // per frame; negative where it was out of the picture
    TwoLevels levels;                 // of `brightness`
    std::vector<FrameMotion> motion;  // how its place moved, per frame (tiles)
};

// The place whose brightness switches between two levels most clearly over
// the clip, in runs as long as a blink's: a steady light does not switch, a
// light on the mains flickers in runs far shorter than a blink's, a dark
// background drifting past a light's edge does not keep two flat levels.
// Nothing when no place switches like a lamp.
std::optional<Lamp> FindLamp(const TileClip& clip, const std::vector<FrameMotion>& motion);

// The lamp around the point the user chose (pixels of the first frame): the
// most clearly switching place within a few tiles of it, or nothing when no
// place there switches at all.
std::optional<Lamp> LampNear(const TileClip& clip, const std::vector<FrameMotion>& motion, double x, double y);

}  // namespace video
