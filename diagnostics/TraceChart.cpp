/*
 * Connects a trace to a chart by callbacks, without copying points. The chart pulls points and
 * labels from the trace, and the trace's change handler picks the smallest repaint that covers the
 * change.
 */
#include "diagnostics/TraceChart.h"

namespace diagnostics {

void ShowTrace(SignalTrace& trace, platform::LineChart& chart) {
    // Takes the trace's single OnChange slot and holds both objects by reference, so the chart
    // must also outlive the trace's changes.
    trace.OnChange = [&trace, &chart] {
        const SignalTrace::Change& c = trace.LastChange();
        switch (c.kind) {
            case SignalTrace::Change::Kind::Points: chart.RedrawPoints(c.first, c.last); break;
            case SignalTrace::Change::Kind::Scroll: chart.RedrawPlot(); break;
            case SignalTrace::Change::Kind::Labels: chart.RedrawLabels(); break;
            case SignalTrace::Change::Kind::All: chart.Redraw(); break;
        }
    };
    chart.SetSource([&trace] { return trace.MaxPoints(); },
                    [&trace](int i) {
                        const int y = trace.Y(i);
                        return y == SignalTrace::kGap ? platform::LineChart::kNoPoint : double(y);
                    });
    chart.SetLabels([&trace] { return trace.VisibleLabels(); });
}

}  // namespace diagnostics
