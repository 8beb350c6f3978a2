/*
 * Plots a line with points and labels over a grid into a kept pixmap, and copies the exposed part
 * of that to the window. Changes add their area to stale_ through Invalidate; Repaint, called on
 * expose, redraws just that region and then empties it. Ground and grid have a cached surface of
 * their own, dropped when the size, XMax or grid colour changes. The values are not stored but
 * asked from the callbacks while painting, so whoever changes them must call a Redraw method to
 * make it show.
 */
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

LineChart::LineChart() {
    set_size_request(2 * kMargin + 2, 2 * kMargin + 2);
    // The kept picture is the double buffer: a repaint only copies from it.
    set_double_buffered(false);
}

// stale_ records what the kept picture lacks, and the queued draw brings the expose that repairs
// and copies it. An expose without a stale area costs only the copy.
void LineChart::Invalidate(const Gdk::Rectangle& area) {
    stale_.union_with_rect(area);
    queue_draw_area(area.get_x(), area.get_y(), area.get_width(), area.get_height());
}

void LineChart::InvalidateAll() { Invalidate(Gdk::Rectangle(0, 0, width_, height_)); }

void LineChart::SetSource(std::function<int()> count, std::function<double(int)> y) {
    count_ = std::move(count);
    y_ = std::move(y);
    InvalidateAll();
}

void LineChart::SetXMax(double xMax) {
    if (xMax != xMax_) DropBackground();
    xMax_ = xMax;
    InvalidateAll();
}

// This colour fills the ground behind the grid; the grid lines themselves are silver.
void LineChart::SetGridColor(unsigned char r, unsigned char g, unsigned char b) {
    grid_[0] = r / 255.0, grid_[1] = g / 255.0, grid_[2] = b / 255.0;
    DropBackground();
    InvalidateAll();
}

void LineChart::SetLineColor(unsigned char r, unsigned char g, unsigned char b) {
    line_[0] = r / 255.0, line_[1] = g / 255.0, line_[2] = b / 255.0;
    InvalidateAll();
}

void LineChart::DropBackground() { background_.clear(); }

// Pixmap, context and background all have the old size, so they go together, and Repaint makes new
// ones. Width and height are kept at 1 or more because a pixmap cannot be empty.
void LineChart::on_size_allocate(Gtk::Allocation& allocation) {
    DropBackground();
    picture_.reset();
    pictureCr_.clear();
    width_ = std::max(1, allocation.get_width());
    height_ = std::max(1, allocation.get_height());
    Gtk::DrawingArea::on_size_allocate(allocation);
}

void LineChart::on_style_changed(const Glib::RefPtr<Gtk::Style>& previous) {
    // The layouts were made from the widget's Pango context, which a new style can change.
    labelLayouts_.clear();
    Gtk::DrawingArea::on_style_changed(previous);
    if (get_realized()) InvalidateAll();
}

// The plot spans the allocation less the margins; x = 0 and x = XMax, y = 0 and
// y = 14 fall on its outermost pixel centres.
double LineChart::PlotX(double x) const {
    // Less one, because the outermost pixel centres are one pixel closer than the plot is wide:
    // 101 pixels and XMax 100 put x = 50 at kMargin + 50.5.
    const double width = std::max(1, width_ - 2 * kMargin - 1);
    return kMargin + 0.5 + (xMax_ > 0 ? x / xMax_ : 0) * width;
}

double LineChart::PlotY(double y) const {
    const double height = std::max(1, height_ - 2 * kMargin - 1);
    // Values grow upwards and pixels downwards, hence 1 - y / kYMax.
    return kMargin + 0.5 + (1 - y / kYMax) * height;
}

int LineChart::PixelX(double x) const { return static_cast<int>(std::floor(PlotX(x))); }
int LineChart::PixelY(double y) const { return static_cast<int>(std::floor(PlotY(y))); }

void LineChart::RedrawPoints(int first, int last) {
    // Nothing is lost by returning here, since Repaint marks the whole picture stale when it first
    // creates it.
    if (!is_realized()) return;
    // Reaches to the neighbours on both sides, as the lines joining them to the changed points
    // move too. The full height is taken because the old line may have run at any level.
    const int left = static_cast<int>(std::floor(PlotX(std::max(0, first - 1)) - kReach));
    const int right = static_cast<int>(std::ceil(PlotX(last + 1) + kReach));
    Invalidate(Gdk::Rectangle(left, 0, right - left + 1, height_));
}

void LineChart::RedrawPlot() {
    if (!is_realized()) return;
    Invalidate(Gdk::Rectangle(kMargin, kMargin, width_ - 2 * kMargin, height_ - 2 * kMargin));
}

void LineChart::RedrawLabels() {
    if (!is_realized()) return;
    // The whole width, because an old label may have stood anywhere along it; the extra 2 matches
    // the offset DrawLabels writes at.
    Invalidate(Gdk::Rectangle(0, PixelY(kYMax), width_, kLabelStrip + 2));
}

// Built on first use with the size and colours of that moment, and returned unchanged until
// DropBackground clears it.
const Cairo::RefPtr<Cairo::Surface>& LineChart::Background(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (background_) return background_;
    background_ = Cairo::Surface::create(cr->get_target(), Cairo::CONTENT_COLOR, width_, height_);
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

// Strokes the part of the line between two pixel columns and adds each point's pixel to `points`,
// which Repaint draws on top. Point i stands at x = i.
void LineChart::DrawLine(const Cairo::RefPtr<Cairo::Context>& cr, double left, double right,
                         std::vector<Gdk::Point>& points) const {
    const int n = count_ && y_ ? count_() : 0;
    if (n <= 0 || xMax_ <= 0) return;
    // PixelX and PixelY, inline.
    const double width = std::max(1, width_ - 2 * kMargin - 1);
    const double height = std::max(1, height_ - 2 * kMargin - 1);
    const auto column = [&](int i) { return std::floor(kMargin + 0.5 + i / xMax_ * width); };
    const auto row = [&](double y) { return std::floor(kMargin + 0.5 + (1 - y / kYMax) * height); };
    const auto pointAt = [&](double px) { return (px - kMargin - 0.5) / width * xMax_; };
    // One point beyond the reach on each side, so that a segment crossing the edge starts outside
    // it: 41.7 gives 40 here and 43 for `last`. The clamp keeps both within the existing points.
    const int first = std::clamp(static_cast<int>(std::floor(pointAt(left - kReach))) - 1, 0, n - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(pointAt(right + kReach))) + 1, 0, n - 1);

    // A level run is one stroke (its inner points add nothing to the line).
    cr->set_source_rgb(line_[0], line_[1], line_[2]);
    // `drawing` says that a line has been started, `pending` that the end of a level run is still
    // to be added. Rows 5, 5, 5, 8 give a move to the first point, one line to the third and one
    // to the fourth.
    bool drawing = false, pending = false;
    double runX = 0, runY = 0, lastY = 0;
    for (int i = first; i <= last; ++i) {
        const double v = y_(i);
        // NaN is a gap: the run so far is finished, and the next number starts a new line.
        if (std::isnan(v)) {
            if (pending) cr->line_to(runX, runY);
            drawing = pending = false;
            continue;
        }
        const double px = column(i), py = row(v);
        points.emplace_back(static_cast<int>(px), static_cast<int>(py));
        const double x = px + 0.5, y = py + 0.5;
        if (!drawing) {
            cr->move_to(x, y);
            drawing = true;
        } else if (y == lastY) {
            // Rows are floored to whole pixels, so exact comparison finds points on the same row.
            runX = x, runY = y, pending = true;
        } else {
            // Without the end of the run, the line would slope from its start straight to the new
            // point.
            if (pending) cr->line_to(runX, runY);
            cr->line_to(x, y);
            pending = false;
        }
        lastY = y;
    }
    if (pending) cr->line_to(runX, runY);
    cr->stroke();
}

void LineChart::DrawLabels(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (!labels_) return;
    cr->set_source_rgb(1, 1, 1);
    for (const auto& [x, text] : labels_()) {
        // One layout for each different text, made when it is first needed and kept until the
        // style changes.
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

void LineChart::Repaint() {
    // The pixmap takes its depth from the window, so the widget must be realized. Its first
    // contents are undefined, which is why everything is marked stale.
    if (!picture_) {
        picture_ = Gdk::Pixmap::create(get_window(), width_, height_, -1);
        pictureCr_ = picture_->create_cairo_context();
        pointGc_ = Gdk::GC::create(picture_);
        Gdk::Color lime;
        lime.set_rgb(0, 65535, 0);
        get_colormap()->alloc_color(lime);
        pointGc_->set_foreground(lime);
        stale_ = Gdk::Region(Gdk::Rectangle(0, 0, width_, height_));
    }
    if (stale_.empty()) return;
    const auto& pc = pictureCr_;
    std::vector<Gdk::Point> points;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    pc->save();
    // Pixels outside the stale region keep what earlier repaints left there.
    gdk_cairo_region(pc->cobj(), stale_.gobj());
    pc->clip();
    pc->set_source(Background(pc), 0, 0);
    pc->paint();
    // Only the bounding box of the region; DrawLine picks its points by it, and the clip cuts off
    // the excess.
    pc->get_clip_extents(x1, y1, x2, y2);
    pc->set_line_width(1);
    DrawLine(pc, x1, x2, points);
    pc->restore();
    // The points go over the line, one whole pixel each, drawn past cairo.
    pc->get_target()->flush();
    // The cairo clip does not apply to GDK drawing, so the region is set here as well.
    pointGc_->set_clip_region(stale_);
    if (!points.empty()) picture_->draw_points(pointGc_, points);
    pc->get_target()->mark_dirty();
    // Labels come last, above line and points, and are skipped when the stale box does not touch
    // their strip.
    if (labels_ && y1 <= PlotY(kYMax) + kLabelStrip && y2 >= PlotY(kYMax)) {
        pc->save();
        gdk_cairo_region(pc->cobj(), stale_.gobj());
        pc->clip();
        DrawLabels(pc);
        pc->restore();
    }
    pc->get_target()->flush();
    stale_ = Gdk::Region();
}

bool LineChart::on_expose_event(GdkEventExpose* event) {
    if (!is_realized()) return true;
    Repaint();
    // Picture and widget share one origin, so source and target positions are the same.
    get_window()->draw_drawable(get_style()->get_black_gc(), picture_, event->area.x, event->area.y, event->area.x,
                                event->area.y, event->area.width, event->area.height);
    return true;
}

}  // namespace platform
