/*
 * Recognises the end of a digit by comparing the length of the decoder's code string before and
 * after a step, so the decoder must be stepped through here alone.
 */
#include "diagnostics/DigitTracker.h"

#include <algorithm>

namespace diagnostics {

std::optional<DigitSpan> DigitTracker::Step(BlinkCodeDecoder& decoder, std::size_t index, bool lineActive) {
    const int code = std::min(decoder.CodeIndex, 1);
    const std::size_t before = decoder.Codes[static_cast<std::size_t>(code)].Code.size();
    // Taken before the step, because the step that ends a digit may also move CodeIndex on.
    const bool counting = decoder.CodeIndex <= 1;
    decoder.Step(lineActive);
    if (decoder.ReadState == BlinkCodeDecoder::kInPulse) {
        if (!inDigit_) first_ = index;
        inDigit_ = true;
        last_ = index;
    }
    const std::string& now = decoder.Codes[static_cast<std::size_t>(code)].Code;
    if (!counting || now.size() <= before) return std::nullopt;
    DigitSpan span{inDigit_ ? first_ : index, inDigit_ ? last_ : index, now.substr(before)};
    inDigit_ = false;
    return span;
}

}  // namespace diagnostics
