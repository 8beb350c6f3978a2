/*
 * Draws text as a row of segment cells: Segments turns a character into a bit mask, and Paint
 * walks the cells and draws a path for each bit. The setters store their value and queue a redraw;
 * those that change the columns or the cell height do so through Resize, which renews the size
 * request too. Paint measures from the width and height it is given, not from cellHeight_, so a
 * larger allocation enlarges the display.
 */
#include "platform/widgets/LedNumber.h"

#include <algorithm>

namespace platform {
namespace {

// The segments of one cell. The seven of a digit (a to g, g split in two halves), a centre stroke above
// and below the middle, four diagonals from the corners towards the middle, and the point and comma.
enum Segment : std::uint32_t {
    A = 1 << 0,    // top
    B = 1 << 1,    // upper right
    C = 1 << 2,    // lower right
    D = 1 << 3,    // bottom
    E = 1 << 4,    // lower left
    F = 1 << 5,    // upper left
    G1 = 1 << 6,   // middle, left half
    G2 = 1 << 7,   // middle, right half
    H = 1 << 8,    // diagonal from the upper left corner
    I = 1 << 9,    // centre stroke, upper half
    J = 1 << 10,   // diagonal from the upper right corner
    K = 1 << 11,   // diagonal from the lower left corner
    L = 1 << 12,   // centre stroke, lower half
    M = 1 << 13,   // diagonal from the lower right corner
    DP = 1 << 14,  // point
    CM = 1 << 15,  // comma
    SL = 1 << 16,  // one diagonal across the cell, lower left to upper right
    ID = 1 << 17,  // the dot over a small i
};
// Digits light the whole middle bar, while letters such as E and G light just one half of it.
constexpr std::uint32_t G = G1 | G2;
constexpr std::uint32_t kSeven = A | B | C | D | E | F | G;  // drawn dimmed when unlit

}  // namespace

// Returns the sum of the segment bits: '7' lights A, B and C, so 1 + 2 + 4 = 7. Some characters
// share a mask because they have the same shape here, such as '0' and 'O', '5' and 'S', or '9' and
// 'g'.
std::uint32_t LedNumber::Segments(char c) {
    switch (c) {
        case '0':
        case 'O': return A | B | C | D | E | F;
        case '1': return B | C;
        case '2': return A | B | G | E | D;
        case '3': return A | B | G | C | D;
        case '4': return F | G | B | C;
        case '5':
        case 'S':
        case 's': return A | F | G | C | D;
        case '6': return A | F | E | D | C | G;
        case '7': return A | B | C;
        case '8': return kSeven;
        case '9':
        case 'g': return A | B | C | D | F | G;
        case '-': return G;
        case '.': return DP;
        case ',': return CM;
        case '/': return SL;
        case 'A':
        case 'a': return A | B | C | E | F | G;
        case 'b': return F | E | D | C | G;
        // The centre stroke serves as the stem, since a stem at the left would make it the same as
        // '8'.
        case 'B': return A | B | C | D | I | L | G2;
        case 'C': return A | F | E | D;
        case 'c': return G | E | D;
        case 'd': return B | C | D | E | G;
        case 'E':
        case 'e': return A | F | G1 | E | D;
        case 'F':
        case 'f': return A | F | G1 | E;
        case 'G': return A | F | E | D | C | G2;
        case 'H': return F | E | B | C | G;
        case 'h': return F | E | G | C;
        case 'I': return A | I | L | D;
        case 'i': return L | ID;
        case 'J':
        case 'j': return B | C | D | E;
        case 'K':
        case 'k': return F | E | G1 | J | M;
        case 'L': return F | E | D;
        case 'l': return F | E;
        case 'M': return F | E | B | C | H | J;
        case 'm': return E | G | C | L;
        case 'N': return F | E | B | C | H | M;
        case 'n': return E | G | C;
        case 'o': return E | G | C | D;
        case 'P':
        case 'p': return A | B | F | E | G;
        case 'R': return A | B | F | E | G | M;
        case 'r': return E | G;
        case 'T': return A | I | L;
        case 't': return F | E | D | G;
        case 'U': return F | E | D | C | B;
        case 'u': return E | D | C;
        case 'V':
        case 'v': return F | E | K | J;
        case 'W':
        case 'w': return F | E | B | C | K | M;
        case 'X':
        case 'x': return H | J | K | M;
        case 'Y':
        case 'y': return F | B | G | C | D;
        case 'Z':
        case 'z': return A | J | K | D;
        default: return 0;
    }
}

LedNumber::LedNumber(int columns, int cellHeight) : columns_(std::max(1, columns)), cellHeight_(cellHeight) {
    Resize();
}

void LedNumber::SetCaption(const std::string& text) {
    // An unchanged text costs no repaint, so a caller may set the caption at every update.
    if (text == caption_) return;
    caption_ = text;
    queue_draw();
}

void LedNumber::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    Resize();
}

void LedNumber::SetCellHeight(int pixels) {
    // The floor of 8 pixels still leaves Resize a cell 4 pixels wide (8 * 3 / 5 in whole numbers).
    cellHeight_ = std::max(8, pixels);
    Resize();
}

void LedNumber::SetColour(double r, double g, double b) {
    lit_[0] = r, lit_[1] = g, lit_[2] = b;
    queue_draw();
}

// Three columns of 30 pixels ask for 54 by 30, as each cell is 30 * 3 / 5 = 18 wide.
void LedNumber::Resize() {
    set_size_request(columns_ * (cellHeight_ * 3 / 5), cellHeight_);
    queue_draw();
}

namespace {

// A horizontal or vertical bar with pointed ends, from (x0, y0) to (x1, y1), t thick.
void Bar(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1, double t) {
    const double h = t / 2;
    if (y0 == y1) {
        cr->move_to(x0, y0);
        cr->line_to(x0 + h, y0 - h);
        cr->line_to(x1 - h, y0 - h);
        cr->line_to(x1, y0);
        cr->line_to(x1 - h, y0 + h);
        cr->line_to(x0 + h, y0 + h);
    } else {
        cr->move_to(x0, y0);
        cr->line_to(x0 + h, y0 + h);
        cr->line_to(x0 + h, y1 - h);
        cr->line_to(x0, y1);
        cr->line_to(x0 - h, y1 - h);
        cr->line_to(x0 - h, y0 + h);
    }
    cr->close_path();
}

}  // namespace

// Affects only how Paint lays out the cells; the size request still follows columns_ and
// cellHeight_.
void LedNumber::SetCaptionOnly(bool on) {
    captionOnly_ = on;
    queue_draw();
}

void LedNumber::Paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) const {
    cr->save();
    cr->set_source_rgb(0, 0, 0);
    cr->rectangle(0, 0, width, height);
    cr->fill();

    // A number field has at least columns_ cells, and more for a longer caption: "12.5" in 3
    // columns makes 4 cells, each a quarter of the width. size() counts bytes, so each byte takes
    // a cell.
    const int cells = captionOnly_ ? static_cast<int>(caption_.size())
                                   : std::max<int>(columns_, static_cast<int>(caption_.size()));
    // An empty caption in caption-only mode has no cells, and the test keeps that from dividing by
    // zero.
    double cw = cells > 0 ? static_cast<double>(width) / cells : 0;
    // Only an upper limit: four characters in 100 by 30 get 18 pixels each instead of 25, while a
    // long caption still shrinks to fit.
    if (captionOnly_) cw = std::min(cw, height * 0.6);
    // A cell 18 pixels wide gives bars of 2.52; the minimum of 1.5 keeps them visible on a tiny
    // display.
    const double t = std::max(1.5, std::min(cw, static_cast<double>(height)) * 0.14);  // segment thickness
    const double gap = t * 0.2;
    for (int cell = 0; cell < cells; ++cell) {
        const std::uint32_t lit = cell < static_cast<int>(caption_.size()) ? Segments(caption_[cell]) : 0;
        if (captionOnly_ && lit == 0) continue;  // a caption's blank is dark, not an unlit cell
        const double x0 = cell * cw + cw * 0.14, x1 = (cell + 1) * cw - cw * 0.14;
        const double y0 = height * 0.08, y1 = height * 0.92;
        // These are the centre lines of the outer bars, set in by half the thickness so that the
        // bars stay within the cell's margins.
        const double l = x0 + t / 2, r = x1 - t / 2, top = y0 + t / 2, bottom = y1 - t / 2;
        const double mx = (l + r) / 2, my = (top + bottom) / 2;

        // Expects a single segment. One that is unlit is skipped unless it belongs to the seven,
        // which then show at 16% of the colour. The colour is set before the path runs, and the
        // diagonals are stroked because they are open lines with no area to fill.
        auto draw = [&](std::uint32_t segment, auto&& path) {
            const bool on = (lit & segment) != 0;
            if (!on && !(segment & kSeven)) return;
            const double k = on ? 1.0 : 0.16;
            cr->set_source_rgb(lit_[0] * k, lit_[1] * k, lit_[2] * k);
            path();
            if (segment & (H | J | K | M | SL)) {
                cr->set_line_width(t * 0.8);
                cr->set_line_cap(Cairo::LINE_CAP_ROUND);
                cr->stroke();
            } else {
                cr->fill();
            }
        };
        // `gap` pulls the tips of the bars back from the corners, so that neighbouring segments
        // stay visibly apart.
        draw(A, [&] { Bar(cr, l + gap, top, r - gap, top, t); });
        draw(D, [&] { Bar(cr, l + gap, bottom, r - gap, bottom, t); });
        draw(G1, [&] { Bar(cr, l + gap, my, mx - gap / 2, my, t); });
        draw(G2, [&] { Bar(cr, mx + gap / 2, my, r - gap, my, t); });
        draw(F, [&] { Bar(cr, l, top + gap, l, my - gap, t); });
        draw(E, [&] { Bar(cr, l, my + gap, l, bottom - gap, t); });
        draw(B, [&] { Bar(cr, r, top + gap, r, my - gap, t); });
        draw(C, [&] { Bar(cr, r, my + gap, r, bottom - gap, t); });
        draw(I, [&] { Bar(cr, mx, top + gap * 2, mx, my - gap * 2, t * 0.9); });
        draw(L, [&] { Bar(cr, mx, my + gap * 2, mx, bottom - gap * 2, t * 0.9); });

        // The diagonals are stroked lines inside the four quarters.
        const double in = t * 0.9;
        // The returned closure copies the end points, because these parameters are gone by the
        // time draw calls it.
        auto diagonal = [&cr](double ax, double ay, double bx, double by) {
            return [&cr, ax, ay, bx, by] {
                cr->move_to(ax, ay);
                cr->line_to(bx, by);
            };
        };
        // The inner ends stop short of the middle, so that the four strokes of an 'x' do not run
        // together there.
        draw(H, diagonal(l + in, top + in, mx - in * 0.6, my - in * 0.8));
        draw(J, diagonal(r - in, top + in, mx + in * 0.6, my - in * 0.8));
        draw(K, diagonal(l + in, bottom - in, mx - in * 0.6, my + in * 0.8));
        draw(M, diagonal(r - in, bottom - in, mx + in * 0.6, my + in * 0.8));
        draw(SL, diagonal(l + in * 0.4, bottom - in * 0.2, r - in * 0.4, top + in * 0.2));

        const double dot = t * 0.75;
        // Its lower edge is 0.7 t above the middle, clear of the lower centre stroke that forms
        // the rest of the 'i'.
        draw(ID, [&] { cr->rectangle(mx - t * 0.45, my - t * 1.6, t * 0.9, t * 0.9); });
        draw(DP, [&] { cr->rectangle(mx - dot / 2, bottom - dot / 2, dot, dot); });
        // Square and tail form one path, so a single fill paints both; the tail hangs below the
        // line the point sits on.
        draw(CM, [&] {
            cr->rectangle(mx - dot / 2, bottom - dot / 2, dot, dot);
            cr->move_to(mx + dot / 2, bottom);
            cr->line_to(mx + dot / 2, bottom + dot);
            cr->line_to(mx - dot, bottom + dot * 1.6);
            cr->line_to(mx - dot / 2, bottom + dot / 2);
            cr->close_path();
        });
    }
    cr->restore();
}

bool LedNumber::on_expose_event(GdkEventExpose*) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const Gtk::Allocation a = get_allocation();
    Paint(cr, a.get_width(), a.get_height());
    return true;
}

}  // namespace platform
