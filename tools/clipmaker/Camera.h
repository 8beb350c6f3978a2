#pragma once
#include <array>

#include "tools/clipmaker/ClipMaker.h"

// What the phone does on its own: a hand that drifts and an auto-exposure
// that breathes and reacts to the lamp.
namespace clipmaker::detail {

// Where the scene lies in the picture: turned by `angle` (radians) about the
// picture's centre, then moved by (dx, dy) output pixels.
struct Pose {
    double dx = 0, dy = 0, angle = 0;
};

class Camera {
public:
    explicit Camera(const ClipSpec& spec);

    // The hand's pose at `time`; still (all 0) unless the clip is hand-held.
    // Always still at 0 s.
    Pose PoseAt(double time) const;
    // The picture's gain at `time`: 1 unless the exposure pumps.
    double GainAt(double time) const;
    // A scene point's place in the picture at `time`.
    Point Place(Point scene, double time) const;

private:
    // A slow wobble: the sum of a few sines, 0 at t = 0.
    struct Wave {
        std::array<double, 4> amplitude{}, hertz{}, phase{};
        double At(double time) const;
    };

    ClipSpec spec_;
    Wave x_, y_, turn_, gain_;
};

}  // namespace clipmaker::detail
