#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "diagnostics/LineConditioner.h"
#include "diagnostics/TickDecoder.h"

namespace diagnostics {

// Where a decoding stands.
enum class Verdict {
    Decoding,     // going on
    Finished,     // the decoder finished and nothing it judged was in doubt
    Unclear,      // the line was not clean enough to trust what it showed
    Interrupted,  // a gap in the readings left a length in doubt
};

// Steps a decoder with conditioned ticks and asks of every pulse and pause
// whether the decoder could have read it otherwise. A pulse or pause is a
// run of one level between two edges. Its true length is uncertain by:
//
// - the glitches corrected within kReach ticks of each edge (chained: each
//   within kReach of the next): the edge may truly lie as far off as the
//   farthest of them, earlier for those before it, later for those after;
// - a gap at an edge: the edge may lie as far earlier as the gap is long.
//
// The run is in doubt when its length, so widened, could fall on either
// side of a limit the decoder judged it by (any tick where one of the
// decoder's limits ran out during the run, or would have, had the run gone
// on), or when it could be shorter than LineConditioner::kShortestRun. A
// run in doubt ends the decoding as Interrupted when a gap at either of its
// edges widened it, else as Unclear; a run too short even with its gaps is
// Unclear. The run before the first edge (the wait for the
// first pulse) has no shortest length.
//
// The decoder's own end counts only once the runs around it are settled: an
// edge just after a limit that finished the decoding may put it in doubt too.
//
// A pulse or pause also needs kFewestReadings readings of its own level:
// bridged gaps make a run long, not certain (two glitches around a gap would
// otherwise make a pulse). Fewer end the decoding as Interrupted.
//
// A line that glitches often is unclear as a whole: a burst (kBurst
// corrections within kBurstWindow ticks) or steady noise (kNoise within
// kNoiseWindow) ends the decoding as Unclear, and so does a decoding that
// finishes with at least kBurst corrections, one tick in kNoiseShare or
// more. On such a line a few glitches in a row, which no filter tells from a
// short pulse, are likely enough to make a pulse that was never sent.
class ReadingJudge {
public:
    // How far apart corrections chain, and how far they may chain after an
    // edge before the line counts as unclear at once.
    static constexpr int kReach = 3;
    static constexpr int kMaxLate = 9;
    static constexpr int kFewestReadings = 3;
    static constexpr int kBurst = 4;
    static constexpr int kBurstWindow = 20;
    static constexpr int kNoise = 6;
    static constexpr int kNoiseWindow = 100;
    static constexpr int kNoiseShare = 12;

    // `decoder` is stepped by this judge only, from its start.
    explicit ReadingJudge(TickDecoder& decoder) : decoder_(decoder) {}

    // The next tick, in order. Once the verdict is other than Decoding it
    // stays, and further ticks change nothing.
    Verdict Step(const ConditionedTick& tick);
    Verdict Current() const { return verdict_; }

private:
    struct Edge {
        std::size_t index = 0;
        int early = 0;            // corrections before it: it may have come this much earlier
        int gap = 0;              // a gap before it: the same
        int late = 0;             // corrections after it: it may have come this much later
        std::size_t settled = 0;  // `late` is known once this tick has been judged
        bool start = false;       // the decoding's first tick, not an edge of the line
    };
    // A run of one level from `begin` on, and the offsets from begin.index at
    // which the decoder reached a limit during it.
    struct Run {
        Edge begin;
        std::vector<int> limits;
        int readings = 0;     // ticks read at the run's level (not filled, not corrected)
        bool filled = false;  // a gap bridged inside it
    };
    // A run that ended at the current run's begin, judged once that edge has
    // settled.
    struct Ended {
        Run run;
        int length = 0;
        std::vector<int> limitsAhead;  // where limits would have run out had it gone on
    };

    void StepDecoder(const ConditionedTick& tick, std::vector<int>& limits, int offset);
    int ChainBack(std::size_t index) const;
    Verdict Judge(const Ended& ended) const;
    Verdict CheckFinish(const ConditionedTick& tick);

    TickDecoder& decoder_;
    Verdict verdict_ = Verdict::Decoding;
    Run run_{Edge{0, 0, 0, 0, 0, true}, {}};
    std::optional<Ended> ended_;
    bool Noisy(std::size_t index) const;

    std::deque<std::size_t> corrections_;       // ticks corrected lately, ascending
    std::size_t correctionCount_ = 0;           // all of them
    std::optional<std::size_t> finishSettled_;  // once the decoder finished: when its end is settled
};

}  // namespace diagnostics
