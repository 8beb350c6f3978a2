/*
 * Turns a string of Pango markup into painted text and returns its final height, so that callers
 * can stack further text below. The markup is checked first, then the text is either wrapped or
 * shrunk to fit, never both. The position comes last because it depends on the final width.
 */
#include "Text.h"

#include <pango/pangocairo.h>

#include <stdexcept>
#include <string>

namespace artwork {

double DrawText(cairo_t* cr, std::string_view markup, Point at, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.family);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    const std::string text(markup);
    GError* error = nullptr;
    // A trial parse, because pango_layout_set_markup only logs a warning on bad markup. The layout
    // has no owning wrapper, so it is released by hand before the throw.
    if (!pango_parse_markup(text.c_str(), -1, 0, nullptr, nullptr, nullptr, &error)) {
        const std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        g_object_unref(layout);
        throw std::runtime_error("bad label markup \"" + text + "\": " + why);
    }
    pango_layout_set_markup(layout, text.c_str(), -1);
    if (style.wrapWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(style.wrapWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    const PangoAlignment align = style.align == Align::Left     ? PANGO_ALIGN_LEFT
                                 : style.align == Align::Centre ? PANGO_ALIGN_CENTER
                                                                : PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, align);

    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // A longer translation gets smaller type, down to what still reads on screen.
    for (double size = style.pixelSize; style.wrapWidth <= 0 && style.fitWidth > 0 && w > style.fitWidth && size > 7;) {
        // Steps of half a pixel, measured anew each time. At size 7 or below it stops, and text
        // that is still too wide is drawn as it is.
        size -= 0.5;
        PangoFontDescription* smaller = pango_font_description_copy(pango_layout_get_font_description(layout));
        pango_font_description_set_absolute_size(smaller, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, smaller);
        pango_font_description_free(smaller);
        pango_layout_get_pixel_size(layout, &w, &h);
    }
    double x = at.x;
    // Pango's own alignment only places lines within the layout, so unwrapped text is moved here.
    // Wrapped text is aligned inside its width, with x as the left edge.
    if (style.wrapWidth <= 0) {
        if (style.align == Align::Centre) x -= w / 2.0;
        if (style.align == Align::Right) x -= w;
    }
    SetColour(cr, style.colour);
    cairo_move_to(cr, x, at.y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return h;
}

}  // namespace artwork
