// 16x16 country flags for the language menu. Everything is aligned to whole
// pixels and drawn without antialiasing so the stripes stay crisp.
#include <array>
#include <cstdio>

#include "Canvas.h"
#include "Painters.h"

namespace artwork {
namespace {

constexpr Rgb kBorder = Hex(0x404040);
constexpr Rgb kWhite = Hex(0xFFFFFF);
constexpr Rgb kRed = Hex(0xD52B1E);

// The flag field inside the 1 px border: x 1..15, y 2..14 (14 x 12 pixels).
struct Field {
    int x = 1, y = 2, w = 14, h = 12;
};

void Box(cairo_t* cr, int x, int y, int w, int h, Rgb c) {
    cairo_rectangle(cr, x, y, w, h);
    SetColour(cr, c);
    cairo_fill(cr);
}

// Paints a solid box one pixel larger on each side, not a line. The flag must be painted
// afterwards and cover the whole field, or border colour shows through.
void Framed(cairo_t* cr, const Field& f) { Box(cr, f.x - 1, f.y - 1, f.w + 2, f.h + 2, kBorder); }

// Horizontal stripes: heights must add up to the field height.
void HStripes(cairo_t* cr, const Field& f, std::initializer_list<std::pair<int, Rgb>> bands) {
    int y = f.y;
    for (const auto& [h, c] : bands) {
        Box(cr, f.x, y, f.w, h, c);
        y += h;
    }
}

// Widths must add up to the field width, as 5 + 4 + 5 = 14 does; nothing is stretched or clipped.
void VStripes(cairo_t* cr, const Field& f, std::initializer_list<std::pair<int, Rgb>> bands) {
    int x = f.x;
    for (const auto& [w, c] : bands) {
        Box(cr, x, f.y, w, f.h, c);
        x += w;
    }
}

// A cross whose bars cross at field-relative column cx and row cy.
void Cross(cairo_t* cr, const Field& f, int cx, int cy, int thick, Rgb c) {
    // cx and cy name the top left pixel of the crossing, not its middle.
    Box(cr, f.x + cx, f.y, thick, f.h, c);
    Box(cr, f.x, f.y + cy, f.w, thick, c);
}

void Germany(cairo_t* cr, const Field& f) {
    HStripes(cr, f, {{4, Hex(0x000000)}, {4, Hex(0xDD0000)}, {4, Hex(0xFFCE00)}});
}

void England(cairo_t* cr, const Field& f) {
    Box(cr, f.x, f.y, f.w, f.h, kWhite);
    // Centred: 6 + 2 + 6 columns and 5 + 2 + 5 rows.
    Cross(cr, f, 6, 5, 2, Hex(0xCE1124));
}

void France(cairo_t* cr, const Field& f) { VStripes(cr, f, {{5, Hex(0x0055A4)}, {4, kWhite}, {5, Hex(0xEF4135)}}); }

void Italy(cairo_t* cr, const Field& f) { VStripes(cr, f, {{5, Hex(0x009246)}, {4, kWhite}, {5, Hex(0xCE2B37)}}); }

void Netherlands(cairo_t* cr, const Field& f) {
    HStripes(cr, f, {{4, Hex(0xAE1C28)}, {4, kWhite}, {4, Hex(0x21468B)}});
}

void Portugal(cairo_t* cr, const Field& f) {
    VStripes(cr, f, {{6, Hex(0x006600)}, {8, Hex(0xFF0000)}});
    // The armillary sphere, reduced to a yellow disc.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The centre sits on the seam between green and red, six columns in, and halfway down the
    // twelve rows. Smoothing is on just for this disc.
    Circle(cr, {f.x + 6.0, f.y + 6.0}, 3.0);
    SetColour(cr, Hex(0xFFE000));
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void Spain(cairo_t* cr, const Field& f) {
    HStripes(cr, f, {{3, Hex(0xC60B1E)}, {6, Hex(0xFFC400)}, {3, Hex(0xC60B1E)}});
}

void Poland(cairo_t* cr, const Field& f) { HStripes(cr, f, {{6, kWhite}, {6, Hex(0xDC143C)}}); }

void Denmark(cairo_t* cr, const Field& f) {
    Box(cr, f.x, f.y, f.w, f.h, Hex(0xC8102E));
    Cross(cr, f, 4, 5, 2, kWhite);
}

void Norway(cairo_t* cr, const Field& f) {
    Box(cr, f.x, f.y, f.w, f.h, Hex(0xBA0C2F));
    // White goes first, four pixels thick; the blue bars, two thick and shifted by one, leave a
    // white pixel on either side.
    Cross(cr, f, 4, 4, 4, kWhite);
    Cross(cr, f, 5, 5, 2, Hex(0x00205B));
}

void Switzerland(cairo_t* cr, const Field&) {
    // Ignores the field passed in and frames its own 12 by 12 square, which is why its table entry
    // is marked square.
    const Field square{2, 2, 12, 12};
    Framed(cr, square);
    Box(cr, square.x, square.y, square.w, square.h, kRed);
    // Both bars are 8 by 2 pixels and centred on (8, 8), the middle of the picture.
    Box(cr, 7, 4, 2, 8, kWhite);
    Box(cr, 4, 7, 8, 2, kWhite);
}

using FlagPainter = void (*)(cairo_t*, const Field&);

struct Flag {
    FlagPainter paint;
    // True when the painter draws its own frame, so DrawFlag must not put the wide one underneath.
    bool square;
};

// The order is the language menu's order.
constexpr std::array kFlags = {
    Flag{Germany, false},     Flag{England, false},    Flag{France, false}, Flag{Italy, false},
    Flag{Netherlands, false}, Flag{Portugal, false},   Flag{Spain, false},  Flag{Poland, false},
    Flag{Denmark, false},     Flag{Switzerland, true}, Flag{Norway, false},
};

void DrawFlag(const Flag& flag, const std::filesystem::path& file) {
    Canvas canvas(16, 16);
    cairo_t* cr = canvas.Cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const Field field;
    // The frame covers rows 1 to 14 of the 16; the rows above and below stay transparent because
    // the canvas is not filled.
    if (!flag.square) Framed(cr, field);
    flag.paint(cr, field);
    canvas.Save(file);
}

}  // namespace

void WriteFlags(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "flags";
    EnsureDirectory(dir);
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
        char name[32];
        // The table index becomes the file name, from flag_00.png for Germany to flag_10.png for
        // Norway, so reordering kFlags changes which picture each name holds. Even a 20-digit
        // index would fit the buffer.
        std::snprintf(name, sizeof name, "flag_%02zu.png", i);
        DrawFlag(kFlags[i], dir / name);
    }
}

}  // namespace artwork
