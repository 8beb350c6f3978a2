#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "diagnostics/AbsPulseDecoder.h"
#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/DigitTracker.h"
#include "diagnostics/SequenceSettings.h"
#include "diagnostics/TickDecoder.h"

namespace diagnostics {

// The engine unit's blink-code decoder as the reading judge steps it, with
// where each digit it ends lay on the trace.
class BlinkCodeLine : public TickDecoder {
public:
    // Started, with the limits of `settings`.
    explicit BlinkCodeLine(const SequenceSettings& settings);

    bool Step(std::size_t index, bool active) override;
    bool LimitReached() const override { return decoder_.LimitReached; }
    bool Finished() const override { return decoder_.Finished(); }
    std::unique_ptr<TickDecoder> Clone() const override { return std::make_unique<BlinkCodeLine>(*this); }

    const BlinkCodeDecoder& Decoder() const { return decoder_; }
    // Every digit ended so far, in order.
    const std::vector<DigitSpan>& Digits() const { return digits_; }

private:
    BlinkCodeDecoder decoder_;
    DigitTracker tracker_;
    std::vector<DigitSpan> digits_;
};

// The ABS unit's pulse counter as the reading judge steps it, with the ticks
// its pulse group spans.
class AbsPulseLine : public TickDecoder {
public:
    explicit AbsPulseLine(const SequenceSettings& settings);

    bool Step(std::size_t index, bool active) override;
    bool LimitReached() const override { return decoder_.LimitReached; }
    bool Finished() const override { return decoder_.Finished(); }
    std::unique_ptr<TickDecoder> Clone() const override { return std::make_unique<AbsPulseLine>(*this); }

    const AbsPulseDecoder& Decoder() const { return decoder_; }
    // The group's first and last pulse tick; first > last while none was counted.
    std::size_t FirstPulse() const { return first_; }
    std::size_t LastPulse() const { return last_; }
    bool AnyPulse() const { return first_ <= last_; }

private:
    AbsPulseDecoder decoder_;
    std::size_t first_ = 1, last_ = 0;
};

}  // namespace diagnostics
