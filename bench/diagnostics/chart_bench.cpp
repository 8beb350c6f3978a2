// What one trace sample costs the program to show: the engine window's chart
// (925 x 419 pixels, 600 points, a blink-like signal with digit labels) in a
// real window, each sample added and its repaint done and sent to the X
// server before the next, as the reader's ticks do it. Reports the program's
// CPU per sample while the trace fills and once it scrolls, and the same
// with the chart repainted whole for every sample (how it was drawn before
// it kept its picture, less its grid drawn anew each time), for comparison.
//
// usage: bench_chart [SAMPLES_PER_PHASE]    (under a display, e.g. xvfb-run)
#include <gtkmm.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "diagnostics/SignalTrace.h"
#include "diagnostics/TraceChart.h"
#include "platform/widgets/LineChart.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Settle() {
    Gdk::Display::get_default()->sync();
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
    gdk_window_process_all_updates();
    Gdk::Display::get_default()->sync();
}

struct Phase {
    double fillUs = 0, scrollUs = 0;
};

Phase Run(int samples, bool whole) {
    Gtk::Window window;
    Gtk::Fixed fixed;
    window.add(fixed);
    platform::LineChart chart;
    diagnostics::SignalTrace trace;
    diagnostics::ShowTrace(trace, chart);
    if (whole) trace.OnChange = [&chart] { chart.Redraw(); };
    trace.Rebuild(600);
    chart.SetXMax(600);
    chart.set_size_request(925, 419);
    fixed.put(chart, 8, 98);
    window.show_all();
    Settle();
    int n = 0;
    const auto add = [&] {
        // Pulses of 8 samples 8 apart in groups of three, a label per group.
        const int phase = n % 64;
        trace.AddSample(phase < 48 && phase % 16 < 8 ? diagnostics::SignalTrace::kLow : diagnostics::SignalTrace::kHigh);
        if (phase == 47) trace.AddLabel(n - 47, n - 8, "3");
        ++n;
        gdk_window_process_all_updates();
        Gdk::Display::get_default()->flush();
    };
    Phase p;
    double cpu = CpuSeconds();
    for (int i = 0; i < std::min(samples, 600); ++i) add();
    Settle();
    p.fillUs = (CpuSeconds() - cpu) * 1e6 / std::min(samples, 600);
    cpu = CpuSeconds();
    for (int i = 0; i < samples; ++i) add();
    Settle();
    p.scrollUs = (CpuSeconds() - cpu) * 1e6 / samples;
    return p;
}

}  // namespace

// The least and the median of `runs` figures: the VM this runs on adds noise
// upwards only, so the least is the best guess of the cost itself.
struct Spread {
    double least, median;
};
Spread Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 600;
    Gtk::Main kit(argc, argv);
    std::vector<double> keptFill, keptScroll, wholeFill, wholeScroll;
    for (int run = 0; run < 5; ++run) {
        const Phase kept = Run(samples, false), whole = Run(samples, true);
        keptFill.push_back(kept.fillUs), keptScroll.push_back(kept.scrollUs);
        wholeFill.push_back(whole.fillUs), wholeScroll.push_back(whole.scrollUs);
    }
    const auto show = [](const char* what, const Spread& fill, const Spread& scroll) {
        std::printf("  %-24s filling %.0f us (median %.0f), scrolling %.0f us (median %.0f)\n", what, fill.least,
                    fill.median, scroll.least, scroll.median);
    };
    std::printf("chart, 600 points on 925 x 419 pixels, program CPU per sample, least of 5 runs:\n");
    show("what changed repainted:", Of(keptFill), Of(keptScroll));
    show("whole chart repainted:", Of(wholeFill), Of(wholeScroll));
    std::printf("  (a tick every 50 ms: 100 us per sample is 0.2 %% of a core)\n");
    return 0;
}
