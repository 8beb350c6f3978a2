// The program's icon: a speedometer dial on a dark rounded square, its needle
// on a warning-orange sector, drawn once as vectors and written in the usual
// desktop sizes.
#include <array>
#include <cmath>
#include <string>

#include "Canvas.h"
#include "Painters.h"

namespace artwork {
namespace {

constexpr std::array<int, 6> kSizes = {16, 32, 48, 64, 128, 256};

void DrawIcon(cairo_t* cr, double size) {
    cairo_scale(cr, size / 256.0, size / 256.0);
    // Body
    RoundedRect(cr, 8, 8, 240, 240, 44);
    FillVertical(cr, Hex(0x2E3440), Hex(0x11151B), 8, 248);
    const Point c{128, 140};
    // Dial ring from 225 degrees to -45 degrees (clockwise over the top).
    const double start = kPi * 0.75, end = kPi * 2.25;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, c.x, c.y, 92, start, end);
    SetColour(cr, Hex(0xE5E9F0));
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    // The red zone at the top of the scale.
    cairo_arc(cr, c.x, c.y, 92, kPi * 1.95, end);
    SetColour(cr, Hex(0xD0483A));
    cairo_stroke(cr);
    // Ticks every 30 degrees.
    for (int i = 0; i <= 9; ++i) {
        const double a = start + (end - start) * i / 9.0;
        const Point dir{std::cos(a), std::sin(a)};
        Line(cr, c + dir * 66, c + dir * 78);
    }
    SetColour(cr, Hex(0xE5E9F0));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Needle at about two thirds of the scale.
    const double a = start + (end - start) * 0.68;
    const Point tip = c + Point{std::cos(a), std::sin(a)} * 84;
    const Point side = Normal(Point{std::cos(a), std::sin(a)}) * 7;
    const std::array<Point, 3> needle = {tip, c + side, c - side};
    Polygon(cr, needle);
    SetColour(cr, Hex(0xF28C28));
    cairo_fill(cr);
    Circle(cr, c, 16);
    SetColour(cr, Hex(0xF28C28));
    cairo_fill(cr);
    Circle(cr, c, 7);
    SetColour(cr, Hex(0x11151B));
    cairo_fill(cr);
    // A signal trace under the dial: the diagnostic half of the program.
    const std::array<Point, 10> trace = {Point{64, 214},  Point{96, 214},  Point{96, 196},  Point{120, 196},
                                         Point{120, 214}, Point{140, 214}, Point{140, 196}, Point{164, 196},
                                         Point{164, 214}, Point{192, 214}};
    cairo_move_to(cr, trace[0].x, trace[0].y);
    for (const Point& p : trace) cairo_line_to(cr, p.x, p.y);
    SetColour(cr, Hex(0x7FD858));
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

}  // namespace

void WriteIcon(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "icons";
    EnsureDirectory(dir);
    for (const int size : kSizes) {
        Canvas canvas(size, size);
        DrawIcon(canvas.Cr(), size);
        canvas.Save(dir / ("torvan-" + std::to_string(size) + ".png"));
    }
}

}  // namespace artwork
