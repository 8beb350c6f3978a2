// images/tacho/dial.png: the speedometer workshop's dial face, 250 × 250 on black. White marks every 10
// km/h from 10 to 240 sit exactly at the needle angles the window draws, numbered 20 to 240 clockwise from
// the lower left over the top; two white counter windows (total above, trip below) and a bracket from the
// trip window down towards the Set and Reset buttons under the dial.
#include <cmath>
#include <string>

#include "Canvas.h"
#include "Painters.h"
#include "Text.h"
#include "speedometer/Needle.h"

namespace artwork {
namespace {

constexpr int kSize = 250;
constexpr Point kHub{kSize / 2, kSize / 2};
constexpr Rgb kWhite = Hex(0xFFFFFF);

// A point at `radius` from the hub in the needle's direction for `degrees` (0 straight down, clockwise).
Point AtAngle(double degrees, double radius) {
    const double a = degrees * kPi / 180;
    return {kHub.x - radius * std::sin(a), kHub.y + radius * std::cos(a)};
}

void Scale(cairo_t* cr) {
    // A thin ring just outside the marks, from the first to the last.
    cairo_new_path(cr);
    const double first = speedometer::NeedleAngle(10) * kPi / 180, last = speedometer::NeedleAngle(240) * kPi / 180;
    // Cairo's angles start at +x and grow clockwise on the screen, as the needle's do from straight down.
    cairo_arc(cr, kHub.x, kHub.y, 119, kPi / 2 + first, kPi / 2 + last);
    Stroke(cr, kWhite.Darker(0.45), 1.0);

    for (int v = 10; v <= speedometer::kSpeedMax; v += 10) {
        const bool numbered = v % 20 == 0;
        const double angle = speedometer::NeedleAngle(v);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        Line(cr, AtAngle(angle, numbered ? 101 : 107), AtAngle(angle, 117));
        Stroke(cr, kWhite, numbered ? 3.0 : 1.6);
        if (numbered) {
            const Point at = AtAngle(angle, 86);
            const TextStyle style{.pixelSize = 12, .bold = true, .colour = kWhite, .align = Align::Centre};
            DrawText(cr, std::to_string(v), {at.x, at.y - style.pixelSize * 0.62}, style);
        }
    }
}

// The total counter's window above the hub and the trip counter's below it, each the size of the counter
// text the window lays over it (panel positions less the dial's offset of (18, 20)), with the bracket that
// leads from the trip window to the centres of the Set and Reset buttons.
void Counters(cairo_t* cr) {
    SetColour(cr, kWhite);
    cairo_rectangle(cr, 67, 84, 116, 17);
    cairo_fill(cr);
    cairo_rectangle(cr, 83, 157, 85, 17);
    cairo_fill(cr);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    Line(cr, {125.5, 175}, {125.5, 181});
    Line(cr, {86, 181}, {167, 181});
    Line(cr, {86, 181}, {86, 189});
    Line(cr, {167, 181}, {167, 189});
    Stroke(cr, kWhite, 1.5);
}

}  // namespace

void WriteDial(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "tacho";
    EnsureDirectory(dir);
    Canvas canvas(kSize, kSize);
    canvas.Fill(Hex(0x000000));
    cairo_t* cr = canvas.Cr();
    Scale(cr);
    Counters(cr);
    canvas.Save(dir / "dial.png");
}

}  // namespace artwork
