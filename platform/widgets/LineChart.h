#pragma once
#include <gtkmm.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A line chart of points at x = 0, 1, 2, ... on fixed axes: x from 0 to XMax
// with a grid line every XMax / 10, y from 0 to 14 with a grid line every 2.
// The background takes the grid colour, the grid is silver, the points are
// joined by a 1-pixel line in the line colour and each is marked by one lime
// pixel.
//
// The chart keeps no points of its own: it asks its source for the count and
// for each y when it draws, so whoever owns the points calls Redraw() after
// changing them. Redraw only invalidates the chart's own area.
class LineChart : public Gtk::DrawingArea {
public:
    static constexpr double kYMax = 14;
    static constexpr double kYStep = 2;
    // Blank space around the plot, in pixels, so points on the axes stay visible.
    static constexpr int kMargin = 4;

    LineChart();

    // Where the points come from. `count` gives their number, `y` the y of
    // point i for 0 <= i < count. Without a source the chart shows no points.
    void SetSource(std::function<int()> count, std::function<double(int)> y);
    // The x axis runs from 0 to `xMax`, with a grid line every `xMax` / 10.
    void SetXMax(double xMax);
    // Texts written above the plot, each centred on its x.
    void SetLabels(std::function<std::vector<std::pair<double, std::string>>()> labels) { labels_ = std::move(labels); }
    double XMax() const { return xMax_; }
    // Colours as 0..255 components.
    void SetGridColor(unsigned char r, unsigned char g, unsigned char b);
    void SetLineColor(unsigned char r, unsigned char g, unsigned char b);
    // Schedules a repaint of the chart, and nothing else.
    void Redraw() { queue_draw(); }

    // The pixel column and row, within the chart, that a point at (x, y) is drawn on.
    int PixelX(double x) const;
    int PixelY(double y) const;

private:
    bool on_expose_event(GdkEventExpose* event) override;
    double PlotX(double x) const;
    double PlotY(double y) const;

    std::function<int()> count_;
    std::function<double(int)> y_;
    std::function<std::vector<std::pair<double, std::string>>()> labels_;
    double xMax_ = 600;
    double grid_[3] = {0, 128 / 255.0, 0};
    double line_[3] = {0, 1, 0};
};

}  // namespace platform
