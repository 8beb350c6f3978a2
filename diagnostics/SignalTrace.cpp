/*
 * Keeps the latest samples in a ring, with labels lying over them. Labels hold sample numbers
 * counted since the last clear; the samples added beyond the ring's size are the offset that turns
 * those into display positions. Changes go through Changed, which stores what was touched before
 * it calls OnChange.
 */
#include "diagnostics/SignalTrace.h"

#include <algorithm>

namespace diagnostics {

void SignalTrace::Rebuild(int maxPoints) {
    ring_.assign(static_cast<std::size_t>(std::max(0, maxPoints)), kLow);
    head_ = 0;
    fill_ = 0;
    added_ = 0;
    labels_.clear();
    Changed({});
}

void SignalTrace::AddSample(int y) {
    // The modulo below needs at least one slot.
    if (ring_.empty()) return;
    ++added_;
    if (fill_ < MaxPoints()) {
        ring_[(head_ + static_cast<std::size_t>(fill_)) % ring_.size()] = y;
        ++fill_;
        Changed({Change::Kind::Points, fill_ - 1, fill_ - 1});
    } else {
        // The oldest point drops off the left end and its slot becomes the right end.
        ring_[head_] = y;
        // With 4 points and head_ at 3, head_ wraps to 0 and the sample just written to slot 3
        // becomes point 3.
        head_ = (head_ + 1) % ring_.size();
        Changed({Change::Kind::Scroll});
    }
}

void SignalTrace::ResetGrid() {
    std::fill(ring_.begin(), ring_.end(), kLow);
    head_ = 0;
    fill_ = 0;
    added_ = 0;
    labels_.clear();
    Changed({});
}

std::vector<int> SignalTrace::Points() const {
    std::vector<int> points(ring_.size());
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = Y(static_cast<int>(i));
    return points;
}

void SignalTrace::AddLabel(long long first, long long last, std::string text) {
    // Labels whose samples have scrolled out of the trace go.
    const long long offset = std::max<long long>(0, added_ - MaxPoints());
    // With 600 points and 650 samples the offset is 50: a label ending at sample 49 goes, one
    // ending at 50 stays.
    std::erase_if(labels_, [offset](const Label& l) { return l.last < offset; });
    labels_.push_back({first, last, std::move(text)});
    Changed({Change::Kind::Labels});
}

void SignalTrace::ClearLabels() {
    if (labels_.empty()) return;
    labels_.clear();
    Changed({Change::Kind::Labels});
}

std::vector<std::pair<double, std::string>> SignalTrace::VisibleLabels() const {
    const long long offset = std::max<long long>(0, added_ - MaxPoints());
    std::vector<std::pair<double, std::string>> visible;
    for (const Label& l : labels_) {
        // At offset 50 a label over 40..50 has its middle at -5, so it is left out though still
        // stored.
        const double middle = static_cast<double>(l.first + l.last) / 2.0 - static_cast<double>(offset);
        if (middle >= 0) visible.emplace_back(middle, l.text);
    }
    return visible;
}

}  // namespace diagnostics
