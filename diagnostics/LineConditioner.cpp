/*
 * Queues raw readings and releases them as ticks once later readings have settled their level.
 * Push appends a reading and runs Decide, which works from the front of the queue until it needs a
 * reading that has not come yet; Take hands over what was released meanwhile. Each release goes
 * through Emit, which advances the index and drops the front together, so no period is lost or
 * counted twice.
 */
#include "diagnostics/LineConditioner.h"

namespace diagnostics {

namespace {
bool IsActive(LineReading r) { return r == LineReading::Active; }
}  // namespace

bool LineConditioner::Push(LineReading reading) {
    if (interrupted_) return false;
    pending_.push_back(reading);
    Decide();
    return !interrupted_;
}

std::vector<ConditionedTick> LineConditioner::Take() {
    std::vector<ConditionedTick> out;
    out.swap(out_);
    return out;
}

std::optional<std::size_t> LineConditioner::NextReading(std::size_t from) const {
    for (std::size_t i = from; i < pending_.size(); ++i)
        if (pending_[i] != LineReading::None) return i;
    return std::nullopt;
}

void LineConditioner::Emit(bool active, bool corrected, bool filled, bool edge, int gapBefore) {
    out_.push_back({next_, active, corrected, filled, edge, gapBefore});
    ++next_;
    pending_.pop_front();
}

void LineConditioner::EmitFilled(std::size_t count, bool active) {
    for (std::size_t i = 0; i < count; ++i) Emit(active, false, true, false, 0);
}

void LineConditioner::Decide() {
    while (!pending_.empty() && !interrupted_) {
        if (pending_.front() != LineReading::None) {
            const bool a = IsActive(pending_.front());
            if (a == level_) {
                Emit(a, false, false, false, 0);
                continue;
            }
            // Another level: the next reading decides whether it is a change or a glitch.
            const auto next = NextReading(1);
            if (!next) return;
            // From an inactive level, Active then Inactive gives a corrected inactive tick;
            // Active, None, Active gives an edge, and the None is then bridged as active.
            if (IsActive(pending_[*next]) == a) {
                level_ = a;
                Emit(a, false, false, true, 0);
            } else {
                Emit(level_, true, false, false, 0);
            }
            continue;
        }
        // A gap: what lies on its far side decides.
        const auto far = NextReading(0);
        if (!far) return;
        const std::size_t gap = *far;
        const bool b = IsActive(pending_[*far]);
        if (b == level_) {
            // Four missing periods are bridged, five stop the conditioning with the gap still
            // queued.
            if (gap >= static_cast<std::size_t>(kShortestRun)) {
                interrupted_ = true;
                return;
            }
            EmitFilled(gap, level_);
            continue;
        }
        const auto after = NextReading(*far + 1);
        if (!after) return;
        if (IsActive(pending_[*after]) == b) {
            // The line changed somewhere inside the gap.
            EmitFilled(gap, level_);
            // Changed only after the fill, whose ticks need the old level.
            level_ = b;
            // The gap's length sets no limit here: after six missing periods the edge carries
            // gapBefore 6.
            Emit(b, false, false, true, static_cast<int>(gap));
        } else {
            // The reading beyond the gap was a glitch: the gap lies inside one level.
            if (gap >= static_cast<std::size_t>(kShortestRun)) {
                interrupted_ = true;
                return;
            }
            EmitFilled(gap, level_);
            Emit(level_, true, false, false, 0);
        }
    }
}

}  // namespace diagnostics
