#pragma once
#include <cstdint>
#include <vector>

#include "tools/clipmaker/Random.h"

// What the phone's optics and sensor do to a drawn picture. Each works on a
// picture of 4-byte pixels whose first three bytes are colour channels (the
// fourth is unused).
namespace clipmaker::detail {

struct Picture {
    std::uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;  // stride in bytes
};

// Out of focus: three box blurs in each direction, together spreading a
// point about `radius` pixels (their standard deviation), up to 100. Below
// about 0.9 pixels nothing changes: the narrowest boxes spread by 1.4.
void Blur(Picture picture, double radius);

// Multiplies every channel by `gain` (clipped to 0..255).
void Amplify(Picture picture, double gain);

// Sensor noise: adds Gaussian noise of `sigma` grey levels to each pixel (the
// same to its three channels, so the grey picture sees `sigma`).
class Noise {
public:
    Noise(unsigned seed, double sigma);
    // Adds this frame's noise; `frame` picks its pattern, so each frame's
    // noise is its own and the same each time.
    void Add(Picture picture, std::uint64_t frame) const;

private:
    unsigned seed_;
    std::vector<int> table_;  // rounded Gaussian values, picked at random per pixel
};

}  // namespace clipmaker::detail
