/*
 * Owns a Cairo image surface with its context and gives the painters helpers to build paths and
 * colour them. Path helpers such as RoundedRect, Circle and Polygon only add to the context's
 * current path; FillLinear and Stroke then paint that path and drop it unless told to preserve it.
 * Cairo keeps the first error in the context and ignores later drawing, so the helpers check
 * nothing and Save reports what went wrong. EnsureDirectory has to run before Save if the target
 * folder may not exist.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace artwork {

Point Lerp(Point a, Point b, double t) { return a + (b - a) * t; }

// A zero vector stays zero instead of being divided by its length; (3, 4) becomes (0.6, 0.8).
Point Unit(Point v) {
    const double len = std::hypot(v.x, v.y);
    return len > 0 ? v * (1.0 / len) : Point{0, 0};
}

// (1, 0) gives (0, 1), which points down on Cairo's default axes.
Point Normal(Point v) {
    const Point u = Unit(v);
    return {-u.y, u.x};
}

// Cairo hands back an object in an error state rather than null, hence the status checks. The
// destructor does not run when a constructor throws, so each failure releases what exists so far.
Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create image surface: " + why);
    }
    cr_ = cairo_create(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_status(cr_));
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create drawing context: " + why);
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Fills any path still pending along with the rectangle and obeys the current transform and clip,
// so call it before other drawing.
void Canvas::Fill(Rgb colour) const {
    cairo_rectangle(cr_, 0, 0, width_, height_);
    SetColour(cr_, colour);
    cairo_fill(cr_);
}

void Canvas::Save(const std::filesystem::path& file) const {
    if (const cairo_status_t st = cairo_status(cr_); st != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("drawing " + file.string() + " failed: " + cairo_status_to_string(st));
    }
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(surface_);
    if (const cairo_status_t st = cairo_surface_write_to_png(surface_, file.c_str()); st != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string() + ": " + cairo_status_to_string(st));
    }
}

void EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides, followed by a check that the path is a folder.
    if (ec || !std::filesystem::is_directory(dir)) {
        throw std::runtime_error("cannot create folder " + dir.string() + ": " +
                                 (ec ? ec.message() : std::string("not a folder")));
    }
}

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: 14 by 32 with radius 20 gets 7.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be joined to the previous current point by a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Line(cairo_t* cr, Point a, Point b) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
}

void Circle(cairo_t* cr, Point c, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void SmoothPath(cairo_t* cr, std::span<const Point> pts, bool closed) {
    const std::size_t n = pts.size();
    if (n < 2) return;
    auto at = [&](std::ptrdiff_t i) -> Point {
        const auto sn = static_cast<std::ptrdiff_t>(n);
        // Wraps in both directions: with four points, -1 becomes 3 and 4 becomes 0.
        if (closed) return pts[static_cast<std::size_t>(((i % sn) + sn) % sn)];
        if (i < 0) return pts.front();
        if (i >= sn) return pts.back();
        return pts[static_cast<std::size_t>(i)];
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // A Catmull-Rom tangent is half the distance between the neighbours, and a Bezier handle
        // is a third of the tangent, hence 1/6. For x = 0, 6, 12, 18 the handles lie at 8 and 10.
        const Point c1 = p1 + (p2 - p0) * (1.0 / 6.0);
        const Point c2 = p2 - (p3 - p1) * (1.0 / 6.0);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

void Polygon(cairo_t* cr, std::span<const Point> pts) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void FillLinear(cairo_t* cr, Point a, Rgb ca, Point b, Rgb cb, bool preserve) {
    cairo_pattern_t* pat = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    cairo_pattern_add_color_stop_rgb(pat, 0, ca.r, ca.g, ca.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, cb.r, cb.g, cb.b);
    cairo_set_source(cr, pat);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(pat);
}

void FillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, bool preserve) {
    FillLinear(cr, {0, y0}, top, {0, y1}, bottom, preserve);
}

void Stroke(cairo_t* cr, Rgb c, double width, bool preserve, double alpha) {
    SetColour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    if (preserve) {
        cairo_stroke_preserve(cr);
    } else {
        cairo_stroke(cr);
    }
}

void ShadedShape(cairo_t* cr, Rgb body, double y0, double y1, double outline) {
    // Keeps the path so that the outline can be stroked over the edge of the fill.
    FillVertical(cr, body.Lighter(0.35), body.Darker(0.3), y0, y1, true);
    Stroke(cr, body.Darker(0.55), outline);
}

}  // namespace artwork
