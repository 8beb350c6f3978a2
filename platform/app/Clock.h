#pragma once
#include <cstdint>

namespace platform {

using Millis = std::int64_t;

// Monotonic time in milliseconds. The program uses the real clock; tests use a
// virtual one that only moves when the event loop jumps to the next timer or
// when code sleeps.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Millis NowMs() const = 0;
};

}  // namespace platform
