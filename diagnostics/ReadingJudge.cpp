#include "diagnostics/ReadingJudge.h"

#include <algorithm>

namespace diagnostics {

namespace {
// Corrections further back than this never chain to a new edge.
constexpr std::size_t kKeptCorrections = ReadingJudge::kNoiseWindow;
}  // namespace

Verdict ReadingJudge::Step(const ConditionedTick& tick) {
    if (verdict_ != Verdict::Decoding) return verdict_;
    if (tick.corrected) {
        corrections_.push_back(tick.index);
        ++correctionCount_;
        while (!corrections_.empty() && corrections_.front() + kKeptCorrections < tick.index) corrections_.pop_front();
        if (Noisy(tick.index)) return verdict_ = Verdict::Unclear;
        // A correction just after the current run's first edge moves that edge later.
        Edge& b = run_.begin;
        if (!b.start && tick.index > b.index && tick.index <= b.settled) {
            b.late = static_cast<int>(tick.index - b.index);
            b.settled = tick.index + kReach;
        }
    }

    if (tick.edge) {
        if (ended_) {
            const Verdict v = Judge(*ended_);
            ended_.reset();
            if (v != Verdict::Decoding) return verdict_ = v;
        }
        const int length = static_cast<int>(tick.index - run_.begin.index);
        // A copy of the decoder goes on as if the run had not ended here.
        auto ahead = decoder_.Finished() ? nullptr : decoder_.Clone();
        StepDecoder(tick, run_.limits, length);
        Ended ended{std::move(run_), length, {}};
        if (ahead) {
            const Edge& a = ended.run.begin;
            const int horizon = length + a.early + a.gap + kMaxLate;
            for (int offset = length; offset <= horizon && !ahead->Finished(); ++offset) {
                ahead->Step(a.index + static_cast<std::size_t>(offset), !tick.active);
                if (offset > length && ahead->LimitReached()) ended.limitsAhead.push_back(offset);
            }
        }
        ended_ = std::move(ended);
        run_ = Run{Edge{tick.index, ChainBack(tick.index), tick.gapBefore, 0, tick.index + kReach, false}, {}};
    } else {
        StepDecoder(tick, run_.limits, static_cast<int>(tick.index - run_.begin.index));
    }
    if (tick.filled)
        run_.filled = true;
    else if (!tick.corrected)
        ++run_.readings;

    if (ended_ && tick.index >= run_.begin.settled) {
        const Verdict v = Judge(*ended_);
        ended_.reset();
        if (v != Verdict::Decoding) return verdict_ = v;
    }
    return verdict_ = CheckFinish(tick);
}

void ReadingJudge::StepDecoder(const ConditionedTick& tick, std::vector<int>& limits, int offset) {
    if (decoder_.Finished()) return;
    decoder_.Step(tick.index, tick.active);
    if (decoder_.LimitReached()) limits.push_back(offset);
}

// How much earlier the edge at `index` may have come: back to the farthest of
// the corrections chained to it.
bool ReadingJudge::Noisy(std::size_t index) const {
    const auto within = [&](int window) {
        return std::count_if(corrections_.begin(), corrections_.end(),
                             [&](std::size_t c) { return c + static_cast<std::size_t>(window) > index; });
    };
    return within(kBurstWindow) >= kBurst || within(kNoiseWindow) >= kNoise;
}

int ReadingJudge::ChainBack(std::size_t index) const {
    std::size_t reach = index;
    for (auto it = corrections_.rbegin(); it != corrections_.rend(); ++it) {
        if (*it >= index) continue;
        if (*it + kReach < reach) break;
        reach = *it;
    }
    return static_cast<int>(index - reach);
}

Verdict ReadingJudge::Judge(const Ended& ended) const {
    const Edge& a = ended.run.begin;
    const Edge& b = run_.begin;
    if (b.late > kMaxLate) return Verdict::Unclear;
    const int m = ended.length;
    const int lo = m - a.late - b.early, hi = m + a.early + b.late;
    const bool leading = a.start;
    const auto inDoubt = [&](int from, int to) {
        if (!leading && from < LineConditioner::kShortestRun) return true;
        const auto between = [&](int limit) { return from < limit && limit <= to; };
        return std::any_of(ended.run.limits.begin(), ended.run.limits.end(), between) ||
               std::any_of(ended.limitsAhead.begin(), ended.limitsAhead.end(), between);
    };
    const int gapLo = lo - b.gap, gapHi = hi + a.gap;
    if (!leading && gapHi < LineConditioner::kShortestRun) return Verdict::Unclear;
    if (!leading && ended.run.readings < kFewestReadings)
        return ended.run.filled || a.gap + b.gap > 0 ? Verdict::Interrupted : Verdict::Unclear;
    if (!inDoubt(gapLo, gapHi)) return Verdict::Decoding;
    return a.gap + b.gap > 0 ? Verdict::Interrupted : Verdict::Unclear;
}

// The decoder's end stands once no edge can still come near enough to the
// limit that ended it: the current run's first edge may lie `late` ticks
// later, and corrections around the end chain to an edge that follows.
Verdict ReadingJudge::CheckFinish(const ConditionedTick& tick) {
    if (!decoder_.Finished()) return Verdict::Decoding;
    if (!finishSettled_) {
        // A limit run out inside a gap: the far side of the gap decides.
        if (tick.filled) return Verdict::Decoding;
        std::size_t settled = tick.index + static_cast<std::size_t>(run_.begin.late);
        if (!corrections_.empty() && corrections_.back() + kReach >= tick.index) settled += kReach;
        finishSettled_ = settled;
    } else if (tick.corrected) {
        finishSettled_ = std::max(*finishSettled_, tick.index + kReach);
    }
    if (ended_ || tick.index < *finishSettled_) return Verdict::Decoding;
    const std::size_t ticks = tick.index + 1;
    if (correctionCount_ >= static_cast<std::size_t>(kBurst) && correctionCount_ * kNoiseShare >= ticks)
        return Verdict::Unclear;
    return Verdict::Finished;
}

}  // namespace diagnostics
