// Instruction pictures for the read-out procedure: ignition key off (red
// head), ignition key on (green head), and a turning arrow for "start the
// engine".
#include <array>
#include <cmath>

#include "Canvas.h"
#include "Painters.h"

namespace artwork {
namespace {

// The one side length for the surfaces, the white background and the layouts below, whose
// coordinates are plain numbers chosen for 120 units; changing it alone would not rescale the
// drawings.
constexpr int kSize = 120;
constexpr Rgb kKeyMetal = Hex(0xC4C9CF);
constexpr Rgb kOutline = Hex(0x3A3F46);

void White(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
}

// The key lies diagonally: head at the upper left, blade towards the lower right.
void KeyBlade(cairo_t* cr) {
    // Drawn along the x axis from 0 to 64 and turned later by PaintKey. The points at x 49 and 35,
    // where y goes from 8 back to 3, cut two notches 5 deep into the lower edge.
    const std::array<Point, 12> blade = {Point{0, -8}, Point{58, -8}, Point{64, -2}, Point{64, 4},
                                         Point{58, 8}, Point{52, 8},  Point{49, 3},  Point{44, 8},
                                         Point{38, 8}, Point{35, 3},  Point{30, 8},  Point{0, 8}};
    Polygon(cr, blade);
    FillVertical(cr, kKeyMetal.Lighter(0.5), kKeyMetal.Darker(0.3), -8, 8, true);
    Stroke(cr, kOutline, 1.6);
    Line(cr, {6, 0}, {56, 0});  // milled groove
    Stroke(cr, kKeyMetal.Darker(0.35), 1.6);
}

// Must run after KeyBlade: the collar spans x -8 to 4 and so hides the blade's square end at x 0,
// and the plastic head in turn overlaps the collar.
void KeyHead(cairo_t* cr, Rgb colour) {
    // Collar between blade and head.
    RoundedRect(cr, -8, -11, 12, 22, 3);
    FillVertical(cr, kKeyMetal.Lighter(0.4), kKeyMetal.Darker(0.35), -11, 11, true);
    Stroke(cr, kOutline, 1.6);
    // Plastic head with a hole for the key ring.
    const std::array<Point, 6> head = {Point{-6, -18}, Point{-30, -22}, Point{-44, -10},
                                       Point{-44, 10}, Point{-30, 22},  Point{-6, 18}};
    SmoothPath(cr, head, true);
    cairo_pattern_t* pat = cairo_pattern_create_radial(-22, -10, 2, -24, 0, 30);
    const Rgb hi = colour.Lighter(0.45), lo = colour.Darker(0.35);
    cairo_pattern_add_color_stop_rgb(pat, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.55, colour.r, colour.g, colour.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    Stroke(cr, colour.Darker(0.55), 1.8);
    // The hole is painted white to match the background rather than cut out, so it would show up
    // on any other backdrop.
    Circle(cr, {-33, 0}, 5);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    Stroke(cr, colour.Darker(0.55), 1.4);
    // Grip ribs.
    for (double x : {-14.0, -19.0}) Line(cr, {x, -12}, {x, 12});
    Stroke(cr, colour.Darker(0.25), 1.4);
}

void PaintKey(cairo_t* cr, Rgb headColour) {
    White(cr);
    cairo_save(cr);
    cairo_translate(cr, 54, 54);
    // A positive angle turns +x towards +y, which is down on a cairo surface, so the blade tip at
    // local (64, 0) lands near (103, 103).
    cairo_rotate(cr, kPi / 4);
    cairo_scale(cr, 1.08, 1.08);
    KeyBlade(cr);
    KeyHead(cr, headColour);
    cairo_restore(cr);
}

void PaintTurningArrow(cairo_t* cr) {
    White(cr);
    const Point c{60, 60};
    const double r = 36;
    // Starts about 29 degrees clockwise of twelve o'clock and sweeps 297 degrees, leaving a 63
    // degree gap for the arrow head.
    const double start = -kPi / 2 + 0.5, end = start + 1.65 * kPi;
    const Rgb colour = Hex(0x2E7D32);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, start, end);
    // The 14 wide dark stroke under the 10 wide light one leaves a 2 wide border on each side.
    Stroke(cr, colour.Darker(0.3), 14);
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, start, end);
    Stroke(cr, colour.Lighter(0.15), 10);
    // Arrow head at the end of the arc, pointing along the turning direction.
    const Point tip = c + Point{std::cos(end), std::sin(end)} * r;
    const Point along{-std::sin(end), std::cos(end)};
    const Point out{std::cos(end), std::sin(end)};
    // The base sits 2 behind the end of the arc, so the head, painted last, covers the round line
    // cap.
    const std::array<Point, 3> head = {tip + along * 20, tip + out * 16 - along * 2, tip - out * 16 - along * 2};
    Polygon(cr, head);
    SetColour(cr, colour.Lighter(0.15));
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, colour.Darker(0.3), 2);
}

}  // namespace

void WriteHints(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "hint";
    EnsureDirectory(dir);
    {
        Canvas canvas(kSize, kSize);
        PaintKey(canvas.Cr(), Hex(0xD32F2F));
        canvas.Save(dir / "hint_0.png");
    }
    {
        Canvas canvas(kSize, kSize);
        PaintKey(canvas.Cr(), Hex(0x2E9E3E));
        canvas.Save(dir / "hint_1.png");
    }
    {
        Canvas canvas(kSize, kSize);
        PaintTurningArrow(canvas.Cr());
        canvas.Save(dir / "hint_2.png");
    }
}

}  // namespace artwork
