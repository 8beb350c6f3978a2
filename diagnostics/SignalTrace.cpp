#include "diagnostics/SignalTrace.h"

#include <algorithm>

namespace diagnostics {

void SignalTrace::Rebuild(int maxPoints) {
    ring_.assign(static_cast<std::size_t>(std::max(0, maxPoints)), kLow);
    head_ = 0;
    fill_ = 0;
    Changed();
}

void SignalTrace::AddSample(int y) {
    if (ring_.empty()) return;
    if (fill_ < MaxPoints()) {
        ring_[(head_ + static_cast<std::size_t>(fill_)) % ring_.size()] = y;
        ++fill_;
    } else {
        // The oldest point drops off the left end and its slot becomes the right end.
        ring_[head_] = y;
        head_ = (head_ + 1) % ring_.size();
    }
    Changed();
}

void SignalTrace::RESET_GRID() {
    std::fill(ring_.begin(), ring_.end(), kLow);
    head_ = 0;
    fill_ = 0;
    Changed();
}

std::vector<int> SignalTrace::Points() const {
    std::vector<int> points(ring_.size());
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = Y(static_cast<int>(i));
    return points;
}

}  // namespace diagnostics
