#include "platform/widgets/LineChart.h"

#include <algorithm>
#include <cmath>

namespace platform {

LineChart::LineChart() { set_size_request(2 * kMargin + 2, 2 * kMargin + 2); }

void LineChart::SetSource(std::function<int()> count, std::function<double(int)> y) {
    count_ = std::move(count);
    y_ = std::move(y);
    queue_draw();
}

void LineChart::SetXMax(double xMax) {
    xMax_ = xMax;
    queue_draw();
}

void LineChart::SetGridColor(unsigned char r, unsigned char g, unsigned char b) {
    grid_[0] = r / 255.0, grid_[1] = g / 255.0, grid_[2] = b / 255.0;
    queue_draw();
}

void LineChart::SetLineColor(unsigned char r, unsigned char g, unsigned char b) {
    line_[0] = r / 255.0, line_[1] = g / 255.0, line_[2] = b / 255.0;
    queue_draw();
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

bool LineChart::on_expose_event(GdkEventExpose* event) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    cr->rectangle(event->area.x, event->area.y, event->area.width, event->area.height);
    cr->clip();
    cr->set_source_rgb(grid_[0], grid_[1], grid_[2]);
    cr->paint();

    // Silver grid, on pixel centres so each line is one sharp pixel wide.
    cr->set_line_width(1);
    cr->set_source_rgb(192 / 255.0, 192 / 255.0, 192 / 255.0);
    const double left = PlotX(0), right = PlotX(xMax_), top = PlotY(kYMax), bottom = PlotY(0);
    if (xMax_ > 0) {
        const double step = xMax_ / 10;
        for (int i = 0; i <= 10; ++i) {
            const double x = std::floor(PlotX(i * step)) + 0.5;
            cr->move_to(x, top);
            cr->line_to(x, bottom);
        }
    }
    for (double y = 0; y <= kYMax; y += kYStep) {
        const double py = std::floor(PlotY(y)) + 0.5;
        cr->move_to(left, py);
        cr->line_to(right, py);
    }
    cr->stroke();

    const int n = count_ && y_ ? count_() : 0;
    if (n > 0) {
        cr->set_source_rgb(line_[0], line_[1], line_[2]);
        for (int i = 0; i < n; ++i) {
            const double x = PixelX(i) + 0.5, y = PixelY(y_(i)) + 0.5;
            if (i == 0)
                cr->move_to(x, y);
            else
                cr->line_to(x, y);
        }
        cr->stroke();
        // The points go over the line, one whole pixel each.
        cr->set_source_rgb(0, 1, 0);
        for (int i = 0; i < n; ++i) cr->rectangle(PixelX(i), PixelY(y_(i)), 1, 1);
        cr->fill();
    }
    if (labels_) {
        cr->set_source_rgb(1, 1, 1);
        for (const auto& [x, text] : labels_()) {
            auto layout = create_pango_layout(text);
            Pango::FontDescription font("Sans Bold 11");
            layout->set_font_description(font);
            int w = 0, h = 0;
            layout->get_pixel_size(w, h);
            cr->move_to(PlotX(x) - w / 2.0, PlotY(kYMax) + 2);
            layout->show_in_cairo_context(cr);
        }
    }
    return true;
}

}  // namespace platform
