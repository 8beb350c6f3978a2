/*
 * Paints the unmoving part of a clip's scene into one Cairo image, larger than the picture by a
 * margin. DrawBackdrop() lays down a gradient, then a dashboard or an engine bay, the housings of
 * the other lights, a vignette and finally grain. Later shapes cover earlier ones, so the lamp's
 * surroundings come after the random scenery. Positions come from the layout and variety from
 * generators seeded by the clip, so an added or removed random draw changes what follows it in the
 * same generator.
 */
#include "tools/clipmaker/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/clipmaker/Random.h"

namespace clipmaker::detail {

namespace {

// Blue is raised by 5 % for a slightly cool grey. Cairo clamps components to 1, so v = 1 is still
// valid.
void SetGrey(cairo_t* cr, double v, double alpha = 1.0) { cairo_set_source_rgba(cr, v, v, v * 1.05, alpha); }

// Only builds the path; the caller fills or strokes it. The radius is limited to half the shorter
// side, or the corner arcs would overlap. The new sub-path keeps Cairo from drawing a line from an
// earlier point to the first arc.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// A moulded plastic panel: a flat grey face, a light upper edge, a dark lower
// edge and a screw in two corners.
void Panel(cairo_t* cr, double x, double y, double w, double h, double grey) {
    const double r = std::min(w, h) * 0.12;
    RoundedRect(cr, x + 1.5, y + 2.5, w, h, r);  // shadow
    SetGrey(cr, 0.0, 0.5);
    cairo_fill(cr);
    RoundedRect(cr, x, y, w, h, r);
    Pattern face(cairo_pattern_create_linear(x, y, x, y + h));
    cairo_pattern_add_color_stop_rgb(face.get(), 0, grey * 1.25, grey * 1.25, grey * 1.3);
    cairo_pattern_add_color_stop_rgb(face.get(), 1, grey * 0.8, grey * 0.8, grey * 0.85);
    cairo_set_source(cr, face.get());
    // Keeps the outline so that the stroke below can draw the rim on the same path.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetGrey(cr, std::min(1.0, grey * 2.2));
    cairo_stroke(cr);
    // Screw radius: 5 % of the shorter side, but at least 1.5 px so that it stays visible on small
    // panels. The centres lie 2.2 radii in from the top left and bottom right corners.
    const double s = std::max(1.5, std::min(w, h) * 0.05);
    for (const auto& [sx, sy] : {std::pair{x + 2.2 * s, y + 2.2 * s}, std::pair{x + w - 2.2 * s, y + h - 2.2 * s}}) {
        cairo_arc(cr, sx, sy, s, 0, 2 * std::numbers::pi);
        SetGrey(cr, grey * 0.5);
        cairo_fill(cr);
        cairo_move_to(cr, sx - s * 0.7, sy);
        cairo_line_to(cr, sx + s * 0.7, sy);
        SetGrey(cr, grey * 1.8);
        cairo_stroke(cr);
    }
}

// A rev counter: black face, grey rim, bright ticks over 270 degrees and a
// red needle; bright, still marks a lamp finder must not take for the lamp.
void Dial(cairo_t* cr, double cx, double cy, double radius, double needle) {
    // The needle's value is a share of the sweep, 0 at the first tick and 1 at the last.
    cairo_arc(cr, cx, cy, radius * 1.08, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.3);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.03);
    cairo_fill(cr);
    // With y pointing down, angles grow clockwise: the scale starts at 135 degrees, lower left,
    // and runs over the top to 405, lower right.
    const double from = 0.75 * std::numbers::pi, sweep = 1.5 * std::numbers::pi;
    for (int i = 0; i <= 40; ++i) {
        // 40 steps of 6.75 degrees; every fourth tick is long, which makes 11 long ones.
        const bool major = i % 4 == 0;
        const double a = from + sweep * i / 40.0;
        const double inner = radius * (major ? 0.78 : 0.86);
        cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
        cairo_line_to(cr, cx + radius * 0.94 * std::cos(a), cy + radius * 0.94 * std::sin(a));
        cairo_set_line_width(cr, std::max(1.0, radius * (major ? 0.04 : 0.018)));
        SetGrey(cr, major ? 0.8 : 0.55);
        cairo_stroke(cr);
    }
    // The red zone.
    cairo_arc(cr, cx, cy, radius * 0.9, from + sweep * 0.8, from + sweep);
    // The arc covers the last fifth of the scale.
    cairo_set_line_width(cr, std::max(1.5, radius * 0.06));
    cairo_set_source_rgb(cr, 0.55, 0.06, 0.04);
    cairo_stroke(cr);
    // A needle of 0.3 stands at 135 + 81 = 216 degrees, far from the red arc that starts at 0.8.
    // The short tail points the opposite way, and the hub drawn last covers the pivot.
    const double a = from + sweep * needle;
    cairo_move_to(cr, cx - radius * 0.15 * std::cos(a), cy - radius * 0.15 * std::sin(a));
    cairo_line_to(cr, cx + radius * 0.82 * std::cos(a), cy + radius * 0.82 * std::sin(a));
    cairo_set_line_width(cr, std::max(1.5, radius * 0.035));
    cairo_set_source_rgb(cr, 0.85, 0.25, 0.08);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius * 0.09, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.15);
    cairo_fill(cr);
}

// A round lamp of the cluster that stays dark: a chrome bezel around tinted glass.
void DarkLamp(cairo_t* cr, Point at, double radius, Colour tint) {
    // The gradient ends at the glass radius, while the bezel reaches 1.3 times that; beyond its
    // ends Cairo goes on with the end colours.
    cairo_arc(cr, at.x, at.y, radius * 1.3, 0, 2 * std::numbers::pi);
    Pattern bezel(cairo_pattern_create_linear(at.x, at.y - radius, at.x, at.y + radius));
    cairo_pattern_add_color_stop_rgb(bezel.get(), 0, 0.45, 0.45, 0.47);
    cairo_pattern_add_color_stop_rgb(bezel.get(), 1, 0.12, 0.12, 0.13);
    cairo_set_source(cr, bezel.get());
    cairo_fill(cr);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_fill(cr);
}

// The housing around one of the other lights: a grey ring, dark inside.
void Fitting(cairo_t* cr, Point at, double radius) {
    cairo_arc(cr, at.x, at.y, radius * 1.35, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.22);
    cairo_fill(cr);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.1);
    cairo_fill(cr);
}

// Scenery goes first and the lamp's cluster last, so no random panel, seam or dial can cover the
// lamp.
void Dashboard(cairo_t* cr, const ClipSpec& spec, const Layout& layout, Random& random) {
    const double w = spec.width, h = spec.height, d = spec.lampDiameter;
    for (int i = 0; i < 5; ++i) {
        const double pw = w * random.Uniform(0.2, 0.45), ph = h * random.Uniform(0.12, 0.35);
        Panel(cr, random.Uniform(-0.1, 0.9) * w, random.Uniform(-0.1, 0.9) * h, pw, ph, random.Uniform(0.09, 0.2));
    }
    // Two seams across the dashboard.
    for (int i = 0; i < 2; ++i) {
        // The seam starts and ends a full picture width outside, so it also crosses the margin.
        // The same path is stroked twice, wide and dark, then thin and light, to look like a
        // groove.
        const double y = h * random.Uniform(0.1, 0.9);
        cairo_move_to(cr, -w, y);
        cairo_line_to(cr, 2 * w, y + h * random.Uniform(-0.1, 0.1));
        cairo_set_line_width(cr, 2.0);
        SetGrey(cr, 0.02);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 0.8);
        SetGrey(cr, 0.3, 0.6);
        cairo_stroke(cr);
    }
    const double side = std::min(w, h);
    // The dial goes on the side away from the lamp: a lamp at 0.6 of the width puts it at 0.24,
    // one at 0.3 puts it at 0.76.
    const double dialX = (layout.lamp.x >= w / 2 ? 0.24 : 0.76) * w;
    Dial(cr, dialX, h * random.Uniform(0.35, 0.5), side * 0.22, random.Uniform(0.05, 0.3));
    // The warning lamp's cluster: the lamp between two lamps that stay dark.
    Panel(cr, layout.lamp.x - 4.0 * d, layout.lamp.y - 1.4 * d, 8.0 * d, 2.8 * d, 0.07);
    // The neighbours' bezels span 1.98 to 3.02 lamp diameters from the centre, clear of the lamp's
    // own bezel at 0.65 and inside the panel's edge at 4.
    DarkLamp(cr, {layout.lamp.x - 2.5 * d, layout.lamp.y}, d * 0.4, {0.03, 0.16, 0.06});
    DarkLamp(cr, {layout.lamp.x + 2.5 * d, layout.lamp.y}, d * 0.4, {0.04, 0.07, 0.2});
    DarkLamp(cr, layout.lamp, d / 2, {0, 0, 0});  // its glass is drawn with each frame
}

// The plug is painted after casings and cables so that it stays on top of them.
void EngineBay(cairo_t* cr, const ClipSpec& spec, const Layout& layout, Random& random) {
    const double w = spec.width, h = spec.height, d = spec.lampDiameter;
    // Cast engine casings: large shapes with a metallic sheen.
    for (int i = 0; i < 3; ++i) {
        const double cx = random.Uniform(0, 1) * w, cy = random.Uniform(0, 1) * h;
        const double r = std::min(w, h) * random.Uniform(0.2, 0.4);
        // The inner circle is shifted up and to the left, which puts the highlight there as if lit
        // from that side.
        Pattern sheen(cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r));
        const double grey = random.Uniform(0.15, 0.3);
        cairo_pattern_add_color_stop_rgb(sheen.get(), 0, grey * 1.8, grey * 1.8, grey * 1.8);
        cairo_pattern_add_color_stop_rgb(sheen.get(), 1, grey * 0.4, grey * 0.4, grey * 0.45);
        // Set before the scaling below, because Cairo ties a source to the coordinates in force
        // when it is set. Only the outline is flattened, not the sheen.
        cairo_set_source(cr, sheen.get());
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1.0, random.Uniform(0.5, 1.0));
        cairo_arc(cr, 0, 0, r, 0, 2 * std::numbers::pi);
        // The path is not part of the saved state, so the ellipse survives the restore and is
        // filled afterwards.
        cairo_restore(cr);
        cairo_fill(cr);
    }
    // Cables: thick dark curves with a faint highlight.
    for (int i = 0; i < 5; ++i) {
        // Both ends may lie up to 20 % outside the picture, so many cables seem to pass through
        // it.
        cairo_move_to(cr, random.Uniform(-0.2, 1.2) * w, random.Uniform(-0.2, 1.2) * h);
        cairo_curve_to(cr, random.Uniform(0, 1) * w, random.Uniform(0, 1) * h, random.Uniform(0, 1) * w,
                       random.Uniform(0, 1) * h, random.Uniform(-0.2, 1.2) * w, random.Uniform(-0.2, 1.2) * h);
        // At a height of 480 this gives 7.2 to 19.2 px; the highlight takes a fifth of it.
        const double thickness = std::max(2.0, h * random.Uniform(0.015, 0.04));
        cairo_set_line_width(cr, thickness);
        SetGrey(cr, 0.04);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, thickness * 0.2);
        SetGrey(cr, 0.28, 0.7);
        cairo_stroke(cr);
    }
    // The diagnosis plug: a black housing with the LED, its cable leaving downwards.
    const Point p = layout.lamp;
    // The cable starts one diameter below the lamp's centre and the housing reaches 1.1, so the
    // housing, drawn next, hides the cable's upper end.
    cairo_move_to(cr, p.x, p.y + d);
    cairo_curve_to(cr, p.x, p.y + 3 * d, p.x + 3 * d, p.y + 2 * d, p.x + 2 * d, p.y + 8 * d);
    cairo_set_line_width(cr, d * 0.5);
    SetGrey(cr, 0.05);
    cairo_stroke(cr);
    RoundedRect(cr, p.x - 1.6 * d, p.y - 1.1 * d, 3.2 * d, 2.2 * d, d * 0.3);
    SetGrey(cr, 0.025);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetGrey(cr, 0.18);
    cairo_stroke(cr);
    // A recess a little wider than the lamp, which leaves a grey ring of 0.15 diameters around it.
    cairo_arc(cr, p.x, p.y, d * 0.65, 0, 2 * std::numbers::pi);
    SetGrey(cr, 0.1);
    cairo_fill(cr);
}

// Grain: the surface's texture, a few grey levels up or down in small blocks.
void Grain(cairo_surface_t* surface, Random& random) {
    // Cairo must finish pending drawing before the pixels are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // One offset for each 2 x 2 block.
    const int blocksWide = (width + 1) / 2;
    // Both block counts round up, so an odd last column or row has a block too: a width of 641
    // gives 321 blocks.
    std::vector<int> offsets(static_cast<std::size_t>(blocksWide) * static_cast<std::size_t>((height + 1) / 2));
    // The cast cuts towards zero: -5.4 becomes -5, and everything between -1 and 1 becomes 0, so 0
    // is the most frequent offset.
    for (int& offset : offsets) offset = static_cast<int>(random.Uniform(-6.0, 6.0));
    for (int y = 0; y < height; ++y) {
        unsigned char* pixel = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            // With 321 blocks to a row, the pixel at x 7, y 5 uses offset 2 * 321 + 3 = 645.
            const int offset = offsets[static_cast<std::size_t>(y / 2 * blocksWide + x / 2)];
            // RGB24 takes four bytes a pixel; on little-endian machines the first three are the
            // colours and the fourth is unused. Without the clamp, 2 - 5 would wrap round to 253
            // and leave a bright speck.
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<unsigned char>(std::clamp(pixel[c] + offset, 0, 255));
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

namespace {

// A Cairo object keeps its first error and ignores later drawing, so one check after a series of
// calls is enough.
void ThrowUnless(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw ClipError(std::string("cannot draw the picture: ") + cairo_status_to_string(status));
    }
}

}  // namespace

void CheckCairo(cairo_surface_t* surface) { ThrowUnless(cairo_surface_status(surface)); }

void CheckCairo(cairo_t* context) { ThrowUnless(cairo_status(context)); }

Surface DrawBackdrop(const ClipSpec& spec, const Layout& layout, int margin) {
    // A width of 640 with a margin of 20 gives 680. On failure Cairo returns an object in an error
    // state, not null, hence the status check.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width + 2 * margin, spec.height + 2 * margin));
    CheckCairo(surface.get());
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // From here on, (0, 0) is the picture's corner and the margin has negative coordinates, so
    // positions from the layout can be used unchanged.
    cairo_translate(cr, margin, margin);

    const double w = spec.width, h = spec.height;
    Pattern base(cairo_pattern_create_linear(0, -margin, 0, h + margin));
    const double top = spec.led ? 0.07 : 0.11;
    cairo_pattern_add_color_stop_rgb(base.get(), 0, top, top, top * 1.1);
    cairo_pattern_add_color_stop_rgb(base.get(), 1, top * 0.35, top * 0.35, top * 0.4);
    cairo_set_source(cr, base.get());
    cairo_paint(cr);

    // Layout choices come after the glass's, from the same stream.
    Random random(spec.seed, Stream::Layout, 1);
    if (spec.led) {
        EngineBay(cr, spec, layout, random);
    } else {
        Dashboard(cr, spec, layout, random);
    }
    const double light = layout.lightDiameter / 2;
    // The housings come after the scenery so that nothing covers them. They draw no random
    // numbers, so these switches do not shift the random sequence.
    if (spec.conditions.steadyLight) Fitting(cr, layout.steadyLight, light);
    if (spec.conditions.flickerLight) Fitting(cr, layout.flickerLight, light);

    // The light falls off towards the scene's edges.
    Pattern vignette(
        cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2, std::hypot(w, h) * 0.6));
    // Clear up to 0.35 of the shorter side, then darker outwards. At 640 x 480 the radii are 168
    // and 480; a corner is 400 from the centre, which gives about 33 % black.
    cairo_pattern_add_color_stop_rgba(vignette.get(), 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette.get(), 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, vignette.get());
    cairo_paint(cr);
    // Drawing errors are kept in the context, so they must be read before it is released.
    CheckCairo(cr);
    context.reset();

    // A separate generator, so the grain does not depend on how many numbers the scenery used. It
    // is applied after the vignette, which therefore does not weaken it in the corners.
    Random grain(spec.seed, Stream::Layout, 2);
    Grain(surface.get(), grain);
    CheckCairo(surface.get());
    return surface;
}

}  // namespace clipmaker::detail
