#pragma once
#include <cstdint>

#include "tools/clipmaker/Backdrop.h"
#include "tools/clipmaker/Camera.h"
#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Effects.h"

namespace clipmaker::detail {

// Draws a clip's frames: the still scene as the hand holds it, the lamp as
// lit as it was during the frame's exposure, the other lights, then blur,
// exposure gain and noise. Pixels are Cairo's RGB24: 4 bytes, native-endian
// 0xXXRRGGBB (BGRx in memory on a little-endian machine).
class FrameDrawer {
public:
    explicit FrameDrawer(const ClipSpec& spec);

    // Draws frame `index`, shown at `time` seconds. The picture stays valid
    // until the next call.
    Picture Draw(std::uint64_t index, double time);

private:
    void DrawLamp(cairo_t* cr, double share) const;
    void DrawLight(cairo_t* cr, Point at, double radius, Colour colour, double glow) const;

    ClipSpec spec_;
    Camera camera_;
    Layout layout_;
    Noise noise_;
    int margin_;
    Surface backdrop_;
    Surface frame_;
    Context context_;
};

}  // namespace clipmaker::detail
