#pragma once
#include <span>
#include <vector>

#include "diagnostics/LineConditioner.h"
#include "video/TwoLevels.h"

namespace video {

// The lamp in one frame.
enum class FrameState : unsigned char {
    Dark,
    Lit,
    Between,  // neither level: the lamp changed while the frame was exposed
    Unseen,   // out of the picture
};

// Each frame's state from the lamp's brightness and its two levels.
std::vector<FrameState> FrameStates(std::span<const double> brightness, const TwoLevels& levels);

// The decoders' reader periods (50 ms from the first frame on) as readings
// of the lamp's line: lit is a pulse (Active). A frame shows the lamp at its
// own time only; between two frames of the same state the lamp is taken to
// have kept it, unless they lie 200 ms or more apart (no pulse or pause of a
// blink output fits into less), so a dropped frame or a varying rate costs
// nothing there. Between frames of different
// states the change may lie anywhere, so a period overlapping such a stretch,
// a frame between the levels, a long gap or an unseen lamp has no reading
// (None), and the decoders' judge counts the change as uncertain by that
// much.
std::vector<diagnostics::LineReading> TicksFromFrames(std::span<const double> times,
                                                      std::span<const FrameState> states);

}  // namespace video
