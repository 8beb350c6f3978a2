/*
 * Renders one frame of the clip into a single Cairo surface that is reused for each call. The
 * constructor prepares what stays the same between frames: layout, backdrop, camera and noise.
 * Draw then sets the camera's pose, repaints the backdrop, adds the lamp and lights as averaged
 * over the exposure, and runs the pixel effects in place. The returned Picture points into that
 * surface, so its pixels must be used before the next Draw and while the drawer lives.
 */
#include "tools/clipmaker/FrameDrawer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/clipmaker/Schedule.h"

namespace clipmaker::detail {

namespace {

// Enough scene beyond the picture's edges for the hand's drift (up to 4.4 %)
// and turn (up to 2.2 degrees, which moves a corner by 4 % of the diagonal).
constexpr double kHandMargin = 0.12;

// Share 0 gives `a` and 1 gives `b`; nothing is clamped, so callers keep it within 0..1.
Colour Mix(Colour a, Colour b, double share) {
    return {a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share};
}

void AddStop(cairo_pattern_t* pattern, double offset, Colour c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

}  // namespace

FrameDrawer::FrameDrawer(const ClipSpec& spec)
    : spec_(spec),
      camera_(spec),
      layout_(LayOut(spec)),
      noise_(spec.seed, spec.conditions.noise),
      margin_(spec.conditions.handHeld ? static_cast<int>(std::ceil(kHandMargin * std::max(spec.width, spec.height)))
                                       : 0),
      backdrop_(DrawBackdrop(spec, layout_, margin_)),
      frame_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width, spec.height)) {
    CheckCairo(frame_.get());
    context_.reset(cairo_create(frame_.get()));
}

Picture FrameDrawer::Draw(std::uint64_t index, double time) {
    cairo_t* cr = context_.get();
    const Conditions& c = spec_.conditions;
    const double exposure = ExposureSeconds(spec_);

    // From here on the context draws in scene coordinates.
    const Pose pose = camera_.PoseAt(time);
    // The context keeps its matrix between frames, hence the reset. Cairo applies the last call
    // first: a point is taken relative to the centre, turned, then moved to the drifted centre.
    cairo_identity_matrix(cr);
    cairo_translate(cr, spec_.width / 2.0 + pose.dx, spec_.height / 2.0 + pose.dy);
    cairo_rotate(cr, pose.angle);
    cairo_translate(cr, -spec_.width / 2.0, -spec_.height / 2.0);

    // SOURCE replaces the previous frame's pixels, effects included, instead of blending over
    // them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, backdrop_.get(), -margin_, -margin_);
    // The filter belongs to the source pattern, so it has to follow cairo_set_source_surface. A
    // still backdrop lands on whole pixels and needs no interpolation.
    cairo_pattern_set_filter(cairo_get_source(cr), c.handHeld ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_FAST);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    DrawLamp(cr, LitOver(spec_.lit, time, time + exposure));
    const double light = layout_.lightDiameter / 2;
    if (c.steadyLight) DrawLight(cr, layout_.steadyLight, light, {1.0, 1.0, 1.0}, 0.9);
    // An average of 2/pi gives level 0.85; from about 0.75 upwards the level stays at 1.
    if (c.flickerLight) {
        // A steady lamp on the mains collects 2/pi of its peak on average.
        const double level = std::min(1.0, 0.85 * MainsOver(time, time + exposure) / (2.0 / std::numbers::pi));
        DrawLight(cr, layout_.flickerLight, light, {level, level * 0.95, level * 0.8}, 0.6 * level);
    }
    CheckCairo(cr);
    // Cairo must finish its drawing before the pixels are touched directly, and be told afterwards
    // that they changed.
    cairo_surface_flush(frame_.get());

    const Picture picture{cairo_image_surface_get_data(frame_.get()), spec_.width, spec_.height,
                          cairo_image_surface_get_stride(frame_.get())};
    // Noise comes last so that it is neither smeared by the blur nor scaled by the gain.
    Blur(picture, c.blur);
    if (c.exposurePumping) Amplify(picture, camera_.GainAt(time));
    if (c.noise > 0) noise_.Add(picture, index);
    cairo_surface_mark_dirty(frame_.get());
    return picture;
}

void FrameDrawer::DrawLamp(cairo_t* cr, double share) const {
    const Point p = layout_.lamp;
    const double r = spec_.lampDiameter / 2.0;
    const Glass& g = layout_.glass;
    if (share > 0) {
        // The glow around a lit lamp adds to what lies behind it.
        Pattern glow(cairo_pattern_create_radial(p.x, p.y, r * 0.8, p.x, p.y, r * 3.0));
        AddStop(glow.get(), 0, g.litEdge, 0.6 * share);
        AddStop(glow.get(), 1, g.litEdge, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_set_source(cr, glow.get());
        cairo_arc(cr, p.x, p.y, r * 3.0, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // The opaque glass covers the inner part of the glow, which therefore shows only outside the
    // lamp's rim.
    Pattern glass(cairo_pattern_create_radial(p.x, p.y, 0, p.x, p.y, r));
    AddStop(glass.get(), 0, Mix(g.darkCore, g.litCore, share));
    AddStop(glass.get(), 0.55, Mix(g.darkCore, g.litCore, share * 0.9));
    AddStop(glass.get(), 1, Mix(g.darkEdge, g.litEdge, share));
    cairo_set_source(cr, glass.get());
    cairo_arc(cr, p.x, p.y, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // A reflection on the glass, there whether the lamp is lit or not.
    cairo_save(cr);
    cairo_translate(cr, p.x - r * 0.35, p.y - r * 0.4);
    // The unit circle becomes an ellipse; the path survives cairo_restore, which brings back only
    // the matrix and other state.
    cairo_scale(cr, r * 0.35, r * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

// The halo is added to the scene first, then the opaque disc hides its centre.
void FrameDrawer::DrawLight(cairo_t* cr, Point at, double radius, Colour colour, double glow) const {
    Pattern halo(cairo_pattern_create_radial(at.x, at.y, radius * 0.9, at.x, at.y, radius * 4.0));
    AddStop(halo.get(), 0, colour, glow);
    AddStop(halo.get(), 1, colour, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source(cr, halo.get());
    cairo_arc(cr, at.x, at.y, radius * 4.0, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

}  // namespace clipmaker::detail
