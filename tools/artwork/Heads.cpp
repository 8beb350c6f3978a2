// Technical illustrations of the cylinder heads: a cut-away two-valve
// pushrod head, a four-valve twin-cam head seen from above with its cam
// cover off, and the cut-away of the "75" two-valve head with its cover on.
#include <array>
#include <cmath>
#include <string>

#include "Canvas.h"
#include "Painters.h"
#include "Text.h"

namespace artwork {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kAxisY = 120;  // cylinder axis in the cut-away views

constexpr Rgb kEdge = Hex(0x3E434A);
constexpr Rgb kSteel = Hex(0xB7BDC5);
constexpr Rgb kVoid = Hex(0x2B2F35);

// What differs between the two pushrod head pictures. Lengths are in drawing units, which
// PaintPushrodHead shrinks by 0.86.
struct HeadLook {
    Rgb alloy;        // casting colour
    double finPitch;  // distance between cooling fins
    double finWidth;
    double finReach;  // how far the head fins stand out
    // Also decides whether the spark plug wears its cap and lead.
    bool coverOn;     // valve cover fitted (else shown as a phantom outline)
    Rgb cover;
    // Must not be null when the cover is on, because SolidCover reads its first character.
    const char* castNumber;  // cast into the cover, may be empty
};

void Backdrop(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    FillVertical(cr, Hex(0xF6F8FA), Hex(0xD9DFE6), 0, kHeight);
    // The half pixel centres each line on a pixel row or column and keeps it sharp. All lines
    // share one path and one stroke, so the translucent colour does not darken where they cross.
    for (int x = 0; x <= kWidth; x += 16) Line(cr, {x + 0.5, 0}, {x + 0.5, double(kHeight)});
    for (int y = 0; y <= kHeight; y += 16) Line(cr, {0, y + 0.5}, {double(kWidth), y + 0.5});
    Stroke(cr, Hex(0x9FB4CC), 1.0, false, 0.18);
}

// Diagonal section hatching over the current path, which is consumed.
void Hatch(cairo_t* cr, Rgb base, double spacing = 5) {
    cairo_save(cr);
    // The gradient spans the picture height, not the shape, so separately hatched parts at the
    // same height get matching shades.
    FillVertical(cr, base.Lighter(0.35), base.Darker(0.15), 0, kHeight, true);
    // A clip can only shrink, so the surrounding save and restore are what free later drawing from
    // it. The path is dropped next, otherwise the hatching stroke would trace the outline too.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // Each line rises at 45 degrees from the bottom edge. Starting at -240 is needed to reach the
    // upper left: that line ends at (0, 0).
    for (double d = -kHeight; d < kWidth; d += spacing) Line(cr, {d, kHeight}, {d + kHeight, 0});
    Stroke(cr, base.Darker(0.35), 0.6, false, 0.55);
    cairo_restore(cr);
}

void Fin(cairo_t* cr, double x, double y0, double y1, double w, Rgb alloy) {
    // Accepts the two ends in either order; a radius of half the width makes both ends round.
    RoundedRect(cr, x, std::min(y0, y1), w, std::abs(y1 - y0), w / 2);
    FillLinear(cr, {x, 0}, alloy.Lighter(0.5), {x + w, 0}, alloy.Darker(0.3), true);
    Stroke(cr, kEdge, 0.6);
}

void Bolt(cairo_t* cr, Point c, double r) {
    std::array<Point, 6> hex;
    for (int i = 0; i < 6; ++i) {
        // Corners lie at 30, 90, 150 degrees and so on, so r is the distance to a corner and one
        // corner points straight down.
        const double a = kPi / 6 + i * kPi / 3;
        hex[static_cast<std::size_t>(i)] = c + Point{std::cos(a), std::sin(a)} * r;
    }
    Polygon(cr, hex);
    FillLinear(cr, c + Point{-r, -r}, Hex(0xECEFF2), c + Point{r, r}, Hex(0x70767E), true);
    Stroke(cr, kEdge, 0.6);
    Circle(cr, c, r * 0.45);
    Stroke(cr, Hex(0x5A6068), 0.6);
}

// --- cut-away of a two-valve pushrod head ------------------------------------

void Cylinder(cairo_t* cr, const HeadLook& look) {
    // Runs left from the head until past the picture's edge. With the scale of 0.86 that edge lies
    // near x = -14, so -40 is out of sight.
    for (double x = 146 - look.finPitch; x > -40; x -= look.finPitch) {
        Fin(cr, x, kAxisY - 76, kAxisY - 44, look.finWidth, look.alloy);
        Fin(cr, x, kAxisY + 44, kAxisY + 76, look.finWidth, look.alloy);
    }
    // The walls cover distances 36 to 48 from the axis and hide the inner ends of the fins, which
    // reach in to 44. Both walls form one path because Hatch consumes it.
    cairo_rectangle(cr, -40, kAxisY - 48, 192, 12);
    cairo_rectangle(cr, -40, kAxisY + 36, 192, 12);
    Hatch(cr, look.alloy);
    cairo_rectangle(cr, -40, kAxisY - 36, 192, 72);
    FillVertical(cr, Hex(0x4A5058), Hex(0x1E2226), kAxisY - 36, kAxisY + 36);
    // Piston near top dead centre with its rings and gudgeon pin.
    RoundedRect(cr, -46, kAxisY - 35, 148, 70, 4);
    // The piston is 70 high in a bore of 72, which leaves one dark unit of clearance on each side.
    FillVertical(cr, Hex(0xE3E6EA), Hex(0x8A9098), kAxisY - 35, kAxisY + 35, true);
    Stroke(cr, kEdge, 0.8);
    for (double x : {94.0, 88.0, 82.0}) Line(cr, {x, kAxisY - 35}, {x, kAxisY + 35});
    Stroke(cr, Hex(0x555B63), 1.2);
    Circle(cr, {52, kAxisY}, 11);
    FillLinear(cr, {41, kAxisY - 11}, Hex(0xF2F4F6), {63, kAxisY + 11}, Hex(0x7A8088), true);
    Stroke(cr, kEdge, 0.8);
}

struct Valve {
    Point seat;  // centre of the valve face
    // Must have length 1, since Along multiplies it directly by distances.
    Point dir;   // unit vector from the face along the stem
};

// Distance from the valve face to the stem's tip; ValveBody ends the stem here and Rocker places
// its contact 2 units further out.
constexpr double kStem = 96;

Valve MakeValve(bool intake) {
    const double a = 32 * kPi / 180;
    // y grows downwards, so -1 puts the intake valve above the axis and mirrors the exhaust valve
    // below it. Both lean 32 degrees away from the axis: the intake gets seat (172, 98) and
    // direction (0.85, -0.53).
    const double s = intake ? -1 : 1;
    return {{172, kAxisY + s * 22}, {std::cos(a), s * std::sin(a)}};
}

Point Along(const Valve& v, double t, double across = 0) {
    // Turns valve coordinates into picture coordinates: t runs up the stem and across runs
    // sideways, positive towards the bottom of the picture for both valves. For the intake, t = 98
    // gives about (255, 46).
    const Point n{-v.dir.y, v.dir.x};
    return v.seat + v.dir * t + n * across;
}

void Port(cairo_t* cr, const Valve& v, bool intake) {
    const double s = intake ? -1 : 1;
    const double exitY = kAxisY + s * 84;
    // Multiplying by s makes a the edge farther from the axis and b the nearer one for both
    // valves, so a single outline serves the two mirrored ports.
    const Point a = Along(v, 4, 15 * s), b = Along(v, 4, -15 * s);
    cairo_move_to(cr, a.x, a.y);
    // The second control point shares x = 186 with the end point, so the wall meets the outer face
    // at a right angle.
    cairo_curve_to(cr, a.x + 2, a.y + s * 30, 186, exitY - s * 30, 186, exitY);
    cairo_line_to(cr, 214, exitY);
    cairo_curve_to(cr, 214, exitY - s * 26, b.x + 20, b.y + s * 4, b.x, b.y);
    cairo_close_path(cr);
    // Each gradient has its exit colour at the outer face; PortStub fills its opening with the
    // same colour, so the passage continues without a seam.
    if (intake) {
        FillVertical(cr, Hex(0x5E6874), Hex(0x3A424C), kAxisY - 84, kAxisY);
    } else {
        FillVertical(cr, Hex(0x4A3E38), Hex(0x6A5A50), kAxisY, kAxisY + 84);
    }
}

void PortStub(cairo_t* cr, bool intake, const HeadLook& look) {
    const double s = intake ? -1 : 1;
    const double y = kAxisY + s * 84;
    // Cairo rectangles grow downwards, so the intake stub starts 16 above the face while the
    // exhaust stub starts on it.
    cairo_rectangle(cr, 180, intake ? y - 16 : y, 40, 16);
    FillLinear(cr, {180, 0}, look.alloy.Lighter(0.4), {220, 0}, look.alloy.Darker(0.35), true);
    Stroke(cr, kEdge, 0.7);
    // The opening from 186 to 214 must match the exit drawn by Port; it leaves 6 units of wall on
    // each side.
    cairo_rectangle(cr, 186, intake ? y - 16 : y, 28, 16);
    SetColour(cr, intake ? Hex(0x5E6874) : Hex(0x6A5A50));
    cairo_fill(cr);
    // Flange studs.
    Bolt(cr, {176, y + s * 6}, 4.5);
    Bolt(cr, {224, y + s * 6}, 4.5);
}

void ValveBody(cairo_t* cr, const Valve& v, Rgb metal) {
    const std::array<Point, 6> head = {Along(v, 0, -17), Along(v, 0, 17),  Along(v, 4, 16),
                                       Along(v, 14, 3),  Along(v, 14, -3), Along(v, 4, -16)};
    Polygon(cr, head);
    FillLinear(cr, Along(v, 0, -17), metal.Lighter(0.5), Along(v, 0, 17), metal.Darker(0.35), true);
    Stroke(cr, kEdge, 0.7);
    // The stem starts at 12, two units inside the head that ends at 14, so no gap can show between
    // them.
    const std::array<Point, 4> stem = {Along(v, 12, -2.5), Along(v, kStem, -2.5), Along(v, kStem, 2.5),
                                       Along(v, 12, 2.5)};
    Polygon(cr, stem);
    FillLinear(cr, Along(v, 40, -2.5), metal.Lighter(0.6), Along(v, 40, 2.5), metal.Darker(0.3), true);
    Stroke(cr, kEdge, 0.6);
}

void Guide(cairo_t* cr, const Valve& v) {
    // Must be drawn before ValveBody, whose narrower stem then appears to run through the guide.
    const std::array<Point, 4> guide = {Along(v, 36, -5), Along(v, 66, -5), Along(v, 66, 5), Along(v, 36, 5)};
    Polygon(cr, guide);
    FillLinear(cr, Along(v, 50, -5), Hex(0xE0B878), Along(v, 50, 5), Hex(0x8A6430), true);
    Stroke(cr, kEdge, 0.6);
}

void Spring(cairo_t* cr, const Valve& v) {
    constexpr int kTurns = 7;
    const double t0 = 64, t1 = 88;
    cairo_move_to(cr, Along(v, t0, -9).x, Along(v, t0, -9).y);
    for (int i = 1; i <= 2 * kTurns; ++i) {
        // Fourteen half turns swing between -9 and 9 while t climbs from 64 to 88, about 1.7 per
        // step. The cap drawn afterwards, from 87 to 91, hides the upper end.
        const Point p = Along(v, t0 + (t1 - t0) * i / (2.0 * kTurns), i % 2 ? 9 : -9);
        cairo_line_to(cr, p.x, p.y);
    }
    // The join style stays set on the context until PaintPushrodHead restores it, so later strokes
    // in that picture have it too.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, Hex(0x2C3A4A), 2.6);
    const std::array<Point, 4> cap = {Along(v, 87, -11), Along(v, 91, -8), Along(v, 91, 8), Along(v, 87, 11)};
    Polygon(cr, cap);
    FillLinear(cr, Along(v, 89, -11), Hex(0xE8EBEE), Along(v, 89, 11), Hex(0x80868E), true);
    Stroke(cr, kEdge, 0.6);
}

void Rocker(cairo_t* cr, const Valve& v, bool intake) {
    const double s = intake ? -1 : 1;
    // The arm runs from the valve tip over the pivot to the cup where the pushrod presses; all
    // three follow s, so both rockers mirror each other about the axis.
    const Point tip = Along(v, kStem + 2);
    const Point pivot{282, kAxisY + s * 74};
    const Point cup{272, kAxisY + s * 104};
    // Pushrod in its tube, running back along the cylinder.
    const double rodY = cup.y;
    Line(cr, {-40, rodY}, {cup.x, rodY});
    Stroke(cr, Hex(0x6C737C), 3.2);
    cairo_rectangle(cr, -42, rodY - 5, 278, 10);
    FillVertical(cr, Hex(0xF4F6F8), Hex(0x8C939C), rodY - 5, rodY + 5, true);
    Stroke(cr, kEdge, 0.6);
    cairo_rectangle(cr, 150, rodY - 6.5, 10, 13);  // rubber seal where the tube enters the head
    FillVertical(cr, Hex(0x3A3A3A), Hex(0x111111), rodY - 6.5, rodY + 6.5);
    // The tube ends at x = 236; from there to the cup the rod is drawn bare.
    Line(cr, {236, rodY}, {cup.x, rodY});
    Stroke(cr, Hex(0xA0A7B0), 3.2);
    // The rocker arm itself, a bell crank around its shaft.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, pivot.x, pivot.y);
    cairo_line_to(cr, cup.x + 4, cup.y);
    // Two strokes along one kept path: the lighter 6.5 over the dark 9 leaves an edge of 1.25 on
    // each side.
    Stroke(cr, Hex(0x3C4148), 9.0, true);
    Stroke(cr, Hex(0x9CA3AC), 6.5);
    Circle(cr, pivot, 6);
    FillLinear(cr, pivot + Point{-6, -6}, Hex(0xF0F2F4), pivot + Point{6, 6}, Hex(0x6A7078), true);
    Stroke(cr, kEdge, 0.7);
    Circle(cr, pivot, 2);
    SetColour(cr, kEdge);
    cairo_fill(cr);
    Circle(cr, tip, 3);  // adjusting screw on the valve tip
    SetColour(cr, Hex(0x5A6068));
    cairo_fill(cr);
}

void HeadCasting(cairo_t* cr, const HeadLook& look) {
    for (double x = 158; x < 254; x += look.finPitch) {
        // With a pitch of 11 the fins at 180, 191, 202 and 213 are left out, while 169 and 224
        // remain beside the ports.
        if (x > 172 && x < 222) continue;  // the ports leave here
        // Fins begin 4 units inside the casting, whose section is painted later and covers their
        // roots.
        Fin(cr, x, kAxisY - 84 - look.finReach, kAxisY - 80, look.finWidth, look.alloy);
        Fin(cr, x, kAxisY + 80, kAxisY + 84 + look.finReach, look.finWidth, look.alloy);
    }
    // Section through the casting, with the rocker chambers open on the right.
    cairo_move_to(cr, 150, kAxisY - 84);
    // Goes round clockwise from the top left. The two dents on the right, in to x = 218, are the
    // rocker chambers; the metal left between them at the axis surrounds the spark plug.
    cairo_line_to(cr, 256, kAxisY - 84);
    cairo_line_to(cr, 256, kAxisY - 70);
    cairo_line_to(cr, 232, kAxisY - 66);
    cairo_line_to(cr, 218, kAxisY - 24);
    cairo_line_to(cr, 256, kAxisY - 14);
    cairo_line_to(cr, 256, kAxisY + 14);
    cairo_line_to(cr, 218, kAxisY + 24);
    cairo_line_to(cr, 232, kAxisY + 66);
    cairo_line_to(cr, 256, kAxisY + 70);
    cairo_line_to(cr, 256, kAxisY + 84);
    cairo_line_to(cr, 150, kAxisY + 84);
    cairo_close_path(cr);
    Hatch(cr, look.alloy);
    // The far wall of the rocker chambers.
    for (double s : {-1.0, 1.0}) {
        // These corners repeat the dents in the casting outline, so a change to one must be made
        // to the other.
        const std::array<Point, 4> room = {Point{256, kAxisY + s * 70}, Point{232, kAxisY + s * 66},
                                           Point{218, kAxisY + s * 24}, Point{256, kAxisY + s * 14}};
        Polygon(cr, room);
        FillVertical(cr, look.alloy.Darker(0.25), look.alloy.Darker(0.45), kAxisY - 70, kAxisY + 70);
    }
    // Combustion chamber.
    cairo_save(cr);
    // A unit half circle scaled by 26 and 42 becomes a half ellipse that opens towards the
    // cylinder and reaches x = 176.
    cairo_translate(cr, 150, kAxisY);
    cairo_scale(cr, 26, 42);
    cairo_arc(cr, 0, 0, 1, -kPi / 2, kPi / 2);
    // Cairo stores path points already transformed, so the shape survives the restore while the
    // gradient below uses ordinary coordinates again.
    cairo_restore(cr);
    cairo_close_path(cr);
    FillVertical(cr, Hex(0x3A2E28), Hex(0x1C1A1A), kAxisY - 42, kAxisY + 42);
    Line(cr, {150, kAxisY - 84}, {150, kAxisY + 84});  // gasket face
    Stroke(cr, Hex(0x6B4A2A), 2.0);
}

void SparkPlug(cairo_t* cr, bool capped) {
    const double y = kAxisY;
    cairo_rectangle(cr, 172, y - 5, 26, 10);  // thread
    FillVertical(cr, Hex(0xD8DCE0), Hex(0x7A8088), y - 5, y + 5);
    // Slanted strokes suggest the thread; the last starts at 196 and ends at 197.5, still within
    // the body that stops at 198.
    for (double x = 175; x < 198; x += 3) Line(cr, {x, y - 5}, {x + 1.5, y + 5});
    Stroke(cr, Hex(0x60666E), 0.6);
    cairo_rectangle(cr, 198, y - 9, 14, 18);  // hex
    FillVertical(cr, Hex(0xEEF0F2), Hex(0x80868E), y - 9, y + 9, true);
    Stroke(cr, kEdge, 0.6);
    const std::array<Point, 4> insulator = {Point{212, y - 6}, Point{248, y - 4}, Point{248, y + 4}, Point{212, y + 6}};
    Polygon(cr, insulator);
    FillVertical(cr, Hex(0xFFFFFF), Hex(0xC8CCD0), y - 6, y + 6, true);
    Stroke(cr, kEdge, 0.6);
    if (capped) {
        // The cap starts at 240 and overlaps the last 8 units of the insulator. Without a cap, the
        // bare terminal is drawn from 248 instead.
        RoundedRect(cr, 240, y - 8, 46, 16, 6);
        FillVertical(cr, Hex(0x4A4A4A), Hex(0x111111), y - 8, y + 8);
        Line(cr, {286, y}, {340, y - 8});
        Stroke(cr, Hex(0x151515), 5.0);
    } else {
        cairo_rectangle(cr, 248, y - 2.5, 10, 5);
        SetColour(cr, Hex(0x9AA0A8));
        cairo_fill(cr);
    }
}

void CoverOutline(cairo_t* cr, double x0) { RoundedRect(cr, x0, kAxisY - 114, 318 - x0, 228, 16); }

void PhantomCover(cairo_t* cr) {
    CoverOutline(cr, 256);
    SetColour(cr, Hex(0x6A8CB0), 0.08);
    // Keeps the outline for the dashed stroke that follows.
    cairo_fill_preserve(cr);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    Stroke(cr, Hex(0x4A6A90), 1.2);
    // Dashes belong to the context, not the path; left on, they would break up the spark plug and
    // bolts drawn next.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void SolidCover(cairo_t* cr, const HeadLook& look) {
    CoverOutline(cr, 256);
    FillLinear(cr, {256, 0}, look.cover.Lighter(0.35), {312, 0}, look.cover.Darker(0.4), true);
    Stroke(cr, kEdge, 1.0);
    for (int i = -3; i <= 3; ++i) {  // cast ribs
        // No rib at the axis, where SparkPlug later places its cap.
        if (i == 0) continue;
        const double y = kAxisY + i * 24;
        RoundedRect(cr, 264, y - 3, 46, 6, 3);
        FillVertical(cr, look.cover.Lighter(0.55), look.cover.Darker(0.2), y - 3, y + 3);
    }
    for (double y : {kAxisY - 100, kAxisY + 100}) Bolt(cr, {290, y}, 5);
    // An empty number leaves the cover plain.
    if (*look.castNumber) {
        const std::string markup = std::string("<b>") + look.castNumber + "</b>";
        TextStyle style{.pixelSize = 22, .bold = true, .colour = look.cover.Darker(0.55), .align = Align::Centre};
        // A dark copy 1.5 units to the right and below, then a light one on top, makes the digits
        // look raised.
        DrawText(cr, markup, {288.5, kAxisY - 44.5}, style);
        style.colour = look.cover.Lighter(0.45);
        DrawText(cr, markup, {287, kAxisY - 46}, style);
    }
}

void PaintPushrodHead(cairo_t* cr, const HeadLook& look) {
    Backdrop(cr);
    cairo_save(cr);
    // Maps drawing point (172, 120) to the picture's centre and shrinks everything around it: x =
    // 318 lands near 286. The backdrop is painted before this so that its grid stays on whole
    // pixels.
    cairo_translate(cr, kWidth / 2.0, kAxisY);
    cairo_scale(cr, 0.86, 0.86);
    cairo_translate(cr, -172, -kAxisY);
    // From here the parts are painted from back to front, and each covers what lies beneath it;
    // changing the order changes what is visible.
    Cylinder(cr, look);
    HeadCasting(cr, look);
    const Valve in = MakeValve(true), ex = MakeValve(false);
    Port(cr, in, true);
    Port(cr, ex, false);
    PortStub(cr, true, look);
    PortStub(cr, false, look);
    for (const Valve& v : {in, ex}) {
        Guide(cr, v);
        // The intake seat lies at y = 98, above the axis at 120, and gets the steel colour; the
        // exhaust seat at 142 gets the warmer one.
        ValveBody(cr, v, v.seat.y < kAxisY ? kSteel : Hex(0xB0A898));
        Spring(cr, v);
    }
    Rocker(cr, in, true);
    Rocker(cr, ex, false);
    if (look.coverOn) {
        SolidCover(cr, look);
    } else {
        PhantomCover(cr);
    }
    // Comes after the cover so that the plug or its cap shows through it.
    SparkPlug(cr, look.coverOn);
    for (double y : {kAxisY - 60.0, kAxisY + 60.0}) Bolt(cr, {163, y}, 5.5);
    cairo_restore(cr);
}

// --- four-valve twin-cam head, seen from above ------------------------------

constexpr std::array<double, 4> kBores = {100, 158, 216, 274};
// Centre lines of the two camshafts; their midpoint, 122, is the row of spark plugs.
constexpr double kCamIn = 92, kCamEx = 152;

void Sprocket(cairo_t* cr, Point c, double r) {
    constexpr int kTeeth = 24;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * kTeeth; ++i) {
        // 48 points in steps of 7.5 degrees alternate between r and r - 2.5, which gives 24
        // pointed teeth.
        const double a = kPi * i / kTeeth;
        const double rr = i % 2 ? r - 2.5 : r;
        cairo_line_to(cr, c.x + std::cos(a) * rr, c.y + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    FillLinear(cr, c + Point{-r, -r}, Hex(0xE4E7EA), c + Point{r, r}, Hex(0x767C84), true);
    Stroke(cr, kEdge, 0.7);
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * kPi * i / 3 + 0.5;
        // All three holes are gathered in one path and filled together after the loop; Circle
        // begins its own sub-path, so no lines join them.
        Circle(cr, c + Point{std::cos(a), std::sin(a)} * (r * 0.55), r * 0.2);
    }
    SetColour(cr, Hex(0x50565E));
    cairo_fill(cr);
    Bolt(cr, c, 5);
}

void Chain(cairo_t* cr, Point top, Point bottom, double r) {
    cairo_new_sub_path(cr);
    // The arc over the top sprocket and the arc under the lower one are enough: Cairo joins them
    // with the right strand, and closing the path adds the left one.
    cairo_arc(cr, top.x, top.y, r + 2, kPi, 2 * kPi);
    cairo_arc(cr, bottom.x, bottom.y, r + 2, 0, kPi);
    cairo_close_path(cr);
    Stroke(cr, Hex(0x30343A), 5.0, true);
    const double dash[] = {3, 2};
    // Light dashes over the dark band look like links. They are switched off again below, or the
    // sprocket outlines would be dashed as well.
    cairo_set_dash(cr, dash, 2, 0);
    Stroke(cr, Hex(0xA8AEB6), 2.6);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Tensioner rail on the slack side.
    RoundedRect(cr, top.x - r - 12, top.y + 6, 7, bottom.y - top.y - 12, 3.5);
    // With the sprocket at x = 38 and r = 22 the rail covers 4 to 11, just left of the chain's
    // outer edge at 11.5.
    FillLinear(cr, {top.x - r - 12, 0}, Hex(0x3A6A3A), {top.x - r - 5, 0}, Hex(0x1E3A1E));
}

void Bucket(cairo_t* cr, Point c) {
    Circle(cr, c, 11.5);
    FillLinear(cr, c + Point{-11, -11}, Hex(0xF2F4F6), c + Point{11, 11}, Hex(0x7E848C), true);
    Stroke(cr, kEdge, 0.7);
    Circle(cr, c, 7);  // shim
    // The gradient runs the opposite way to the bucket's, which sets the shim off from it.
    FillLinear(cr, c + Point{7, 7}, Hex(0xE8ECF0), c + Point{-7, -7}, Hex(0x9AA0A8), true);
    Stroke(cr, Hex(0x6A7078), 0.5);
}

void Camshaft(cairo_t* cr, double y, double x1) {
    cairo_rectangle(cr, 38, y - 5, x1 - 38, 10);
    FillVertical(cr, Hex(0xF0F2F4), Hex(0x6E747C), y - 5, y + 5, true);
    Stroke(cr, kEdge, 0.6);
    for (double bore : kBores) {
        for (double dx : {-13.0, 13.0}) {
            const double x = bore + dx;
            // Leaves out lobes that would pass the broken end. For x1 = 246 the last one drawn is
            // at 229; those at 261 and 287 are dropped, so the fourth cylinder's buckets stay
            // visible.
            if (x + 8 > x1) continue;
            RoundedRect(cr, x - 7, y - 13, 14, 26, 6);  // lobe
            FillLinear(cr, {x - 7, 0}, Hex(0xD8DCE0), {x + 7, 0}, Hex(0x80868E), true);
            Stroke(cr, kEdge, 0.6);
        }
    }
    // Broken-off end, drawn as a zigzag.
    cairo_move_to(cr, x1, y - 7);
    cairo_line_to(cr, x1 + 4, y - 2);
    cairo_line_to(cr, x1 - 3, y + 2);
    cairo_line_to(cr, x1 + 2, y + 7);
    Stroke(cr, kEdge, 1.0);
}

void BearingCap(cairo_t* cr, double x, double y) {
    // At 32 high the cap spans the 10-high shaft and must be drawn after it, with a bolt on either
    // side.
    RoundedRect(cr, x - 7, y - 16, 14, 32, 3);
    FillLinear(cr, {x - 7, 0}, Hex(0xD4D9DF), {x + 7, 0}, Hex(0x8A9099), true);
    Stroke(cr, kEdge, 0.6);
    Bolt(cr, {x, y - 11}, 3.4);
    Bolt(cr, {x, y + 11}, 3.4);
}

void PaintTwinCamHead(cairo_t* cr) {
    Backdrop(cr);
    const Rgb alloy = Hex(0xB4BAC2);
    RoundedRect(cr, 62, 44, 250, 156, 12);
    FillVertical(cr, alloy.Lighter(0.4), alloy.Darker(0.25), 44, 200, true);
    Stroke(cr, kEdge, 1.2);
    RoundedRect(cr, 70, 52, 234, 140, 8);  // cam chamber floor
    FillVertical(cr, alloy.Darker(0.1), alloy.Darker(0.35), 52, 192, true);
    Stroke(cr, alloy.Darker(0.5), 0.8);
    // Six bolts along each edge, from 78 to 268, centred in the 8-unit rim between the casting and
    // the chamber floor.
    for (double x = 78; x < 306; x += 38) {  // cover bolt bosses round the rim
        Bolt(cr, {x, 48}, 3.2);
        Bolt(cr, {x, 196}, 3.2);
    }
    for (double bore : kBores) {
        for (double y : {kCamIn, kCamEx}) {
            // The offset of 13 is the same as for the lobes in Camshaft; change both together or
            // the lobes no longer sit over their buckets.
            Bucket(cr, {bore - 13, y});
            Bucket(cr, {bore + 13, y});
        }
        Circle(cr, {bore, (kCamIn + kCamEx) / 2}, 9);  // spark plug well
        // 113 and 131 are the well's centre at 122 less and plus its radius of 9, so they must
        // follow if the camshafts move.
        FillVertical(cr, Hex(0x2A2E34), Hex(0x4A5058), 113, 131);
        Bolt(cr, {bore, (kCamIn + kCamEx) / 2}, 5);
    }
    const double camEnd = 246;  // the last cylinder's cams are cut away
    Camshaft(cr, kCamIn, camEnd);
    Camshaft(cr, kCamEx, camEnd);
    // The first two lie midway between bores, as (100 + 158) / 2 = 129. The third is moved 14 left
    // to 231, so its right edge at 238 stays on the shaft that ends at 246.
    for (double x : {129.0, 187.0, 245.0 - 14}) {
        BearingCap(cr, x, kCamIn);
        BearingCap(cr, x, kCamEx);
    }
    // The chain goes first, so the sprockets cover its inner edge and the start of the shafts.
    Chain(cr, {38, kCamIn}, {38, kCamEx}, 22);
    Sprocket(cr, {38, kCamIn}, 22);
    Sprocket(cr, {38, kCamEx}, 22);
}

}  // namespace

void WriteHeads(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "heads";
    EnsureDirectory(dir);
    {
        Canvas canvas(kWidth, kHeight);
        // The cover is off, so its colour and number are not used; PhantomCover draws the outline
        // and the plug stays without a cap.
        const HeadLook look{Hex(0xB9BFC7), 11, 6, 14, false, Hex(0x000000), ""};
        PaintPushrodHead(canvas.Cr(), look);
        canvas.Save(dir / "head_0.png");
    }
    {
        Canvas canvas(kWidth, kHeight);
        PaintTwinCamHead(canvas.Cr());
        canvas.Save(dir / "head_1.png");
    }
    {
        Canvas canvas(kWidth, kHeight);
        // Closer, thinner fins and a fitted cover; the same painter then adds the cast number and
        // the plug cap.
        const HeadLook look{Hex(0xC9BFA4), 8, 5, 13, true, Hex(0x2A2C30), "75"};
        PaintPushrodHead(canvas.Cr(), look);
        canvas.Save(dir / "head_2.png");
    }
}

}  // namespace artwork
