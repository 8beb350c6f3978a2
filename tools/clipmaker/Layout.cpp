/*
 * Places the lamp and the two other lights in output pixels and picks the glass colours, all from
 * the spec alone, so equal specs give equal layouts.
 */
#include "tools/clipmaker/Layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/clipmaker/Random.h"

namespace clipmaker::detail {

Layout LayOut(const ClipSpec& spec) {
    Layout layout;
    layout.lamp = {spec.lampX * spec.width, spec.lampY * spec.height};
    // The other lights take the corners farthest from the lamp.
    std::array<Point, 4> corners = {Point{0.12, 0.15}, Point{0.88, 0.15}, Point{0.12, 0.85}, Point{0.88, 0.85}};
    for (Point& c : corners) c = {c.x * spec.width, c.y * spec.height};
    const auto distance = [&layout](Point c) { return std::hypot(c.x - layout.lamp.x, c.y - layout.lamp.y); };
    // Equal distances keep the listed order. With the lamp at 0.5,0.55 of 320x240 the top corners
    // lie 96 pixels above it and the bottom ones 72 below, so both lights go on top.
    std::stable_sort(corners.begin(), corners.end(), [&](Point a, Point b) { return distance(a) > distance(b); });
    layout.steadyLight = corners[0];
    layout.flickerLight = corners[1];
    layout.lightDiameter = spec.lampDiameter * 1.6;

    Random random(spec.seed, Stream::Layout);
    if (spec.led) {
        layout.glass = {{1.0, 0.8, 0.75}, {1.0, 0.1, 0.05}, {0.3, 0.06, 0.05}, {0.16, 0.02, 0.02}};
    } else {
        // Amber, orange or red, as warning lamps come.
        static constexpr std::array<Glass, 3> kGlasses = {
            Glass{{1.0, 0.95, 0.75}, {1.0, 0.62, 0.1}, {0.3, 0.19, 0.06}, {0.17, 0.1, 0.03}},
            Glass{{1.0, 0.88, 0.65}, {1.0, 0.45, 0.05}, {0.3, 0.14, 0.05}, {0.17, 0.07, 0.02}},
            Glass{{1.0, 0.8, 0.7}, {0.95, 0.15, 0.06}, {0.28, 0.06, 0.05}, {0.15, 0.03, 0.02}}};
        // The remainder keeps the index in 0..2; the seed alone decides it.
        layout.glass = kGlasses[static_cast<std::size_t>(random.Next() % kGlasses.size())];
    }
    return layout;
}

}  // namespace clipmaker::detail
