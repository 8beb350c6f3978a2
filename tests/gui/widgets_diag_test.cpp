// The diagnostic windows' drawn widgets on a real X display: what the trace
// chart paints where, the progress bar's fill, and the switch's change events
// and groove colours.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <ostream>
#include <random>

#include "diagnostics/SignalTrace.h"
#include "diagnostics/TraceChart.h"
#include "platform/widgets/LineChart.h"
#include "platform/widgets/ProgressBar.h"
#include "platform/widgets/Switch.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
const Rgb kLime{0, 255, 0}, kSilver{192, 192, 192}, kWhite{255, 255, 255};
constexpr int kLow = diagnostics::SignalTrace::kLow, kHigh = diagnostics::SignalTrace::kHigh;

// Lets the display catch up: maps, exposes and repaints all pending drawing.
void Settle() {
    for (int round = 0; round < 5; ++round) {
        Gdk::Display::get_default()->sync();
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        gdk_window_process_all_updates();
    }
}

Rgb PixelAt(Gtk::Widget& widget, int x, int y) {
    auto pixbuf = Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(widget.get_window()), x, y, 1, 1);
    const guint8* p = pixbuf->get_pixels();
    return {p[0], p[1], p[2]};
}

// A counter of the repaints a widget gets.
class ExposeCounter : public Gtk::DrawingArea {
public:
    int exposes = 0;

private:
    bool on_expose_event(GdkEventExpose*) override {
        ++exposes;
        return true;
    }
};

// A window holding widgets at fixed places, as the diagnostic windows do.
struct TestWindow : Gtk::Window {
    Gtk::Fixed fixed;
    TestWindow() {
        add(fixed);
        set_default_size(400, 300);
    }
    void Put(Gtk::Widget& w, int x, int y, int width, int height) {
        w.set_size_request(width, height);
        fixed.put(w, x, y);
    }
};

// A chart of 100 points on 200 x 140 plot pixels: point i on column 4 + 2i,
// y on row 4 + (14 - y) * 10. Fed by the trace the windows use.
class LineChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.Rebuild(100);
        diagnostics::ShowTrace(trace, chart);
        chart.SetXMax(100);
        chart.SetGridColor(0, 0, 128);  // navy
        chart.SetLineColor(255, 0, 0);  // red
        const int margins = 2 * platform::LineChart::kMargin + 1;
        window.Put(chart, 0, 0, margins + 200, margins + 140);
        window.Put(neighbour, 220, 0, 50, 50);
        window.show_all();
        Settle();
    }
    int Column(int point) const { return chart.PixelX(point); }
    int Row(double y) const { return chart.PixelY(y); }

    TestWindow window;
    platform::LineChart chart;
    ExposeCounter neighbour;
    diagnostics::SignalTrace trace;
};

TEST_F(LineChartTest, PaintsBackgroundGridLineAndLimePointsWhereTheAxesPutThem) {
    ASSERT_EQ(Column(37), 4 + 2 * 37);
    ASSERT_EQ(Row(12), 24);
    ASSERT_EQ(Row(2), 124);
    for (int i = 0; i < 40; ++i) trace.AddSample(i == 37 ? kHigh : kLow);
    Settle();

    EXPECT_EQ(PixelAt(chart, Column(5), Row(7)), (Rgb{0, 0, 128})) << "background";
    EXPECT_EQ(PixelAt(chart, Column(10), Row(7)), kSilver) << "x grid line at MaxPoints / 10";
    EXPECT_EQ(PixelAt(chart, Column(5), Row(8)), kSilver) << "y grid line at 8";
    EXPECT_EQ(PixelAt(chart, Column(37), Row(12)), kLime) << "the high point";
    EXPECT_NE(PixelAt(chart, Column(37), Row(2)), kLime) << "no point below it";
    EXPECT_EQ(PixelAt(chart, Column(20), Row(2)), kLime) << "a low point";
    EXPECT_EQ(PixelAt(chart, Column(20) + 1, Row(2)), (Rgb{255, 0, 0})) << "the line between two points";
    EXPECT_EQ(PixelAt(chart, Column(99), Row(2)), kLime) << "points not yet sampled sit at 2";
}

TEST_F(LineChartTest, ASampleOnAFullTraceScrollsThePicture) {
    for (int i = 0; i < 100; ++i) trace.AddSample(i == 99 ? kHigh : kLow);
    Settle();
    ASSERT_EQ(PixelAt(chart, Column(99), Row(12)), kLime);

    const int neighbourExposes = neighbour.exposes;
    trace.AddSample(kLow);
    Settle();
    EXPECT_EQ(PixelAt(chart, Column(98), Row(12)), kLime);
    EXPECT_NE(PixelAt(chart, Column(99), Row(12)), kLime);
    EXPECT_EQ(PixelAt(chart, Column(99), Row(2)), kLime);
    EXPECT_GT(neighbourExposes, 0) << "the neighbour was never drawn, so the next check proves nothing";
    EXPECT_EQ(neighbour.exposes, neighbourExposes) << "a sample repaints the chart alone";

    trace.ResetGrid();
    Settle();
    EXPECT_NE(PixelAt(chart, Column(98), Row(12)), kLime);
    EXPECT_EQ(PixelAt(chart, Column(98), Row(2)), kLime);
}

TEST_F(LineChartTest, APeriodWithoutAReadingIsLeftOut) {
    for (int i = 0; i < 40; ++i) trace.AddSample(i == 23 ? diagnostics::SignalTrace::kGap : kLow);
    Settle();
    // Row 2 is a grid line: where nothing is drawn on it, it shows silver.
    EXPECT_EQ(PixelAt(chart, Column(21) + 1, Row(2)), (Rgb{255, 0, 0})) << "the line";
    EXPECT_EQ(PixelAt(chart, Column(22), Row(2)), kLime);
    EXPECT_EQ(PixelAt(chart, Column(22) + 1, Row(2)), kSilver) << "the line breaks";
    EXPECT_EQ(PixelAt(chart, Column(23), Row(2)), kSilver) << "no point";
    EXPECT_EQ(PixelAt(chart, Column(23) + 1, Row(2)), kSilver) << "the line breaks";
    EXPECT_EQ(PixelAt(chart, Column(24), Row(2)), kLime);
}

// What the chart shows, pixel by pixel.
std::vector<guint8> Picture(Gtk::Widget& widget) {
    const Gtk::Allocation a = widget.get_allocation();
    auto pixbuf = Gdk::Pixbuf::create(Glib::RefPtr<Gdk::Drawable>(widget.get_window()), 0, 0, a.get_width(),
                                      a.get_height());
    std::vector<guint8> pixels;
    for (int y = 0; y < pixbuf->get_height(); ++y) {
        const guint8* row = pixbuf->get_pixels() + y * pixbuf->get_rowstride();
        pixels.insert(pixels.end(), row, row + pixbuf->get_width() * pixbuf->get_n_channels());
    }
    return pixels;
}

// Repainting only what each sample touched (a few columns while the trace
// fills, the plot once it scrolls) leaves the chart as a whole repaint draws
// it, pixel for pixel: the engine window's chart with 100, 600 and 900
// points, after the first sample, a full trace and the first scroll, the
// samples with periods without a reading and digit labels among them.
TEST(LineChartRepaint, OnlyWhatChangedDrawsWhatAWholeRepaintDraws) {
    for (const int points : {100, 600, 900}) {
        SCOPED_TRACE(points);
        TestWindow window;
        platform::LineChart chart;
        diagnostics::SignalTrace trace;
        diagnostics::ShowTrace(trace, chart);
        trace.Rebuild(points);
        chart.SetXMax(points);
        chart.SetGridColor(0, 128, 0);
        chart.SetLineColor(0, 255, 0);
        window.Put(chart, 0, 0, 925, 419);
        window.show_all();
        Settle();
        std::mt19937 rng(static_cast<unsigned>(points));
        int added = 0, level = kLow, left = 0;
        for (const int upTo : {1, points, points + 1}) {
            for (; added < upTo; ++added) {
                if (left == 0) {
                    level = level == kLow ? kHigh : kLow;
                    left = std::uniform_int_distribution<int>(2, 14)(rng);
                }
                --left;
                const bool gap = std::uniform_int_distribution<int>(0, 30)(rng) == 0;
                trace.AddSample(gap ? diagnostics::SignalTrace::kGap : level);
                if (added % 37 == 36) trace.AddLabel(added - 10, added, std::to_string(added % 9 + 1));
                gdk_window_process_all_updates();  // each sample's repaint on its own, as the ticks come
            }
            Settle();
            const auto incremental = Picture(chart);
            chart.Redraw();
            Settle();
            const auto whole = Picture(chart);
            ASSERT_EQ(incremental.size(), whole.size());
            std::size_t differ = 0, first = 0;
            for (std::size_t i = 0; i < whole.size(); ++i)
                if (incremental[i] != whole[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << "after " << upTo << " samples, first at pixel " << first / 3 % 925 << ", "
                                  << first / 3 / 925;
        }
    }
}

TEST(ProgressBar, FillsInProportionToAFractionalMaximum) {
    TestWindow window;
    platform::ProgressBar bar;
    window.Put(bar, 0, 0, 204, 33);
    bar.SetMax(20.0);  // a 2000 ms hold counted in 100 ms steps
    bar.SetPosition(5);
    window.show_all();
    Settle();
    EXPECT_DOUBLE_EQ(bar.Fraction(), 0.25);
    EXPECT_NE(PixelAt(bar, 40, 16), kWhite) << "inside the first quarter";
    EXPECT_EQ(PixelAt(bar, 60, 16), kWhite) << "past it";

    bar.SetPosition(25);
    Settle();
    EXPECT_DOUBLE_EQ(bar.Fraction(), 1.0);
    EXPECT_NE(PixelAt(bar, 200, 16), kWhite);
    bar.SetMax(0);
    EXPECT_DOUBLE_EQ(bar.Fraction(), 0.0);
}

class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        sw.SetCaption("Read TPS");
        sw.OnChange = [this] { seen.push_back(sw.Checked()); };
        window.Put(sw, 10, 10, 69, 55);
        window.show_all();
        Settle();
    }
    // A left click, pressed and released at (x, y) within the switch.
    void ClickAt(double x, double y) {
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEventButton event{};
            event.type = type;
            event.window = sw.get_window()->gobj();
            event.button = 1;
            event.x = x;
            event.y = y;
            sw.event(reinterpret_cast<GdkEvent*>(&event));
        }
    }
    Rgb GrooveAt(double share) {
        const Gdk::Rectangle g = sw.GrooveArea();
        return PixelAt(sw, g.get_x() + int(g.get_width() * share), g.get_y() + g.get_height() / 2);
    }

    TestWindow window;
    platform::Switch sw;
    std::vector<bool> seen;  // Checked() at each change event
};

TEST_F(SwitchTest, UserClicksAndProgramChangesBothRaiseTheChangeEventOncePerChange) {
    ClickAt(30, 40);
    EXPECT_EQ(seen, std::vector<bool>{true});
    sw.SetChecked(true);  // no change, no event
    sw.SetChecked(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // A press that is released off the switch is no click.
    GdkEventButton press{};
    press.type = GDK_BUTTON_PRESS;
    press.window = sw.get_window()->gobj();
    press.button = 1;
    press.x = 30, press.y = 40;
    sw.event(reinterpret_cast<GdkEvent*>(&press));
    GdkEventButton release = press;
    release.type = GDK_BUTTON_RELEASE;
    release.x = 200;
    sw.event(reinterpret_cast<GdkEvent*>(&release));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    GdkEventKey space{};
    space.type = GDK_KEY_PRESS;
    space.window = sw.get_window()->gobj();
    space.keyval = GDK_space;
    sw.event(reinterpret_cast<GdkEvent*>(&space));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(sw.Checked());
}

TEST_F(SwitchTest, GrooveIsGreenWhenOnAndMaroonWhenOff) {
    EXPECT_GT(sw.GrooveArea().get_y(), 0) << "the caption sits above the groove";
    EXPECT_EQ(GrooveAt(0.75), (Rgb{128, 0, 0})) << "off: maroon beside the knob on the left";
    sw.SetChecked(true);
    Settle();
    EXPECT_EQ(GrooveAt(0.2), (Rgb{0, 128, 0})) << "on: green beside the knob on the right";
    EXPECT_NE(GrooveAt(0.75), (Rgb{0, 128, 0})) << "the knob covers the right half";
    // A switch that cannot act is grey, and a click on it does nothing.
    sw.set_sensitive(false);
    Settle();
    EXPECT_EQ(GrooveAt(0.2), (Rgb{179, 179, 179}));
}

}  // namespace
