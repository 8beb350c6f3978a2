#include "platform/widgets/LineChart.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// How far, in pixels, a point's line and joins can reach beyond its column:
// a repaint draws every point this close to what it repaints, so that the
// pixels it repaints come out as a whole repaint would draw them.
constexpr double kReach = 8;
// The strip above the plot the labels are written in.
constexpr int kLabelStrip = 24;
const char* const kLabelFont = "Sans Bold 11";
}  // namespace

LineChart::LineChart() { set_size_request(2 * kMargin + 2, 2 * kMargin + 2); }

void LineChart::SetSource(std::function<int()> count, std::function<double(int)> y) {
    count_ = std::move(count);
    y_ = std::move(y);
    queue_draw();
}

void LineChart::SetXMax(double xMax) {
    if (xMax != xMax_) DropBackground();
    xMax_ = xMax;
    queue_draw();
}

void LineChart::SetGridColor(unsigned char r, unsigned char g, unsigned char b) {
    grid_[0] = r / 255.0, grid_[1] = g / 255.0, grid_[2] = b / 255.0;
    DropBackground();
    queue_draw();
}

void LineChart::SetLineColor(unsigned char r, unsigned char g, unsigned char b) {
    line_[0] = r / 255.0, line_[1] = g / 255.0, line_[2] = b / 255.0;
    queue_draw();
}

void LineChart::DropBackground() { background_.clear(); }

void LineChart::on_size_allocate(Gtk::Allocation& allocation) {
    DropBackground();
    Gtk::DrawingArea::on_size_allocate(allocation);
}

void LineChart::on_style_changed(const Glib::RefPtr<Gtk::Style>& previous) {
    labelLayouts_.clear();
    Gtk::DrawingArea::on_style_changed(previous);
}

// The plot spans the allocation less the margins; x = 0 and x = XMax, y = 0 and
// y = 14 fall on its outermost pixel centres.
double LineChart::PlotX(double x) const {
    const double width = std::max(1, get_allocation().get_width() - 2 * kMargin - 1);
    return kMargin + 0.5 + (xMax_ > 0 ? x / xMax_ : 0) * width;
}

double LineChart::PlotY(double y) const {
    const double height = std::max(1, get_allocation().get_height() - 2 * kMargin - 1);
    return kMargin + 0.5 + (1 - y / kYMax) * height;
}

int LineChart::PixelX(double x) const { return static_cast<int>(std::floor(PlotX(x))); }
int LineChart::PixelY(double y) const { return static_cast<int>(std::floor(PlotY(y))); }

void LineChart::RedrawPoints(int first, int last) {
    if (!get_window()) return;
    const int left = static_cast<int>(std::floor(PlotX(std::max(0, first - 1)) - kReach));
    const int right = static_cast<int>(std::ceil(PlotX(last + 1) + kReach));
    queue_draw_area(left, 0, right - left + 1, get_allocation().get_height());
}

void LineChart::RedrawPlot() {
    if (!get_window()) return;
    const Gtk::Allocation a = get_allocation();
    queue_draw_area(kMargin, kMargin, a.get_width() - 2 * kMargin, a.get_height() - 2 * kMargin);
}

void LineChart::RedrawLabels() {
    if (!get_window()) return;
    queue_draw_area(0, PixelY(kYMax), get_allocation().get_width(), kLabelStrip + 2);
}

const Cairo::RefPtr<Cairo::Surface>& LineChart::Background(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (background_) return background_;
    const Gtk::Allocation a = get_allocation();
    background_ = Cairo::Surface::create(cr->get_target(), Cairo::CONTENT_COLOR, std::max(1, a.get_width()),
                                         std::max(1, a.get_height()));
    auto bg = Cairo::Context::create(background_);
    bg->set_source_rgb(grid_[0], grid_[1], grid_[2]);
    bg->paint();
    // Silver grid, on pixel centres so each line is one sharp pixel wide.
    bg->set_line_width(1);
    bg->set_source_rgb(192 / 255.0, 192 / 255.0, 192 / 255.0);
    const double left = PlotX(0), right = PlotX(xMax_), top = PlotY(kYMax), bottom = PlotY(0);
    if (xMax_ > 0) {
        const double step = xMax_ / 10;
        for (int i = 0; i <= 10; ++i) {
            const double x = std::floor(PlotX(i * step)) + 0.5;
            bg->move_to(x, top);
            bg->line_to(x, bottom);
        }
    }
    for (double y = 0; y <= kYMax; y += kYStep) {
        const double py = std::floor(PlotY(y)) + 0.5;
        bg->move_to(left, py);
        bg->line_to(right, py);
    }
    bg->stroke();
    return background_;
}

void LineChart::DrawPoints(const Cairo::RefPtr<Cairo::Context>& cr, double left, double right) const {
    const int n = count_ && y_ ? count_() : 0;
    if (n <= 0 || xMax_ <= 0) return;
    const double width = std::max(1, get_allocation().get_width() - 2 * kMargin - 1);
    const auto pointAt = [&](double px) { return (px - kMargin - 0.5) / width * xMax_; };
    const int first = std::clamp(static_cast<int>(std::floor(pointAt(left - kReach))) - 1, 0, n - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(pointAt(right + kReach))) + 1, 0, n - 1);

    // The line, a level run as one stroke (its inner points add nothing to it).
    cr->set_source_rgb(line_[0], line_[1], line_[2]);
    bool drawing = false, pending = false;
    double runX = 0, runY = 0, lastY = 0;
    for (int i = first; i <= last; ++i) {
        const double v = y_(i);
        if (std::isnan(v)) {
            if (pending) cr->line_to(runX, runY);
            drawing = pending = false;
            continue;
        }
        const double x = PixelX(i) + 0.5, y = PixelY(v) + 0.5;
        if (!drawing) {
            cr->move_to(x, y);
            drawing = true;
        } else if (y == lastY) {
            runX = x, runY = y, pending = true;
        } else {
            if (pending) cr->line_to(runX, runY);
            cr->line_to(x, y);
            pending = false;
        }
        lastY = y;
    }
    if (pending) cr->line_to(runX, runY);
    cr->stroke();
    // The points go over the line, one whole pixel each.
    cr->set_source_rgb(0, 1, 0);
    for (int i = first; i <= last; ++i)
        if (const double v = y_(i); !std::isnan(v)) cr->rectangle(PixelX(i), PixelY(v), 1, 1);
    cr->fill();
}

void LineChart::DrawLabels(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (!labels_) return;
    cr->set_source_rgb(1, 1, 1);
    for (const auto& [x, text] : labels_()) {
        auto& layout = labelLayouts_[text];
        if (!layout) {
            layout = create_pango_layout(text);
            layout->set_font_description(Pango::FontDescription(kLabelFont));
        }
        int w = 0, h = 0;
        layout->get_pixel_size(w, h);
        cr->move_to(PlotX(x) - w / 2.0, PlotY(kYMax) + 2);
        layout->show_in_cairo_context(cr);
    }
}

bool LineChart::on_expose_event(GdkEventExpose* event) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    gdk_cairo_region(cr->cobj(), event->region);
    cr->clip();
    cr->set_source(Background(cr), 0, 0);
    cr->paint();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cr->get_clip_extents(x1, y1, x2, y2);
    cr->set_line_width(1);
    DrawPoints(cr, x1, x2);
    if (y1 <= PlotY(kYMax) + kLabelStrip && y2 >= PlotY(kYMax)) DrawLabels(cr);
    return true;
}

}  // namespace platform
