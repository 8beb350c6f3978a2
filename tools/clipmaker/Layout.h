#pragma once
#include "tools/clipmaker/ClipMaker.h"

// Where the scene's lights are and what colour the lamp is: chosen once per
// clip from its spec.
namespace clipmaker::detail {

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The lamp's glass: its colours lit (a hot core, a saturated edge) and dark.
struct Glass {
    Colour litCore, litEdge, darkCore, darkEdge;
};

// Where the lights sit, in output pixels of the still scene (before the
// hand-held drift moves it).
struct Layout {
    Point lamp;
    Point steadyLight;         // brighter than the lamp, always on
    Point flickerLight;        // on the mains
    double lightDiameter = 0;  // of either light
    Glass glass;
};

Layout LayOut(const ClipSpec& spec);

}  // namespace clipmaker::detail
