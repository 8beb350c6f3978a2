#pragma once
#include "diagnostics/SignalTrace.h"
#include "platform/widgets/LineChart.h"

namespace diagnostics {

// Shows `trace` on `chart`: its points (a period without a reading left
// out) and digit labels, repainting after each change only what it touched.
// The trace must outlive the chart's use of it.
void ShowTrace(SignalTrace& trace, platform::LineChart& chart);

}  // namespace diagnostics
