#pragma once
#include <cstddef>
#include <string>

namespace diagnostics {

// Where a decoded digit lay on the trace: the samples from its first pulse to
// its last, and the digit (an ABS reading: its pulse count).
struct DigitSpan {
    std::size_t first = 0, last = 0;
    std::string label;
    bool operator==(const DigitSpan&) const = default;
};

}  // namespace diagnostics
