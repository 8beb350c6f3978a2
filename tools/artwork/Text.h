#pragma once
// Text drawn with Pango, so labels get proper shaping and hinting.
#include <cairo.h>

#include <string_view>

#include "Canvas.h"

namespace artwork {

enum class Align { Left, Centre, Right };

struct TextStyle {
    double pixelSize = 12;
    bool bold = false;
    Rgb colour = Hex(0x202020);
    Align align = Align::Left;
    double wrapWidth = -1;  // pixels; negative = no wrapping
    double fitWidth = -1;   // without wrapping: smaller type until the widest line is this wide; negative = as given
    const char* family = "DejaVu Sans";
};

// Draws Pango markup with its top edge at y; x is the left edge, centre or
// right edge depending on the alignment. Returns the height in pixels.
double DrawText(cairo_t* cr, std::string_view markup, Point at, const TextStyle& style);

}  // namespace artwork
