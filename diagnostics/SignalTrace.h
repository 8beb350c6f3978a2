#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace diagnostics {

// The two-level trace of one input that the diagnostic windows plot: MaxPoints
// points, point i at x = i, each y kLow or kHigh, or kGap where no reading
// came. Samples fill the trace
// from the left; once it is full every new sample scrolls it one point to the
// left and lands at the right end.
//
// The points are kept in a ring, so a sample costs the same on a full trace
// as on an empty one; Y(i) and Points() give them in display order.
class SignalTrace {
public:
    static constexpr int kLow = 2;
    static constexpr int kHigh = 12;
    // A period without a reading: a point the chart leaves out.
    static constexpr int kGap = 0;

    // What the last change touched: points first..last (in display order)
    // of a trace still filling, every point (a scroll), the labels, or all.
    struct Change {
        enum class Kind { All, Points, Scroll, Labels } kind = Kind::All;
        int first = 0, last = 0;
    };

    // Runs after every change of the points (a sample, ResetGrid, Rebuild)
    // or labels; the window redraws what LastChange() says changed.
    std::function<void()> OnChange;
    const Change& LastChange() const { return change_; }

    // No points at all until Rebuild.
    SignalTrace() = default;

    // `maxPoints` points, all kLow, none filled yet. A count below 1 leaves the
    // trace without points, and samples are then dropped.
    void Rebuild(int maxPoints);
    // Adds a sample: the next unfilled point takes `y`, or, when all are
    // filled, the points move one to the left and the last one takes `y`.
    void AddSample(int y);
    // Every point back to kLow, nothing filled.
    void ResetGrid();

    int MaxPoints() const { return static_cast<int>(ring_.size()); }
    // Samples placed so far, at most MaxPoints.
    int TraceFill() const { return fill_; }
    // The y of point i, 0 <= i < MaxPoints, in display order.
    int Y(int i) const { return ring_[(head_ + static_cast<std::size_t>(i)) % ring_.size()]; }
    std::vector<int> Points() const;

    // A text over the samples first..last, counted from the first sample
    // since the trace was cleared (a decoded digit over its pulses). It
    // scrolls with them and goes when they have left the trace.
    void AddLabel(long long first, long long last, std::string text);
    // Every label goes.
    void ClearLabels();
    // The labels still in view: the x of their middle, and their text.
    std::vector<std::pair<double, std::string>> VisibleLabels() const;

private:
    void Changed(Change change) {
        change_ = change;
        if (OnChange) OnChange();
    }
    Change change_;
    std::vector<int> ring_;
    std::size_t head_ = 0;  // ring index of point 0
    int fill_ = 0;
    long long added_ = 0;  // samples since the trace was cleared
    struct Label {
        long long first, last;
        std::string text;
    };
    std::vector<Label> labels_;
};

}  // namespace diagnostics
