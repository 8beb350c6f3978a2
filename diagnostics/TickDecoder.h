#pragma once
#include <cstddef>
#include <memory>

namespace diagnostics {

// A decoder stepped once per reader period, as the reading judge drives it.
// Copies must be cheap enough to take one at each edge of the line: the judge
// steps a copy on to see which of the decoder's limits a longer run would
// have reached.
class TickDecoder {
public:
    virtual ~TickDecoder() = default;
    // One tick: the reader period it stands for and the line's level. True
    // when this tick finished the reading.
    virtual bool Step(std::size_t index, bool active) = 0;
    // Whether the last Step ran into one of the decoder's limits (a length
    // ran out) rather than following the line.
    virtual bool LimitReached() const = 0;
    virtual bool Finished() const = 0;
    virtual std::unique_ptr<TickDecoder> Clone() const = 0;
};

}  // namespace diagnostics
