#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/DigitSpan.h"

namespace diagnostics {

// Follows a blink-code decoder sample by sample and says, at the step that
// ends a digit, which samples that digit's pulses covered. The live trace and
// a kept reading's picture both put the digit there.
class DigitTracker {
public:
    // Feeds sample `index` through `decoder` (one Step); the digit this step
    // ended, if any.
    std::optional<DigitSpan> Step(BlinkCodeDecoder& decoder, std::size_t index, bool lineActive);

private:
    std::size_t first_ = 0, last_ = 0;
    bool inDigit_ = false;
};

}  // namespace diagnostics
