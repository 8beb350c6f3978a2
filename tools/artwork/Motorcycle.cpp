/*
 * Draws a motorcycle from the side, facing right, either shaded in front of a studio background or
 * as a flat grey silhouette. The bike lives in its own coordinates: the origin is on the ground
 * below the rear axle, x runs forward, and heights are negative because y points down. PaintBike
 * has Layout turn the description into a few key points and hands these to the part painters,
 * which hang their shapes on them. Parts are painted from back to front, so the call order decides
 * what covers what. The painters share the cairo context, whose path, line and fill settings carry
 * over from one call to the next.
 */
#include "Motorcycle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace artwork {
namespace {

// An upper limit: PaintMotorcycle and PaintPlaceholder go below it when a long bike would not fit
// the picture width.
constexpr double kMaxScale = 0.68;  // pixels per centimetre
constexpr Rgb kTyre = Hex(0x1C1C1E);
constexpr Rgb kBlack = Hex(0x222326);
constexpr Rgb kChrome = Hex(0xC9CDD2);
constexpr Rgb kAlloy = Hex(0xA9ADB3);
constexpr Rgb kAmber = Hex(0xF0A020);
constexpr Rgb kTailRed = Hex(0xC81E1E);

// The key points every part hangs on.
struct Geometry {
    Point rearAxle, frontAxle;
    Point headTop, headBottom;  // steering head
    Point forkDir;              // unit vector from the front axle up the fork
    Point pivot;                // swing-arm pivot
    Point grip;                 // handlebar grip
    // The bike faces right, so front x values are larger than rear ones, and the top y is smaller
    // than the bottom y. The part painters count on this order when they add offsets.
    double tankFrontX = 0, tankRearX = 0, tankTopY = 0, tankBottomY = 0;
    double seatFrontX = 0, seatRearX = 0, seatY = 0;
};

// Everything follows from the wheel sizes, wheelbase, rake, tank top and seat height. The order
// matters: the axles place the steering head, the head places the tank, and the tank places the
// seat front. With wheelbase 162, front radius 32, rake 34 and tank top 94, the head top is at
// about (122.9, -90); a Long tank then reaches back to 60.9 and the seat starts at 65.9.
Geometry Layout(const Motorcycle& m) {
    Geometry g;
    // Each axle is one wheel radius above the ground, so both tyres touch y 0 even when their
    // radii differ.
    g.rearAxle = {0, -m.rearR};
    g.frontAxle = {m.wheelbase, -m.frontR};
    const double rake = m.rakeDeg * kPi / 180;
    g.forkDir = {-std::sin(rake), -std::cos(rake)};
    // Dividing by the cosine turns the wanted height into a length along the leaning fork, so the
    // head top ends up 4 below the tank top at any rake short of horizontal. For tank top 94,
    // radius 32 and rake 34 that is 58 / 0.829, or about 70.
    const double forkLen = (m.tankTop - 4 - m.frontR) / std::cos(rake);
    g.headTop = g.frontAxle + g.forkDir * forkLen;
    g.headBottom = g.frontAxle + g.forkDir * (forkLen - 18);
    g.pivot = {m.wheelbase * 0.34, -40};
    g.tankTopY = -m.tankTop;
    g.tankFrontX = g.headTop.x - 1;
    g.tankRearX = g.headTop.x - (m.tank == TankKind::Long ? 62 : 50);
    g.tankBottomY = -m.seatHeight + 6;
    g.seatY = -m.seatHeight;
    // The seat begins 5 ahead of the tank's rear end. Tank is painted after Seat and covers this
    // overlap, so no gap shows between them.
    g.seatFrontX = g.tankRearX + 5;
    // A solo seat stops just ahead of the rear axle at x 0, the other kinds run 14 past it. The
    // tail, shock, cases and rear indicator are placed from this value and move with it.
    g.seatRearX = m.seatKind == SeatKind::Solo ? 2 : -14;
    // Negative x brings the grip back towards the rider and negative y raises it. ClipOn is the
    // one kind whose grip lies below the head top.
    switch (m.bars) {
        case BarsKind::Flat: g.grip = g.headTop + Point{-9, -9}; break;
        case BarsKind::ClipOn: g.grip = g.headTop + Point{-9, 1}; break;
        case BarsKind::Wide: g.grip = g.headTop + Point{-8, -15}; break;
        case BarsKind::PullBack: g.grip = g.headTop + Point{-20, -17}; break;
    }
    return g;
}

// --- generic shading helpers ---------------------------------------------

// A straight tube with cylindrical shading across its width.
void Tube(cairo_t* cr, Point a, Point b, double width, Rgb base) {
    // Half the width, at right angles to the tube. The gradient runs from one edge to the other
    // through the middle, and since a linear gradient does not change across its own axis, the
    // same shading holds over the whole length.
    const Point n = Normal(b - a) * (width / 2);
    const Point mid = Lerp(a, b, 0.5);
    cairo_pattern_t* pat = cairo_pattern_create_linear(mid.x - n.x, mid.y - n.y, mid.x + n.x, mid.y + n.y);
    const Rgb dark = base.Darker(0.45), light = base.Lighter(0.6);
    cairo_pattern_add_color_stop_rgb(pat, 0.0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.35, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(pat, 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(pat, 1.0, dark.r, dark.g, dark.b);
    Line(cr, a, b);
    cairo_set_line_width(cr, width);
    // Round caps make the tube reach half its width past a and b, which hides the joints between
    // neighbouring tubes. The setting stays on the context after the call.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source(cr, pat);
    cairo_stroke(cr);
    cairo_pattern_destroy(pat);
}

// A curved pipe: solid body with a thin highlight along it.
void Pipe(cairo_t* cr, std::span<const Point> pts, double width, Rgb base) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is built anew for each of the three strokes because a stroke uses it up. The first
    // pass is 0.9 wider than the body and leaves a dark edge of 0.45 on both sides.
    SmoothPath(cr, pts, false);
    Stroke(cr, base.Darker(0.5), width + 0.9);
    SmoothPath(cr, pts, false);
    Stroke(cr, base, width);
    std::vector<Point> hi(pts.begin(), pts.end());
    // The highlight moves straight up, not sideways to the pipe. At width 3.4 the shift is about
    // 0.75 and the strip about 0.95 wide, so it stays inside the body; where the pipe runs upright
    // it falls on the centre line.
    for (auto& p : hi) p.y -= width * 0.22;
    SmoothPath(cr, hi, false);
    Stroke(cr, base.Lighter(0.7), width * 0.28, false, 0.8);
}

void Bolt(cairo_t* cr, Point c, double r) {
    Circle(cr, c, r);
    FillLinear(cr, c + Point{-r, -r}, kChrome.Lighter(0.5), c + Point{r, r}, kAlloy.Darker(0.4));
}

// --- background -------------------------------------------------------------

void PaintStudio(cairo_t* cr, int width, int height, double groundY) {
    // Works in picture pixels, so it has to run before the bike's translate and scale. The opaque
    // gradient comes first because the spot of light is translucent and needs something to
    // brighten.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(pat, 0.0, 0.80, 0.82, 0.85);
    cairo_pattern_add_color_stop_rgb(pat, 0.55, 0.95, 0.955, 0.96);
    cairo_pattern_add_color_stop_rgb(pat, 1.0, 0.86, 0.865, 0.87);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);

    // A soft spot of light behind the motorcycle.
    cairo_pattern_t* spot =
        cairo_pattern_create_radial(width * 0.5, groundY - 40, 5, width * 0.5, groundY - 40, width * 0.6);
    // White fades to fully transparent at the outer radius, and the gradient keeps that last value
    // beyond it, so filling the whole picture leaves no visible rim.
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 0.65);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, spot);
    cairo_fill(cr);
    cairo_pattern_destroy(spot);
}

void PaintShadow(cairo_t* cr, double cx, double groundY, double halfLength) {
    cairo_save(cr);
    cairo_translate(cr, cx, groundY + 0.5);
    // The unit circle and unit gradient are both stretched into a flat ellipse, 4 pixels high on
    // each side of its centre. The source has to be set while this scale is active, since cairo
    // fixes a pattern to the coordinates in force at that moment.
    cairo_scale(cr, halfLength, 4.0);
    cairo_pattern_t* pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(pat, 0.7, 0, 0, 0, 0.2);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0, 0, 0, 0);
    Circle(cr, {0, 0}, 1);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
}

// --- wheels -----------------------------------------------------------------

void Tyre(cairo_t* cr, Point c, double r, double rimR, bool knobby) {
    // Even-odd filling leaves the inside of the rim circle open, so whatever was painted before
    // shows between the spokes. The rule stays on the context, which is why it is set back right
    // after the fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Circle(cr, c, knobby ? r - 1.6 : r);
    Circle(cr, c, rimR);
    SetColour(cr, kTyre);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (knobby) {
        constexpr int kKnobs = 30;
        for (int i = 0; i < kKnobs; ++i) {
            const double a = 2 * kPi * i / kKnobs;
            const Point u{std::cos(a), std::sin(a)}, t{-u.y, u.x};
            // Knobs start 2.0 inside the nominal radius while the knobby tyre body ends 1.6 inside
            // it, so they overlap by 0.4 and no gap appears. For r 34 the body ends at 32.4 and
            // the knobs run from 32 to 34.2.
            const Point base = c + u * (r - 2.0);
            const std::array<Point, 4> knob = {base - t * 1.9, base + t * 1.9, base + u * 2.2 + t * 1.5,
                                               base + u * 2.2 - t * 1.5};
            Polygon(cr, knob);
        }
        SetColour(cr, kTyre);
        cairo_fill(cr);
    }
    Circle(cr, c, (r + rimR) / 2 + 1);
    Stroke(cr, Hex(0x3A3B3F), 0.8, false, 0.8);
}

void WireSpokes(cairo_t* cr, Point c, double rimR, Rgb rim) {
    constexpr int kSpokes = 36;
    for (int i = 0; i < kSpokes; ++i) {
        const double a = 2 * kPi * i / kSpokes;
        // Even spokes leave the hub half a radian behind their rim angle and odd ones half a
        // radian ahead. They therefore lean in opposite directions, which gives the laced look;
        // without the offset all would be radial.
        const double hubA = a + (i % 2 ? 0.5 : -0.5);
        const Point hub = c + Point{std::cos(hubA), std::sin(hubA)} * 4.5;
        Line(cr, hub, c + Point{std::cos(a), std::sin(a)} * rimR);
    }
    Stroke(cr, rim.Lighter(0.3), 0.45);
}

void CastSpokes(cairo_t* cr, Point c, double rimR, Rgb rim, int count) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        // Subtracting a quarter turn points the first spoke straight up, whatever the count.
        const double a = 2 * kPi * i / count - kPi / 2;
        const Point u{std::cos(a), std::sin(a)};
        const Point t{-u.y, u.x};
        // Each spoke tapers from 5.2 wide at the centre to 3.2 at the rim. The spokes overlap in
        // the middle, where Wheel later paints the disc and the bolt.
        const std::array<Point, 4> spoke = {c + t * 2.6, c + u * rimR + t * 1.6, c + u * rimR - t * 1.6, c - t * 2.6};
        Polygon(cr, spoke);
        SetColour(cr, rim);
        cairo_fill_preserve(cr);
        Stroke(cr, rim.Darker(0.45), 0.5);
    }
}

void BrakeDisc(cairo_t* cr, Point c, double r, bool caliperFront) {
    // Even-odd filling turns the two circles into a ring from 0.72 r to r. The holes sit at 0.86
    // r, the middle of that ring, and need the winding rule restored first so that they fill as
    // plain dots.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Circle(cr, c, r);
    Circle(cr, c, r * 0.72);
    FillLinear(cr, c + Point{-r, -r}, Hex(0xE2E4E7), c + Point{r, r}, Hex(0x8E9298));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        Circle(cr, c + Point{std::cos(a), std::sin(a)} * (r * 0.86), 0.7);
    }
    SetColour(cr, Hex(0x5A5E63));
    cairo_fill(cr);
    // Calliper sits behind the fork (front) or above the swing arm (rear).
    const double a = caliperFront ? -2.3 : -1.2;
    cairo_save(cr);
    cairo_translate(cr, c.x + std::cos(a) * r * 0.85, c.y + std::sin(a) * r * 0.85);
    // The angle from the wheel centre plus a quarter turn lines the calliper's long side up with
    // the edge of the disc. At the front angle of -2.3 it sits up and behind the axle; at the rear
    // angle of -1.2 it sits up and slightly ahead.
    cairo_rotate(cr, a + kPi / 2);
    RoundedRect(cr, -5, -2.6, 10, 5.2, 2);
    FillVertical(cr, Hex(0x6B6F75), Hex(0x2E3034), -2.6, 2.6);
    cairo_restore(cr);
}

void Wheel(cairo_t* cr, Point c, double r, const Motorcycle& m, bool front) {
    const double rimR = r * (m.spokes ? 0.74 : 0.70);
    Tyre(cr, c, r, rimR, m.knobby);
    if (m.spokes) {
        WireSpokes(cr, c, rimR, m.rim);
    } else {
        CastSpokes(cr, c, rimR, m.rim, front ? 5 : 3);
    }
    // Each wheel gets exactly one brake. The front has a disc in both wheel styles, the rear has a
    // disc with cast spokes and the drum below with wire spokes.
    if (front || !m.spokes) BrakeDisc(cr, c, r * 0.5, front);
    if (!front && m.spokes) {  // drum brake
        Circle(cr, c, 8);
        FillLinear(cr, c + Point{-8, -8}, kAlloy.Lighter(0.4), c + Point{8, 8}, kAlloy.Darker(0.3));
    }
    // The rim is stroked after the spokes and the tyre so that it covers the seam where they meet
    // at rimR. The wider dark stroke leaves 0.5 showing on both sides of the lighter one.
    Circle(cr, c, rimR);
    Stroke(cr, m.rim.Darker(0.5), 2.8);
    Circle(cr, c, rimR);
    Stroke(cr, m.rim, 1.8);
    Bolt(cr, c, 3.2);
}

// --- chassis ----------------------------------------------------------------

void Fork(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    // Distances are measured from the axle up the fork: the lower leg covers 0 to 30, a gaiter 30
    // to 48, and the bright tube runs from 30 to the head top. The lower leg is painted after the
    // other two and hides where they begin.
    const Point lowerTop = g.frontAxle + g.forkDir * 30;
    Tube(cr, lowerTop, g.headTop, 4.2, kChrome);
    if (m.gaiters) {
        const Point gTop = g.frontAxle + g.forkDir * 48;
        Tube(cr, lowerTop, gTop, 6.0, kBlack);
        for (int i = 1; i < 6; ++i) {
            const Point p = Lerp(lowerTop, gTop, i / 6.0);
            // Ribs are 3.2 to each side while the gaiter is 3.0 to each side, so they stick out a
            // little and break up its edge.
            const Point n = Normal(g.forkDir) * 3.2;
            Line(cr, p - n, p + n);
        }
        Stroke(cr, Hex(0x55575C), 0.6);
    }
    Tube(cr, g.frontAxle, lowerTop, 6.0, m.spokes ? kAlloy : kBlack.Lighter(0.15));
    // Triple clamps.
    for (const Point p : {g.headTop, g.headBottom}) {
        const Point n = Normal(g.forkDir) * 4.5;
        Tube(cr, p - n, p + n, 3.0, kAlloy);
    }
}

void Frame(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Rgb c = m.frame;
    // The top tube's third point is also where the rear stay ends, so the two meet under the seat.
    // Changing one of these points means changing the other.
    const std::array<Point, 4> top = {g.headTop + Point{0, 3},
                                      {g.tankRearX + 12, g.tankBottomY + 2},
                                      {g.seatRearX + 14, g.seatY + 8},
                                      {g.seatRearX, g.seatY + 5}};
    const std::array<Point, 3> down = {g.headBottom, {g.headBottom.x - 14, -30}, {g.pivot.x + 10, -24}};
    const std::array<Point, 3> rear = {g.pivot, {g.pivot.x - 14, g.seatY + 20}, {g.seatRearX + 14, g.seatY + 8}};
    Pipe(cr, top, 3.0, c);
    Pipe(cr, down, 3.0, c);
    Pipe(cr, rear, 2.6, c);
}

// Tapers from 8.4 wide at the pivot to 5.6 at the axle. The engine kind also picks the drive:
// Boxer gets an alloy arm with a shaft housing, the other kinds a frame-coloured arm with a chain.
void SwingArm(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Rgb c = m.engine == EngineKind::Boxer ? kAlloy.Darker(0.15) : m.frame;
    const Point a = g.pivot, b = g.rearAxle;
    const Point na = Normal(b - a) * 4.2, nb = Normal(b - a) * 2.8;
    const std::array<Point, 4> arm = {a + na, b + nb, b - nb, a - na};
    Polygon(cr, arm);
    FillLinear(cr, a + na, c.Lighter(0.4), a - na, c.Darker(0.4), true);
    Stroke(cr, c.Darker(0.6), 0.6);
    if (m.engine == EngineKind::Boxer) {  // shaft drive housing at the rear
        Circle(cr, b, 7);
        FillLinear(cr, b + Point{-7, -7}, kAlloy.Lighter(0.5), b + Point{7, 7}, kAlloy.Darker(0.35), true);
        Stroke(cr, kAlloy.Darker(0.6), 0.6);
    } else {  // chain
        const Point sprocket = g.pivot + Point{6, 4};
        // The two chain runs start 4 above and below the front sprocket and end 9 above and below
        // the axle, where they meet the circle of radius 9 that stands for the rear sprocket.
        cairo_move_to(cr, sprocket.x, sprocket.y - 4);
        cairo_line_to(cr, b.x, b.y - 9);
        cairo_move_to(cr, sprocket.x, sprocket.y + 4);
        cairo_line_to(cr, b.x, b.y + 9);
        Stroke(cr, Hex(0x4A4C50), 1.1);
        Circle(cr, b, 9);
        Stroke(cr, Hex(0x4A4C50), 1.4);
    }
    Bolt(cr, a, 2.4);
}

void Shock(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    // The lower mount lies 62 percent of the way from pivot to axle and the upper one hangs from
    // the seat's rear end, so seat height and wheelbase change the length and slope of the shock
    // by themselves.
    const Point low = Lerp(g.pivot, g.rearAxle, 0.62) + Point{0, -2};
    const Point high{g.seatRearX + 24, g.seatY + 10};
    Tube(cr, low, high, 3.2, kAlloy);
    const Rgb spring = m.accent;
    const Point d = high - low;
    const Point n = Normal(d) * 3.0;
    cairo_move_to(cr, low.x + d.x * 0.2, low.y + d.y * 0.2);
    for (int i = 0; i <= 12; ++i) {
        // The spring is one zigzag over the middle of the strut, from 20 to 80 percent in steps of
        // 5, with each point on the opposite side from the last. It goes over the tube, which
        // stays visible at both ends.
        const Point p = Lerp(low, high, 0.2 + 0.6 * i / 12.0) + (i % 2 ? n : n * -1);
        cairo_line_to(cr, p.x, p.y);
    }
    Stroke(cr, spring, 1.3);
}

// --- engine -----------------------------------------------------------------

void Crankcase(cairo_t* cr, double x0, double x1, double y0, double y1) {
    // Takes two corners rather than a size; y0 has to be the upper, more negative one, or the
    // height and the shading would turn negative.
    RoundedRect(cr, x0, y0, x1 - x0, y1 - y0, 6);
    FillVertical(cr, Hex(0xC3C7CC), Hex(0x6F747A), y0, y1, true);
    Stroke(cr, Hex(0x4A4E53), 0.7);
}

void FinnedBlock(cairo_t* cr, Point c, double w, double h, Rgb cover) {
    // Goes from the largest plate to the smallest, so each covers the middle of the one before and
    // leaves a 2.2 wide fin around itself. Counting upwards would bury the small plates. For a 17
    // by 15 block the outer plate is 30.2 by 28.2.
    for (int i = 3; i >= 0; --i) {
        const double grow = i * 2.2;
        RoundedRect(cr, c.x - w / 2 - grow, c.y - h / 2 - grow, w + 2 * grow, h + 2 * grow, 5 + grow);
        const Rgb fin = i % 2 ? Hex(0x9EA3A9) : Hex(0xD0D4D8);
        FillVertical(cr, fin.Lighter(0.2), fin.Darker(0.25), c.y - h / 2 - grow, c.y + h / 2 + grow, true);
        Stroke(cr, Hex(0x55595E), 0.5);
    }
    RoundedRect(cr, c.x - w / 2 + 1.5, c.y - h / 2 + 1.5, w - 3, h - 3, 4);
    FillVertical(cr, cover.Lighter(0.45), cover.Darker(0.2), c.y - h / 2, c.y + h / 2, true);
    Stroke(cr, cover.Darker(0.5), 0.6);
    Bolt(cr, c + Point{-w / 2 + 4, -h / 2 + 4}, 1.1);
    Bolt(cr, c + Point{w / 2 - 4, -h / 2 + 4}, 1.1);
    Bolt(cr, c + Point{-w / 2 + 4, h / 2 - 4}, 1.1);
    Bolt(cr, c + Point{w / 2 - 4, h / 2 - 4}, 1.1);
}

// Returns where the exhaust leaves the cylinder head.
Point BoxerEngine(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    // The crankcase is placed from the swing-arm pivot, so it moves with the wheelbase, while its
    // heights are fixed above the ground.
    const double x0 = g.pivot.x - 6, x1 = g.pivot.x + 40;
    Crankcase(cr, x0, x1, -62, -27);
    // Throttle body and air box behind the cylinder.
    Tube(cr, {x1 - 4, -60}, {x1 - 18, -66}, 4.5, kBlack);
    const Point head{x1 + 9, -52};
    // The cover is chosen to stand out. Striped bikes get chrome; otherwise the sum of the frame's
    // colour parts, 0 to 3, decides. A frame of 0x2A2C30 sums to about 0.53 and gets alloy,
    // 0x2456B8 sums to 1.2 and gets black.
    const Rgb cover = m.stripes ? kChrome : (m.frame.r + m.frame.g + m.frame.b < 0.6 ? kAlloy : kBlack);
    FinnedBlock(cr, head, 17, 15, cover);
    // Low on the front part of the fins. Exhaust is painted after the engine, so the pipe starts
    // on top of the block.
    return head + Point{4, 10};
}

// The front end is fixed 8 behind the lower steering head and the block grows backwards with the
// cylinder count: 53 long for three, 68 for four. Returns the start of the exhaust, on the front
// of the block.
Point FlatEngine(cairo_t* cr, const Geometry& g, const Motorcycle& m, int cylinders) {
    const double len = cylinders * 15.0 + 8;
    const double x1 = g.headBottom.x - 8, x0 = x1 - len;
    Crankcase(cr, x0, x1, -52, -26);
    RoundedRect(cr, x0 + 3, -64, len - 4, 13, 4);  // cylinder head and cam cover
    // A bright accent gets a dark cam cover and a darker one gets alloy. With 0xF4F4F4 the parts
    // sum to about 2.87, which is black; 0x2B2B2B sums to about 0.51, which is alloy.
    const Rgb cover = m.accent.r + m.accent.g + m.accent.b > 1.8 ? kBlack : kAlloy;
    FillVertical(cr, cover.Lighter(0.5), cover.Darker(0.25), -64, -51, true);
    Stroke(cr, cover.Darker(0.6), 0.6);
    for (int i = 0; i < cylinders; ++i) {  // spark plug caps
        const Point p{x0 + 12 + i * 15.0, -57.5};
        Circle(cr, p, 2.6);
        SetColour(cr, Hex(0x2A2A2E));
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {  // cooling ribs on the block
        Line(cr, {x0 + 4, -47.0 + i * 5}, {x1 - 4, -47.0 + i * 5});
    }
    Stroke(cr, Hex(0x80858B), 0.5);
    // Radiator ahead of the engine.
    const std::array<Point, 4> rad = {Point{x1 + 2, -80}, Point{x1 + 10, -80}, Point{x1 + 6, -44}, Point{x1 - 1, -44}};
    Polygon(cr, rad);
    FillVertical(cr, Hex(0x3A3D42), Hex(0x1A1B1E), -80, -44);
    return {x1 - 2, -40};
}

// Draws an engine whose cylinder leans forward by leanDeg. All cylinder points are built from the
// up and across vectors, so one angle tilts barrel, fins, cover and exhaust port together. The
// finned flag chooses between air cooling, with ribs and an alloy cover, and a radiator with a
// cover in the accent colour.
Point UprightEngine(cairo_t* cr, const Geometry& g, const Motorcycle& m, double leanDeg, bool finned) {
    const double x0 = g.pivot.x - 2, x1 = g.pivot.x + 38;
    Crankcase(cr, x0, x1, -52, -26);
    const double lean = leanDeg * kPi / 180;
    const Point up{std::sin(lean), -std::cos(lean)};
    const Point across{std::cos(lean), std::sin(lean)};
    // The barrel starts 2 below the top edge of the crankcase and is painted over it, so no gap
    // opens when it leans.
    const Point base{x1 - 12, -50};
    const double hw = 11, height = 26;
    const std::array<Point, 4> cyl = {base - across * hw, base + across * hw, base + across * hw + up * height,
                                      base - across * hw + up * height};
    Polygon(cr, cyl);
    FillLinear(cr, base - across * hw, Hex(0xD6DADF), base + across * hw, Hex(0x80858B), true);
    Stroke(cr, Hex(0x4A4E53), 0.6);
    if (finned) {
        for (int i = 1; i < 8; ++i) {
            // Seven fins at eighths of the 26 high barrel, 3.25 apart; the two ends are left out
            // because the base and the cover lie there.
            const Point p = base + up * (height * i / 8.0);
            Line(cr, p - across * (hw + 1.5), p + across * (hw + 1.5));
        }
        Stroke(cr, Hex(0x6A6F75), 1.0);
    } else {  // liquid cooled: a radiator in front
        const std::array<Point, 4> rad = {g.headBottom + Point{-12, 6}, g.headBottom + Point{-3, 6},
                                          g.headBottom + Point{-8, 38}, g.headBottom + Point{-16, 38}};
        Polygon(cr, rad);
        FillVertical(cr, Hex(0x3A3D42), Hex(0x1A1B1E), g.headBottom.y, g.headBottom.y + 38);
    }
    const Point top = base + up * height;
    const std::array<Point, 4> cover = {top - across * (hw + 1), top + across * (hw + 1),
                                        top + across * (hw - 1) + up * 7, top - across * (hw - 1) + up * 7};
    Polygon(cr, cover);
    const Rgb cc = finned ? kAlloy : m.accent;
    FillLinear(cr, top - across * hw, cc.Lighter(0.4), top + across * hw, cc.Darker(0.3), true);
    Stroke(cr, cc.Darker(0.6), 0.6);
    // On the front face, 60 percent up the barrel. At 12 degrees of lean this is 40 ahead of the
    // pivot at a height of 63.
    return base + across * hw + up * (height * 0.6);
}

// Paints the engine and passes back the port, the start of the exhaust pipe; PaintBike therefore
// has to call it before Exhaust.
Point Engine(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    switch (m.engine) {
        case EngineKind::Boxer: return BoxerEngine(cr, g, m);
        case EngineKind::FlatFour: return FlatEngine(cr, g, m, 4);
        case EngineKind::FlatThree: return FlatEngine(cr, g, m, 3);
        case EngineKind::Single: return UprightEngine(cr, g, m, 12, true);
        case EngineKind::ParallelTwin: return UprightEngine(cr, g, m, 25, false);
    }
    // Reached when the kind is none of the values above: no engine is drawn and the exhaust starts
    // at the pivot.
    return g.pivot;
}

// --- exhaust ----------------------------------------------------------------

void Silencer(cairo_t* cr, Point a, Point b, double width, Rgb c) {
    Tube(cr, a, b, width, c);
    const Point n = Normal(b - a) * (width / 2 - 0.3);
    // The dark line closes end b, so callers pass the rear end of the silencer second.
    Line(cr, b - n, b + n);
    Stroke(cr, c.Darker(0.6), 1.6);
}

// The pipe leaves the port, drops, and turns back towards the pivot, where the silencer takes
// over. Front points follow the pivot while the rear ends are fixed a little behind the rear axle,
// so a longer wheelbase stretches the silencers.
void Exhaust(cairo_t* cr, const Geometry& g, const Motorcycle& m, Point port) {
    const Rgb pipe = m.exhaust == ExhaustKind::Upswept ? Hex(0x8C9096) : kChrome;
    const double px = g.pivot.x;
    switch (m.exhaust) {
        case ExhaustKind::Low: {
            const std::array<Point, 4> h = {port, port + Point{2, 10}, {px + 10, -16}, {px - 6, -19}};
            Pipe(cr, h, 3.4, pipe);
            Silencer(cr, {px - 4, -20}, {-10, -34}, 8.5, pipe);
            break;
        }
        case ExhaustKind::Twin: {
            const std::array<Point, 4> h = {port, port + Point{2, 10}, {px + 10, -16}, {px - 6, -19}};
            Pipe(cr, h, 3.4, pipe);
            Silencer(cr, {px - 6, -28}, {-16, -40}, 7.0, pipe);
            // The lower silencer is painted second: it covers the end of the pipe and lies in
            // front of the upper one.
            Silencer(cr, {px - 4, -19}, {-14, -30}, 7.0, pipe);
            break;
        }
        case ExhaustKind::Upswept: {
            const std::array<Point, 4> h = {port, port + Point{2, 10}, {px + 10, -18}, {px - 4, -24}};
            Pipe(cr, h, 3.4, pipe);
            Silencer(cr, {px - 8, -30}, {-6, -58}, 8.0, Hex(0x6E7278));
            break;
        }
        case ExhaustKind::High: {
            const std::array<Point, 5> h = {port, port + Point{4, 10}, {px + 4, -24}, {px - 8, -44}, {px - 14, -56}};
            Pipe(cr, h, 3.2, pipe);
            Silencer(cr, {px - 12, -60}, {-10, -78}, 8.0, Hex(0x45494F));
            // Covers 25 to 70 percent of the silencer's centre line. The two end points repeat
            // those of the Silencer call above and have to change together with them.
            Tube(cr, Lerp(Point{px - 12, -60}, Point{-10, -78}, 0.25), Lerp(Point{px - 12, -60}, Point{-10, -78}, 0.7),
                 5.0, kChrome);  // heat shield
            break;
        }
    }
}

// --- bodywork ---------------------------------------------------------------

void Tank(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    // The outlines start at the top front, run back along the top, down at the rear and forward
    // along the bottom. Offsets at the front are counted from fx and those at the rear from rx, so
    // the same list fits any tank length.
    const double fx = g.tankFrontX, rx = g.tankRearX, top = g.tankTopY, bot = g.tankBottomY;
    std::vector<Point> pts;
    switch (m.tank) {
        case TankKind::Round:
            pts = {{fx + 2, top + 6}, {fx - 12, top - 1}, {rx + 22, top},    {rx + 2, top + 7},
                   {rx, bot},         {rx + 18, bot + 3}, {fx - 6, bot + 1}, {fx + 3, top + 16}};
            break;
        case TankKind::Angular:
            pts = {{fx + 3, top + 4}, {fx - 8, top - 1},  {rx + 22, top + 1}, {rx + 6, top + 6},
                   {rx - 1, bot - 2}, {rx + 20, bot + 3}, {fx - 4, bot + 2},  {fx + 4, top + 14}};
            break;
        case TankKind::Long:
            pts = {{fx + 2, top + 5}, {fx - 18, top - 1}, {rx + 28, top + 1}, {rx + 4, top + 6},
                   {rx, bot - 2},     {rx + 28, bot + 2}, {fx - 4, bot + 1},  {fx + 3, top + 13}};
            break;
    }
    SmoothPath(cr, pts, true);
    ShadedShape(cr, m.body, top, bot, 0.7);
    // Highlight band and badge.
    const std::array<Point, 3> shine = {Point{fx - 6, top + 3}, Point{(fx + rx) / 2, top + 2}, Point{rx + 10, top + 5}};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SmoothPath(cr, shine, false);
    Stroke(cr, Hex(0xFFFFFF), 2.0, false, 0.45);
    if (m.stripes) {
        std::vector<Point> inner;
        const Point mid{(fx + rx) / 2, (top + bot) / 2};
        // Pulls each outline point towards the middle of the tank, keeping 78 percent of its
        // distance: a point 20 away ends up 15.6 away. The pin stripe thus follows whichever tank
        // shape was chosen above.
        for (const Point& p : pts) inner.push_back(Lerp(mid, p, 0.78));
        SmoothPath(cr, inner, true);
        Stroke(cr, m.accent, 0.7);
    } else {
        const Point mid{(fx + rx) / 2 + 4, (top + bot) / 2 + 1};
        const std::array<Point, 4> band = {mid + Point{-22, -2}, mid + Point{14, -5}, mid + Point{16, 0},
                                           mid + Point{-20, 3}};
        Polygon(cr, band);
        SetColour(cr, m.accent, 0.9);
        cairo_fill(cr);
    }
    Circle(cr, {(fx + rx) / 2 + 8, (top + bot) / 2 - 1}, 2.6);
    FillLinear(cr, {0, (top + bot) / 2 - 3}, kChrome.Lighter(0.5), {0, (top + bot) / 2 + 2}, kAlloy.Darker(0.3));
}

void SidePanelAndTail(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const double sy = g.seatY, fx = g.seatFrontX, rx = g.seatRearX;
    if (m.rearFender) {
        cairo_new_sub_path(cr);
        // Angles grow clockwise from straight ahead, with 1.5 pi at the top. The mudguard runs
        // from just below axle height behind the wheel, over the top, to a little ahead of it. It
        // is drawn twice, the wider dark stroke first, to give it an edge.
        cairo_arc(cr, g.rearAxle.x, g.rearAxle.y, m.rearR + 3, kPi * 0.95, kPi * 1.65);
        Stroke(cr, m.body.Darker(0.5), 4.4);
        cairo_arc(cr, g.rearAxle.x, g.rearAxle.y, m.rearR + 3, kPi * 0.95, kPi * 1.65);
        Stroke(cr, m.body, 3.4);
        const Point lamp = g.rearAxle + Point{-(m.rearR + 4), -(m.rearR * 0.55)};
        RoundedRect(cr, lamp.x - 4, lamp.y - 2.5, 6, 5, 1.5);
        SetColour(cr, kTailRed);
        cairo_fill(cr);
    } else {
        cairo_new_sub_path(cr);
        // Without the body-coloured mudguard, a shorter black guard and a number plate on a
        // bracket take its place.
        cairo_arc(cr, g.rearAxle.x, g.rearAxle.y, m.rearR + 2.5, kPi * 1.15, kPi * 1.62);
        Stroke(cr, kBlack, 2.4);
        Line(cr, {rx + 2, sy + 8}, {rx - 10, sy + 26});  // number plate bracket
        Stroke(cr, kBlack, 1.6);
        const std::array<Point, 4> plate = {Point{rx - 14, sy + 22}, Point{rx - 8, sy + 24}, Point{rx - 11, sy + 36},
                                            Point{rx - 17, sy + 34}};
        Polygon(cr, plate);
        SetColour(cr, Hex(0xF2F2F2));
        cairo_fill_preserve(cr);
        Stroke(cr, Hex(0x444444), 0.5);
    }
    // Side panel / tail cowl below the seat.
    const std::array<Point, 6> panel = {Point{fx + 2, sy + 2},  Point{fx - 2, sy + 17}, Point{fx - 22, sy + 18},
                                        Point{rx + 12, sy + 8}, Point{rx - 4, sy + 3},  Point{rx + 2, sy + 1}};
    SmoothPath(cr, panel, true);
    ShadedShape(cr, m.body, sy, sy + 24, 0.6);
    // With a rear mudguard the tail lamp is already on it. Otherwise the lamp goes on the tail
    // here, after the panel, which would cover part of it.
    if (!m.rearFender) {
        RoundedRect(cr, rx - 5, sy + 1, 6, 4, 1.5);
        SetColour(cr, kTailRed);
        cairo_fill(cr);
    }
}

void Seat(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const double sy = g.seatY, fx = g.seatFrontX, rx = g.seatRearX;
    std::vector<Point> pts;
    // All three shapes start at the nose under the tank and go back along the top. Dual is nearly
    // level, Solo stops early to leave room for the hump, and Stepped rises by 8, from 3 to 11
    // above the seat line, for the passenger.
    switch (m.seatKind) {
        case SeatKind::Dual:
            pts = {{fx + 4, sy + 2}, {fx - 2, sy - 4}, {fx - 26, sy - 4}, {rx + 14, sy - 6},
                   {rx - 1, sy - 5}, {rx - 1, sy + 1}, {fx - 30, sy + 3}};
            break;
        case SeatKind::Solo:
            pts = {{fx + 4, sy + 2}, {fx - 2, sy - 4}, {fx - 24, sy - 4}, {rx + 14, sy - 3}, {rx + 12, sy + 3}};
            break;
        case SeatKind::Stepped:
            pts = {{fx + 4, sy + 2},   {fx - 2, sy - 3}, {fx - 22, sy - 3}, {fx - 30, sy - 9},
                   {rx + 16, sy - 11}, {rx + 4, sy - 9}, {rx + 4, sy - 2},  {fx - 34, sy + 2}};
            break;
    }
    SmoothPath(cr, pts, true);
    FillVertical(cr, m.seat.Lighter(0.3), m.seat.Darker(0.3), sy - 8, sy + 3, true);
    Stroke(cr, m.seat.Darker(0.6), 0.6);
    if (m.seatKind == SeatKind::Solo) {  // hump in body colour
        // Overlaps the rear end of the seat and is painted after it, so the cushion seems to run
        // into the body-coloured tail.
        const std::array<Point, 5> hump = {Point{rx + 16, sy + 3}, Point{rx + 12, sy - 5}, Point{rx + 2, sy - 9},
                                           Point{rx - 8, sy - 4}, Point{rx - 6, sy + 4}};
        SmoothPath(cr, hump, true);
        ShadedShape(cr, m.body, sy - 9, sy + 4, 0.6);
    }
}

void FrontFender(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    if (m.highFender) {
        // forkDir points up, so the negative factor puts the guard 4 down the fork from the lower
        // clamp. The early return keeps the bike from getting a second mudguard close to the tyre.
        const Point base = g.headBottom + g.forkDir * -4;
        const std::array<Point, 5> guard = {base + Point{-22, 4}, base + Point{-6, -2}, base + Point{14, -2},
                                            base + Point{26, 6}, base + Point{4, 3}};
        SmoothPath(cr, guard, true);
        ShadedShape(cr, m.accent, base.y - 3, base.y + 6, 0.6);
        return;
    }
    const Point c = g.frontAxle;
    const double r = m.frontR + 2.5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, kPi * 1.12, kPi * 1.82);
    // The outer edge has to run backwards to close the inner arc into a band; cairo_arc would go
    // the long way round the wheel. Its angles stop slightly short of the inner ones, which slants
    // both ends.
    cairo_arc_negative(cr, c.x, c.y, r + 3, kPi * 1.78, kPi * 1.16);
    cairo_close_path(cr);
    // A bike with a beak gets its mudguard in the accent colour, because the beak itself is in the
    // body colour.
    ShadedShape(cr, m.beak ? m.accent : m.body, c.y - r - 3, c.y - r + 6, 0.6);
}

void Beak(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Point base = g.headBottom + Point{4, 0};
    const std::array<Point, 4> beak = {base + Point{-4, -4}, base + Point{24, 2}, base + Point{22, 6},
                                       base + Point{-2, 6}};
    SmoothPath(cr, beak, true);
    ShadedShape(cr, m.body, base.y - 4, base.y + 6, 0.6);
}

void Headlamp(cairo_t* cr, Point c, double r) {
    Circle(cr, c, r);
    FillLinear(cr, c + Point{-r, -r}, kChrome.Lighter(0.6), c + Point{r, r}, kAlloy.Darker(0.45), true);
    Stroke(cr, Hex(0x55595E), 0.6);
    // The lens, seen at an angle.
    cairo_save(cr);
    // The squeezed scale applies just while the circle is added. The path survives the restore, so
    // the gradient can be given in normal bike coordinates. For r 7.5 the lens is 3.4 ahead of the
    // centre, about 2.4 to each side and 6.9 up and down.
    cairo_translate(cr, c.x + r * 0.45, c.y);
    cairo_scale(cr, 0.35, 1.0);
    Circle(cr, {0, 0}, r * 0.92);
    cairo_restore(cr);
    FillLinear(cr, c + Point{0, -r}, Hex(0xFFFFF4), c + Point{0, r}, Hex(0xC8D2DC));
}

// p is the mounting point on the bike. The stalk reaches 3 away from it and the lamp starts at 2,
// so they overlap by 1 in either direction.
void Indicator(cairo_t* cr, Point p, bool forward) {
    Line(cr, p, p + Point{forward ? 3.0 : -3.0, 0});
    Stroke(cr, kBlack, 1.2);
    RoundedRect(cr, p.x + (forward ? 2 : -6), p.y - 1.6, 4, 3.2, 1.2);
    SetColour(cr, kAmber);
    cairo_fill(cr);
}

void Screen(cairo_t* cr, std::span<const Point> pts) {
    SmoothPath(cr, pts, true);
    // The tint runs from the first point to the last, so their order matters and the list must not
    // be empty. The callers put the rear and front ends of the lower edge there, which makes the
    // screen darker towards the front. It is translucent, so parts painted earlier show through.
    cairo_pattern_t* pat = cairo_pattern_create_linear(pts.front().x, pts.front().y, pts.back().x, pts.back().y);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.55, 0.62, 0.70, 0.55);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.25, 0.30, 0.36, 0.75);
    cairo_set_source(cr, pat);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    Stroke(cr, Hex(0x2C3036), 0.6);
}

// Shapes are placed from the top of the steering head. Within a case the order is screen, shell,
// lamps: the shell covers the lower edge of the screen and the lamps lie on the shell. Half and
// Full paint no front indicator.
void Fairing(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Point h = g.headTop;
    switch (m.fairing) {
        case FairingKind::None:
            Headlamp(cr, h + Point{10, 6}, 7.5);
            Indicator(cr, h + Point{6, 14}, true);
            return;
        case FairingKind::Cockpit: {
            const std::array<Point, 4> screen = {h + Point{3, -3}, h + Point{6, -16}, h + Point{12, -14},
                                                 h + Point{12, -3}};
            Screen(cr, screen);
            const std::array<Point, 5> shell = {h + Point{0, -4}, h + Point{13, -6}, h + Point{19, 8},
                                                h + Point{12, 20}, h + Point{2, 16}};
            SmoothPath(cr, shell, true);
            ShadedShape(cr, m.body, h.y - 6, h.y + 20, 0.6);
            Headlamp(cr, h + Point{12, 7}, 6.0);
            Indicator(cr, h + Point{8, 16}, true);
            return;
        }
        case FairingKind::Half: {
            const std::array<Point, 4> screen = {h + Point{4, -4}, h + Point{4, -22}, h + Point{12, -20},
                                                 h + Point{18, -3}};
            Screen(cr, screen);
            const std::array<Point, 6> shell = {h + Point{-2, -6}, h + Point{18, -6}, h + Point{24, 8},
                                                h + Point{16, 30}, h + Point{2, 34},  h + Point{-4, 14}};
            SmoothPath(cr, shell, true);
            ShadedShape(cr, m.body, h.y - 6, h.y + 34, 0.6);
            Headlamp(cr, h + Point{17, 8}, 6.0);
            return;
        }
        case FairingKind::Full: {
            const std::array<Point, 4> screen = {h + Point{-2, -4}, h + Point{2, -17}, h + Point{12, -12},
                                                 h + Point{20, -2}};
            Screen(cr, screen);
            const Point hb = g.headBottom, pv = g.pivot;
            // The upper points follow the steering head and the rear ones the pivot, so the panel
            // stretches with the wheelbase. It reaches down to 22 above the ground and hides much
            // of the engine, which was painted before.
            const std::array<Point, 11> shell = {h + Point{-6, -3},     h + Point{10, -6},     h + Point{22, 2},
                                                 h + Point{28, 12},     h + Point{20, 24},     hb + Point{4, 34},
                                                 Point{hb.x - 6, -28},  Point{pv.x + 26, -22}, Point{pv.x + 14, -32},
                                                 Point{pv.x + 28, -54}, h + Point{-12, 14}};
            SmoothPath(cr, shell, true);
            ShadedShape(cr, m.body, h.y - 6, -22, 0.6);
            const std::array<Point, 4> stripe = {h + Point{18, 20}, Point{pv.x + 32, -40}, Point{pv.x + 30, -35},
                                                 h + Point{14, 25}};
            Polygon(cr, stripe);
            SetColour(cr, m.accent, 0.95);
            cairo_fill(cr);
            const std::array<Point, 4> lamp = {h + Point{14, 1}, h + Point{23, 5}, h + Point{25, 10}, h + Point{17, 8}};
            SmoothPath(cr, lamp, true);
            FillLinear(cr, h + Point{14, 2}, Hex(0xFFFFF4), h + Point{24, 10}, Hex(0xA8B4C0));
            return;
        }
        case FairingKind::Touring: {
            const std::array<Point, 4> screen = {h + Point{-2, -6}, h + Point{-6, -40}, h + Point{6, -38},
                                                 h + Point{20, -4}};
            Screen(cr, screen);
            const Point hb = g.headBottom, pv = g.pivot;
            // Drawn like the Full shell from both head and pivot, but its rear part ends 44 above
            // the ground, leaving the lower engine in view.
            const std::array<Point, 10> shell = {h + Point{-8, -8},     h + Point{14, -8},     h + Point{26, 4},
                                                 h + Point{28, 16},     h + Point{20, 28},     hb + Point{0, 32},
                                                 Point{pv.x + 44, -44}, Point{pv.x + 34, -48}, Point{pv.x + 34, -64},
                                                 h + Point{-16, 12}};
            SmoothPath(cr, shell, true);
            ShadedShape(cr, m.body, h.y - 8, -44, 0.6);
            const std::array<Point, 3> seam = {h + Point{22, 24}, Point{pv.x + 52, -58}, Point{pv.x + 36, -60}};
            SmoothPath(cr, seam, false);
            Stroke(cr, m.body.Darker(0.5), 0.6);
            // Integrated mirror and twin lamps.
            const std::array<Point, 4> mirror = {h + Point{-6, -4}, h + Point{-14, -10}, h + Point{-20, -6},
                                                 h + Point{-12, 0}};
            SmoothPath(cr, mirror, true);
            ShadedShape(cr, m.body, h.y - 10, h.y, 0.5);
            const std::array<Point, 4> lamp = {h + Point{16, 4}, h + Point{26, 8}, h + Point{26, 14},
                                               h + Point{17, 12}};
            SmoothPath(cr, lamp, true);
            FillLinear(cr, h + Point{16, 4}, Hex(0xFFFFF4), h + Point{26, 14}, Hex(0xA8B4C0));
            Indicator(cr, h + Point{22, 20}, true);
            return;
        }
    }
}

// Side case and top case are independent of each other and both hang from the seat's rear end.
// With that at -14 the side case runs from x -26 to 16.
void Cases(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Rgb c = m.body;
    if (m.cases) {
        const double x = g.seatRearX - 12, y = g.seatY + 10, w = 42, h = 30;
        RoundedRect(cr, x, y, w, h, 6);
        // Bikes with knobby tyres get bare alloy cases, the others cases in the body colour; the
        // lid line below makes the same choice.
        ShadedShape(cr, m.knobby ? kAlloy : c, y, y + h, 0.7);
        Line(cr, {x + 3, y + 10}, {x + w - 3, y + 10});
        Stroke(cr, m.knobby ? kAlloy.Darker(0.4) : c.Darker(0.45), 0.8);
        Bolt(cr, {x + w - 7, y + 14}, 1.4);
    }
    if (m.topCase) {
        const double x = g.seatRearX - 16, y = g.seatY - 27, w = 34, h = 24;
        Line(cr, {x + 4, y + h}, {g.seatRearX + 16, g.seatY + 2});
        Stroke(cr, kBlack, 1.6);
        RoundedRect(cr, x, y, w, h, 8);
        ShadedShape(cr, c, y, y + h, 0.7);
        Line(cr, {x + 3, y + 10}, {x + w - 3, y + 10});
        Stroke(cr, c.Darker(0.45), 0.8);
        RoundedRect(cr, x - 1, y + h - 7, 6, 4, 1);
        SetColour(cr, kTailRed);
        cairo_fill(cr);
    }
}

void Bars(cairo_t* cr, const Geometry& g, const Motorcycle& m) {
    const Point clamp = g.headTop + Point{-1, -2};
    // PullBack needs a fixed high bend for its tall, swept shape. The other kinds bend at 60
    // percent of the way to the grip, raised by 2 so that the bar bows slightly.
    const Point bend = m.bars == BarsKind::PullBack ? clamp + Point{-3, -17} : Lerp(clamp, g.grip, 0.6) + Point{0, -2};
    const std::array<Point, 3> bar = {clamp, bend, g.grip};
    Pipe(cr, bar, 2.2, m.bars == BarsKind::Wide ? kBlack : kChrome);
    // Grip, lever and mirror.
    Circle(cr, g.grip, 2.4);
    SetColour(cr, kBlack);
    cairo_fill(cr);
    Line(cr, g.grip + Point{1, 0}, g.grip + Point{9, 1});
    Stroke(cr, kAlloy.Darker(0.2), 1.0);
    // Touring draws its mirror as part of the fairing, and Full goes without one, so neither gets
    // a mirror on a stalk.
    if (m.fairing != FairingKind::Touring && m.fairing != FairingKind::Full) {
        const Point stalkTop = g.grip + Point{3, -11};
        Line(cr, g.grip + Point{2, -1}, stalkTop);
        Stroke(cr, kBlack, 0.9);
        cairo_save(cr);
        cairo_translate(cr, stalkTop.x, stalkTop.y - 1.5);
        cairo_scale(cr, 1.3, 1.0);
        Circle(cr, {0, 0}, 2.6);
        cairo_restore(cr);
        SetColour(cr, kBlack);
        cairo_fill(cr);
    }
    if (m.fairing == FairingKind::None || m.fairing == FairingKind::Cockpit) {  // clocks
        Circle(cr, g.headTop + Point{2, -5}, 3.6);
        SetColour(cr, kBlack);
        cairo_fill(cr);
    }
}

// The order of calls is the order of depth. Wheels come first, so frame, swing arm and fork lie
// over them; the tank goes over seat and fork, and the fairing over engine, tank and bars. It
// changes line settings on the context, so both callers enclose it, one with save and restore, the
// other with a group.
void PaintBike(cairo_t* cr, const Motorcycle& m) {
    const Geometry g = Layout(m);
    Wheel(cr, g.rearAxle, m.rearR, m, false);
    Wheel(cr, g.frontAxle, m.frontR, m, true);
    Frame(cr, g, m);
    Shock(cr, g, m);
    SwingArm(cr, g, m);
    SidePanelAndTail(cr, g, m);
    const Point port = Engine(cr, g, m);
    Exhaust(cr, g, m, port);
    Seat(cr, g, m);
    Fork(cr, g, m);
    FrontFender(cr, g, m);
    if (m.beak) Beak(cr, g, m);
    Tank(cr, g, m);
    Cases(cr, g, m);
    Bars(cr, g, m);
    Fairing(cr, g, m);
    Indicator(cr, {g.seatRearX - 2, g.seatY + 9}, false);
}

}  // namespace

void PaintMotorcycle(cairo_t* cr, int width, int height, const Motorcycle& m) {
    const double groundY = height - 12.5;
    PaintStudio(cr, width, height, groundY);
    const double centre = width / 2.0;
    // Tyre to tyre plus 36 for parts that stick out.
    const double length = m.wheelbase + m.rearR + m.frontR + 36;
    // Keeps 6 pixels free on both sides. At width 174 a bike of length 248 gets 162 / 248, about
    // 0.65; below a length of about 238 the upper limit applies.
    const double scale = std::min(kMaxScale, (width - 12) / length);
    // The tyres span from -rearR to wheelbase + frontR, and the middle of that span is put on the
    // picture's centre. With wheelbase 146, radii 34 and 32 and scale 0.653 the origin lies at
    // about 87 - 48.3 = 38.7.
    const double originX = centre - scale * (m.wheelbase + m.frontR - m.rearR) / 2;
    // Painted before the transform, so its length has to be multiplied by the scale by hand.
    PaintShadow(cr, centre, groundY, scale * (m.wheelbase / 2 + m.rearR + 18));
    cairo_save(cr);
    cairo_translate(cr, originX, groundY);
    cairo_scale(cr, scale, scale);
    PaintBike(cr, m);
    cairo_restore(cr);
}

void PaintPlaceholder(cairo_t* cr, int width, int height) {
    cairo_rectangle(cr, 0, 0, width, height);
    FillVertical(cr, Hex(0xE8E8E8), Hex(0xD4D4D4), 0, height);
    // A plain roadster, flattened to one grey tone.
    Motorcycle m{.body = Hex(0x808080), .accent = Hex(0x808080), .frame = Hex(0x808080)};
    const double groundY = height - 12.5;
    const double scale = std::min(kMaxScale, (width - 12) / (m.wheelbase + m.rearR + m.frontR + 36));
    // The bike goes into a separate transparent layer first. Popping the group also undoes the
    // translate and scale made inside it, so the mask is applied in picture coordinates.
    cairo_push_group(cr);
    // Centres the point midway between the axles.
    cairo_translate(cr, width / 2.0 - scale * m.wheelbase / 2, groundY);
    cairo_scale(cr, scale, scale);
    PaintBike(cr, m);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    SetColour(cr, Hex(0xA6A6A6));
    // Takes just the opacity of the layer, so shading and colours of the bike vanish and one grey
    // remains; gaps such as those between the spokes still show the background.
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
}

}  // namespace artwork
