#pragma once
#include <cstdint>

namespace clipmaker::detail {

// What a random number is for. Each purpose draws from a stream of its own,
// so that switching one condition on leaves what the others draw unchanged.
enum class Stream : std::uint64_t { Layout = 1, Drift, Gain, Intervals, Drops, Noise };

// A small, fast generator (SplitMix64) whose numbers depend only on the
// clip's seed, the purpose and an index (a frame number, say): the same
// inputs give the same numbers on every machine and standard library.
class Random {
public:
    Random(unsigned seed, Stream stream, std::uint64_t index = 0);

    std::uint64_t Next();
    double Uniform();  // [0, 1)
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    double Gaussian();  // mean 0, standard deviation 1

private:
    std::uint64_t state_;
};

}  // namespace clipmaker::detail
