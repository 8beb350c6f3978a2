#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace diagnostics {

// One reader period's look at a two-level line: a level, or no reading at
// all (the adapter did not answer in time, or the period was skipped by a
// tick that came late).
enum class LineReading : unsigned char { Inactive, Active, None };

// A reader period as a decoder is to step it.
struct ConditionedTick {
    std::size_t index = 0;   // the reader period it stands for, counted from 0
    bool active = false;     // the level the decoder steps
    bool corrected = false;  // a lone reading that the next one contradicted, set to the level around it
    bool filled = false;     // no reading: a gap, given the level it lies in
    bool edge = false;       // the first tick of a new level
    // At an edge after a gap between the two levels: the gap's length. Its
    // ticks carry the old level, so the change may truly have come up to
    // this many ticks earlier.
    int gapBefore = 0;
    bool operator==(const ConditionedTick&) const = default;
};

// Turns the raw readings of a line into the ticks a decoder steps, one per
// reader period and in order, so that one bad reading never makes or splits
// a pulse:
//
// - A level change counts only when two consecutive readings agree; a lone
//   reading the next one contradicts is a glitch and takes the level around
//   it (its tick is marked corrected). Periods without a reading do not
//   separate two readings here.
// - A gap (periods without a reading) between two readings of the same level
//   is bridged with that level when it is shorter than kShortestRun: no pulse
//   or pause of a real signal fits into it. A longer one could hide one, and
//   the conditioning stops there (Interrupted()).
// - A gap between two different levels holds an edge somewhere inside it. Its
//   ticks take the old level and the edge is put on the first reading of the
//   new level, with the gap's length as how much earlier it may have been;
//   whoever judges the lengths decides whether that matters.
//
// A tick is handed out as soon as the readings after it decide it: at once
// for a reading of the current level, one reading later for a change, when
// the gap ends for a gap.
class LineConditioner {
public:
    // The shortest pulse or pause a real signal has, in reader periods.
    static constexpr int kShortestRun = 5;

    // The line is taken to be at `initialActive` before the first reading.
    explicit LineConditioner(bool initialActive = false) : level_(initialActive) {}

    // The next period's reading. False once a gap inside one level was too
    // long to bridge; nothing more is handed out then.
    bool Push(LineReading reading);
    // The ticks decided since the last call, in order.
    std::vector<ConditionedTick> Take();

    bool Interrupted() const { return interrupted_; }
    // Periods pushed but not yet decided.
    std::size_t Pending() const { return pending_.size(); }

private:
    void Decide();
    // The first period at or after `from` in `pending_` that holds a reading.
    std::optional<std::size_t> NextReading(std::size_t from) const;
    void Emit(bool active, bool corrected, bool filled, bool edge, int gapBefore);
    void EmitFilled(std::size_t count, bool active);

    bool level_;
    bool interrupted_ = false;
    std::size_t next_ = 0;  // index of pending_.front()
    std::deque<LineReading> pending_;
    std::vector<ConditionedTick> out_;
};

}  // namespace diagnostics
