#pragma once
#include <gtkmm.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A line chart of points at x = 0, 1, 2, ... on fixed axes: x from 0 to XMax
// with a grid line every XMax / 10, y from 0 to 14 with a grid line every 2.
// The background takes the grid colour, the grid is silver, the points are
// joined by a 1-pixel line in the line colour and each is marked by one lime
// pixel. A point whose y is kNoPoint is left out, and the line breaks there.
//
// The chart keeps no points of its own: it asks its source for the count and
// for each y when it draws, so whoever owns the points tells it what changed.
// It keeps its picture: background and grid drawn once per size, colour and
// x range, and the whole chart, of which a change redraws only what it
// touched (a sample added to a filling trace costs a few columns) and a
// repaint of the window copies what the window needs.
class LineChart : public Gtk::DrawingArea {
public:
    static constexpr double kYMax = 14;
    static constexpr double kYStep = 2;
    // Blank space around the plot, in pixels, so points on the axes stay visible.
    static constexpr int kMargin = 4;
    // The y of a point that is not drawn (the line breaks there).
    static constexpr double kNoPoint = std::numeric_limits<double>::quiet_NaN();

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

    // Schedules a repaint of the whole chart, and nothing else.
    void Redraw() { InvalidateAll(); }
    // Schedules a repaint of what points first..last touch, with the line
    // to them from their neighbours.
    void RedrawPoints(int first, int last);
    // Schedules a repaint of the plot, inside the margins: every point may
    // have moved (a trace that scrolls).
    void RedrawPlot();
    // Schedules a repaint of the strip the labels are written in.
    void RedrawLabels();

    // The pixel column and row, within the chart, that a point at (x, y) is drawn on.
    int PixelX(double x) const;
    int PixelY(double y) const;

private:
    bool on_expose_event(GdkEventExpose* event) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void on_style_changed(const Glib::RefPtr<Gtk::Style>& previous) override;
    // The area is to be drawn again in the kept picture and on the window.
    void Invalidate(const Gdk::Rectangle& area);
    void InvalidateAll();

    double PlotX(double x) const;
    double PlotY(double y) const;
    // Background and grid for the current size, colours and x range.
    const Cairo::RefPtr<Cairo::Surface>& Background(const Cairo::RefPtr<Cairo::Context>& cr);
    // Brings the kept picture up to date where it is stale.
    void Repaint();
    // The line through the points that can reach the columns left..right,
    // and those points' pixels.
    void DrawLine(const Cairo::RefPtr<Cairo::Context>& cr, double left, double right,
                  std::vector<Gdk::Point>& points) const;
    void DrawLabels(const Cairo::RefPtr<Cairo::Context>& cr);
    void DropBackground();

    std::function<int()> count_;
    std::function<double(int)> y_;
    std::function<std::vector<std::pair<double, std::string>>()> labels_;
    int width_ = 1, height_ = 1;  // the allocation, kept where drawing needs it
    double xMax_ = 600;
    double grid_[3] = {0, 128 / 255.0, 0};
    double line_[3] = {0, 1, 0};
    Cairo::RefPtr<Cairo::Surface> background_;
    // The chart as last drawn, and what of it is out of date. The points
    // are drawn on it with pointGc_, all in one request.
    Glib::RefPtr<Gdk::Pixmap> picture_;
    Cairo::RefPtr<Cairo::Context> pictureCr_;
    Glib::RefPtr<Gdk::GC> pointGc_;
    Gdk::Region stale_;
    std::map<std::string, Glib::RefPtr<Pango::Layout>> labelLayouts_;
};

}  // namespace platform
