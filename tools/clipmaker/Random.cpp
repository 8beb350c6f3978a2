/*
 * Derives numbers from a seed, a purpose and an index with integer mixing and no shared state, so
 * one generator never disturbs another.
 */
#include "tools/clipmaker/Random.h"

#include <cmath>
#include <numbers>

namespace clipmaker::detail {

namespace {

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

// Mixing between the inputs keeps them apart: a plain XOR would give seed 1 with stream 2 the same
// state as seed 2 with stream 1.
Random::Random(unsigned seed, Stream stream, std::uint64_t index)
    : state_(Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(stream)) ^ index)) {}

std::uint64_t Random::Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return Mix(state_);
}

// The top 53 bits fill a double exactly; the largest result is 1 - 2^-53.
double Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

double Random::Gaussian() {
    // Box-Muller; 1 - u keeps the logarithm's argument above 0.
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

}  // namespace clipmaker::detail
