/*
 * Passes each reading through the conditioner and the resulting ticks to the judge until a verdict
 * other than Decoding stands.
 */
#include "diagnostics/LineDecoding.h"

namespace diagnostics {

Verdict LineDecoding::Push(LineReading reading) {
    if (verdict_ != Verdict::Decoding) return verdict_;
    if (!conditioner_.Push(reading)) return verdict_ = Verdict::Interrupted;
    // One reading can release several ticks, as after a gap; those behind the deciding tick are
    // dropped.
    for (const ConditionedTick& tick : conditioner_.Take())
        if ((verdict_ = judge_.Step(tick)) != Verdict::Decoding) break;
    return verdict_;
}

Verdict DecodeTrace(TickDecoder& decoder, std::span<const LineReading> readings) {
    LineDecoding decoding(decoder);
    for (const LineReading r : readings)
        if (decoding.Push(r) != Verdict::Decoding) break;
    return decoding.Current();
}

}  // namespace diagnostics
