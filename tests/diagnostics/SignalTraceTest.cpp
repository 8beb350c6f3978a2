// The signal trace against a plain model of it: a vector whose points move
// one to the left for every sample once it is full.
#include "diagnostics/SignalTrace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using diagnostics::SignalTrace;

struct ModelTrace {
    std::vector<int> points;
    int fill = 0;
    explicit ModelTrace(int n) : points(static_cast<std::size_t>(n), SignalTrace::kLow) {}
    void Add(int y) {
        if (fill < static_cast<int>(points.size())) {
            points[static_cast<std::size_t>(fill++)] = y;
        } else {
            points.erase(points.begin());
            points.push_back(y);
        }
    }
};

// An irregular square wave so a point landing one place off shows.
int SampleAt(int i) { return (i % 7 < 3 || i % 11 == 0) ? SignalTrace::kHigh : SignalTrace::kLow; }

TEST(SignalTrace, FillsFromTheLeftThenScrollsWithTheNewestSampleAtTheRight) {
    SignalTrace trace;
    int changes = 0;
    trace.OnChange = [&] { ++changes; };
    trace.Rebuild(100);
    EXPECT_EQ(trace.Points(), std::vector<int>(100, SignalTrace::kLow));

    ModelTrace model(100);
    // 5 s of reading at 20 samples a second fills 100 points; go on past two
    // more turns of the ring, checking the boundary samples on the way.
    for (int i = 0; i < 330; ++i) {
        trace.AddSample(SampleAt(i));
        model.Add(SampleAt(i));
        if (i == 0 || i == 59 || i == 98 || i == 99 || i == 100 || i == 199 || i == 200 || i == 329) {
            SCOPED_TRACE(i);
            EXPECT_EQ(trace.TraceFill(), model.fill);
            EXPECT_EQ(trace.Points(), model.points);
        }
    }
    EXPECT_EQ(trace.TraceFill(), 100);
    EXPECT_EQ(trace.Y(99), SampleAt(329));
    EXPECT_EQ(trace.Y(0), SampleAt(230));
    EXPECT_EQ(changes, 1 + 330);
}

TEST(SignalTrace, ResetGridClearsAScrolledTraceAndFillsFromTheLeftAgain) {
    SignalTrace trace;
    trace.Rebuild(100);
    for (int i = 0; i < 150; ++i) trace.AddSample(SignalTrace::kHigh);
    int changes = 0;
    trace.OnChange = [&] { ++changes; };

    trace.ResetGrid();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(trace.TraceFill(), 0);
    EXPECT_EQ(trace.Points(), std::vector<int>(100, SignalTrace::kLow));

    trace.AddSample(SignalTrace::kHigh);
    std::vector<int> expected(100, SignalTrace::kLow);
    expected[0] = SignalTrace::kHigh;
    EXPECT_EQ(trace.Points(), expected);

    // A rebuild to another length starts over as well.
    trace.Rebuild(600);
    EXPECT_EQ(trace.MaxPoints(), 600);
    EXPECT_EQ(trace.TraceFill(), 0);
    EXPECT_EQ(trace.Y(0), SignalTrace::kLow);
}

// A label stays over its samples as the trace scrolls and goes with them.
TEST(SignalTrace, LabelsScrollWithTheirSamples) {
    SignalTrace t;
    t.Rebuild(10);
    for (int i = 0; i < 6; ++i) t.AddSample(SignalTrace::kHigh);
    t.AddLabel(2, 4, "3");
    EXPECT_EQ(t.VisibleLabels(), (std::vector<std::pair<double, std::string>>{{3.0, "3"}}));
    for (int i = 0; i < 6; ++i) t.AddSample(SignalTrace::kLow);  // 12 samples: scrolled by 2
    EXPECT_EQ(t.VisibleLabels(), (std::vector<std::pair<double, std::string>>{{1.0, "3"}}));
    for (int i = 0; i < 3; ++i) t.AddSample(SignalTrace::kLow);
    EXPECT_TRUE(t.VisibleLabels().empty());
    t.AddLabel(12, 13, "1");
    t.ResetGrid();
    EXPECT_TRUE(t.VisibleLabels().empty());
}

TEST(SignalTrace, WithoutPointsSamplesAreDropped) {
    SignalTrace trace;
    trace.AddSample(SignalTrace::kHigh);
    trace.Rebuild(-5);
    trace.AddSample(SignalTrace::kHigh);
    trace.ResetGrid();
    EXPECT_EQ(trace.MaxPoints(), 0);
    EXPECT_EQ(trace.TraceFill(), 0);
    EXPECT_TRUE(trace.Points().empty());
}

}  // namespace
