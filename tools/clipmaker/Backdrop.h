#pragma once
#include <cairo.h>

#include <memory>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Layout.h"

// The still part of the scene: a dashboard (or, behind an LED, an engine
// bay) with panels, a dial, edges and texture, drawn once per clip.
namespace clipmaker::detail {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternFree {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternFree>;

// The still scene, `margin` pixels larger than the picture on every side so
// that a drifting, turning picture never shows its edge. Its (margin, margin)
// is the picture's (0, 0).
Surface DrawBackdrop(const ClipSpec& spec, const Layout& layout, int margin);

// Throws ClipError when Cairo failed to make `surface` or draw on it.
void CheckCairo(cairo_surface_t* surface);
void CheckCairo(cairo_t* context);

}  // namespace clipmaker::detail
