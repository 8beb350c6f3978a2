// Typesetting: page geometry, text flow with page breaks, lists, boxes, tables,
// pictures and the page footer. The document is set twice: the first pass only
// counts the pages so that the footer of the second pass can say "n / total".
#include "render.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace helpdoc {
namespace {

// ---- geometry (points) and styles -------------------------------------------------

constexpr double kPageW = 595.276;  // A4
constexpr double kPageH = 841.890;
constexpr double kLeft = 62.0;
constexpr double kRight = kPageW - 62.0;
// Usable width between the side margins: 595.276 - 62 - 62 = 471.276 points. Body text, boxes,
// tables and pictures are all fitted to it.
constexpr double kTextW = kRight - kLeft;
constexpr double kTop = 58.0;
// At 769.89 this leaves 711.89 points of body height below kTop and a gap of 16 points above the
// footer rule.
constexpr double kBottom = kPageH - 72.0;  // lowest point of the body text
constexpr double kFooterRule = kPageH - 56.0;
constexpr double kFooterText = kPageH - 50.0;

// The sizes in these font strings come out in page points only because the Typesetter constructor
// sets the Pango resolution to 72.
constexpr const char* kFontTitle = "DejaVu Sans Bold 20";
constexpr const char* kFontHeading = "DejaVu Sans Bold 14";
constexpr const char* kFontSubheading = "DejaVu Sans Bold 11.5";
constexpr const char* kFontBody = "DejaVu Sans 10";
constexpr const char* kFontTable = "DejaVu Sans 9";
constexpr const char* kFontTableHead = "DejaVu Sans Bold 9";
constexpr const char* kFontSmall = "DejaVu Sans Italic 8.5";
constexpr const char* kFontFooter = "DejaVu Sans 8";

constexpr double kListIndent = 20.0;  // text of list items starts here
constexpr double kBoxPad = 7.0;       // note and warning boxes
constexpr double kBoxBar = 3.5;
// Applied on both sides of a cell, so a column is 8 points wider than its text and a row 8 points
// higher.
constexpr double kCellPad = 4.0;
constexpr double kLineSpacing = 2.0;  // extra leading of body text

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.10, 0.10, 0.12};
constexpr Rgb kHeadingInk{0.08, 0.20, 0.45};
constexpr Rgb kGrey{0.45, 0.45, 0.48};
constexpr Rgb kRule{0.70, 0.72, 0.76};
constexpr Rgb kNoteFill{0.91, 0.94, 0.99};
constexpr Rgb kNoteBar{0.25, 0.45, 0.75};
constexpr Rgb kWarnFill{1.00, 0.93, 0.89};
constexpr Rgb kWarnBar{0.80, 0.16, 0.10};
constexpr Rgb kHeadFill{0.86, 0.89, 0.95};
constexpr Rgb kZebraFill{0.965, 0.97, 0.98};

void set_colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// ---- small RAII helpers -------------------------------------------------------------

struct GObjectUnref {
    // Takes void* so that one deleter serves both PangoLayout and PangoContext, which are
    // GObjects. unique_ptr does not call it for a null pointer.
    void operator()(void* p) const { g_object_unref(p); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;

struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

// Parses the markup without keeping the result. Pango only logs a warning when a layout is given
// broken markup and leaves the text unset, so layout() asks here first and can fall back to plain
// text.
bool markup_is_valid(const std::string& markup)
{
    GError* err = nullptr;
    const gboolean ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &err);
    if (err != nullptr) {
        g_error_free(err);
    }
    return ok != FALSE;
}

// ---- pictures -------------------------------------------------------------------------

using ImageMap = std::map<std::string, SurfacePtr>;  // null entry: picture missing

// Loads each distinct picture once, before the two passes, which share the map. Loading inside a
// pass would read the files twice and report each warning twice.
ImageMap load_images(const Document& doc, const std::string& dir, std::vector<std::string>& warnings)
{
    ImageMap images;
    for (const Block& b : doc.blocks) {
        // A name that already has an entry is skipped even when that entry is null, so a missing
        // picture used five times gives one warning.
        if (b.kind != BlockKind::Image || b.image.empty() || images.count(b.image) != 0) {
            continue;
        }
        SurfacePtr surface;
        if (dir.empty()) {
            warnings.push_back("no image folder given; picture " + b.image + " left out");
        } else {
            const std::filesystem::path path = std::filesystem::path(dir) / b.image;
            // The error_code overload keeps an unreadable folder from throwing; it then counts as
            // picture not found.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) {
                warnings.push_back("picture not found: " + path.string());
            } else {
                // Cairo does not return null on failure but a surface in an error state, so the
                // status has to be asked. The size test keeps image_scale() from dividing by zero.
                SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
                if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS
                    || cairo_image_surface_get_width(s.get()) <= 0
                    || cairo_image_surface_get_height(s.get()) <= 0) {
                    warnings.push_back("not a readable PNG picture: " + path.string());
                } else {
                    surface = std::move(s);
                }
            }
        }
        // Runs for failed pictures too: the null surface is what makes image() set the replacement
        // note.
        images.emplace(b.image, std::move(surface));
    }
    return images;
}

// ---- the typesetter -------------------------------------------------------------------

struct LineInfo {
    // Owned by the layout, not by this struct: the pointer is good only while the layout lives and
    // is not changed.
    PangoLayoutLine* line;
    double top;       // relative to the layout's top
    double height;
    double baseline;  // relative to the layout's top
};

// A table measured and laid out but not yet drawn. cells and heights have one entry per row, and
// each row has as many layouts as there are widths. All three are empty when the table has no
// columns.
struct TableSet {
    std::vector<double> widths;                   // column widths including padding
    std::vector<std::vector<LayoutPtr>> cells;    // [row][column]
    std::vector<double> heights;                  // row heights including padding
};

// Keeps a cursor (page_, y_, page_empty_) that the drawing methods move down the page. The const
// methods only measure, so they can look ahead without disturbing it. Both passes use this class
// with the same document and pictures, which is why they break pages at the same places.
class Typesetter {
public:
    // cr and surface are borrowed, and doc and images are held by reference, so all four must
    // outlive the calls to run(). A total_pages of 0 means the count is not known yet.
    Typesetter(cairo_t* cr, cairo_surface_t* surface, const Document& doc, const ImageMap& images,
               std::string footer_title, int total_pages, bool outline)
        : cr_(cr),
          surface_(surface),
          doc_(doc),
          images_(images),
          footer_title_(std::move(footer_title)),
          total_pages_(total_pages),
          outline_(outline),
          ctx_(pango_cairo_create_context(cr))
    {
        // At 72 dpi a font point equals one Cairo unit of the PDF page. With 96 dpi a 10 point
        // font would be set 10 * 96 / 72 = 13.3 units large.
        pango_cairo_context_set_resolution(ctx_.get(), 72.0);
        cairo_font_options_t* fo = cairo_font_options_create();
        // Hinting would round glyph sizes and advances to a pixel grid, which a PDF page does not
        // have.
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx_.get(), fo);
        // The context keeps its own copy of the options, so they are freed here.
        cairo_font_options_destroy(fo);
    }

    // Sets the whole document; returns the number of pages.
    int run()
    {
        // Passes the index instead of the block because headings and list items look at the blocks
        // that follow.
        for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
            block(i);
        }
        // new_page() closes a page only when another one follows, so the last page still needs its
        // footer. An empty document therefore gives one page with a footer.
        finish_page();
        return page_;
    }

private:
    // ---- layouts ----

    // A layout of Pango markup; invalid markup falls back to the plain text. An
    // empty markup string sets the plain text as it is.
    LayoutPtr layout(const std::string& markup, const std::string& plain, const char* font,
                     double width, double spacing = 0.0,
                     PangoAlignment align = PANGO_ALIGN_LEFT) const
    {
        LayoutPtr l(pango_layout_new(ctx_.get()));
        PangoFontDescription* fd = pango_font_description_from_string(font);
        pango_layout_set_font_description(l.get(), fd);
        pango_font_description_free(fd);
        // A width of zero or less leaves the layout unbounded, with no wrapping. List markers and
        // the natural widths of table cells are measured that way with -1.0.
        if (width > 0) {
            pango_layout_set_width(l.get(), pango_units_from_double(width));
        }
        // Breaks between words, but inside a word when it is wider than the line. Narrow table
        // columns depend on this, or a long word would run into the next cell.
        pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(l.get(), FALSE);
        pango_layout_set_alignment(l.get(), align);
        pango_layout_set_spacing(l.get(), pango_units_from_double(spacing));
        if (!markup.empty() && markup_is_valid(markup)) {
            pango_layout_set_markup(l.get(), markup.c_str(), -1);
        } else {
            pango_layout_set_text(l.get(), plain.c_str(), -1);
        }
        return l;
    }

    LayoutPtr inline_layout(const std::string& text, const char* font, double width,
                            double spacing = 0.0, PangoAlignment align = PANGO_ALIGN_LEFT) const
    {
        return layout(inline_markup(text), plain_text(text), font, width, spacing, align);
    }

    // Positions of all lines, converted from Pango units to points. The do-while suits Pango,
    // whose layouts have at least one line even when the text is empty, so callers get a non-empty
    // list.
    static std::vector<LineInfo> lines_of(PangoLayout* l)
    {
        std::vector<LineInfo> lines;
        PangoLayoutIter* it = pango_layout_get_iter(l);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            LineInfo info{};
            info.line = pango_layout_iter_get_line_readonly(it);
            info.top = pango_units_to_double(logical.y);
            info.height = pango_units_to_double(logical.height);
            info.baseline = pango_units_to_double(pango_layout_iter_get_baseline(it));
            lines.push_back(info);
        } while (pango_layout_iter_next_line(it) != FALSE);
        pango_layout_iter_free(it);
        return lines;
    }

    static double height_of(PangoLayout* l)
    {
        int w = 0;
        int h = 0;
        pango_layout_get_size(l, &w, &h);
        return pango_units_to_double(h);
    }

    // Useful for layouts without a set width, where it gives the length of the longest unwrapped
    // line.
    static double width_of(PangoLayout* l)
    {
        int w = 0;
        int h = 0;
        pango_layout_get_size(l, &w, &h);
        return pango_units_to_double(w);
    }

    // Height of the first n lines of a layout.
    static double first_lines_height(PangoLayout* l, std::size_t n)
    {
        const std::vector<LineInfo> lines = lines_of(l);
        if (lines.empty() || n == 0) {
            return 0.0;
        }
        // Asking for more lines than there are gives the height of the whole layout.
        const std::size_t last = std::min(n, lines.size()) - 1;
        return lines[last].top + lines[last].height - lines[0].top;
    }

    // ---- pages ----

    bool fits(double h) const { return page_empty_ || y_ + h <= kBottom + 0.01; }

    // Adds a gap before a block, but not at the top of a page, where the body should begin exactly
    // at kTop.
    void space(double s)
    {
        if (!page_empty_) {
            y_ += s;
        }
    }

    // Draws the footer of the current page and emits it, leaving page_ and y_ alone. Since flow()
    // can call this in the middle of a coloured heading or note, the save and restore also hand
    // the caller its colour back for the lines on the next page.
    void finish_page()
    {
        cairo_save(cr_);
        set_colour(cr_, kRule);
        cairo_set_line_width(cr_, 0.5);
        cairo_move_to(cr_, kLeft, kFooterRule);
        cairo_line_to(cr_, kRight, kFooterRule);
        cairo_stroke(cr_);

        // While counting, the page's own number stands in for the total. The footer lies outside
        // the text flow, so this has no effect on where pages break.
        const std::string number = std::to_string(page_) + " / "
                                   + std::to_string(total_pages_ > 0 ? total_pages_ : page_);
        // The number ends at kRight in a field 80 points wide; the title gets kTextW - 90, which
        // leaves 10 points between them.
        LayoutPtr right = layout("", number, kFontFooter, 80.0, 0.0, PANGO_ALIGN_RIGHT);
        LayoutPtr left = layout("", footer_title_, kFontFooter, kTextW - 90.0);
        // A long title is cut with an ellipsis rather than wrapped, as a second line would run
        // down into the bottom margin.
        pango_layout_set_ellipsize(left.get(), PANGO_ELLIPSIZE_END);
        set_colour(cr_, kGrey);
        cairo_move_to(cr_, kLeft, kFooterText);
        pango_cairo_show_layout(cr_, left.get());
        cairo_move_to(cr_, kRight - 80.0, kFooterText);
        pango_cairo_show_layout(cr_, right.get());
        cairo_restore(cr_);
        cairo_show_page(cr_);
    }

    void new_page()
    {
        // Must come before the increment, because the footer prints page_.
        finish_page();
        ++page_;
        y_ = kTop;
        page_empty_ = true;
    }

    // ---- text flow ----

    using Decorate = std::function<void(std::size_t index, double top, double height, double baseline)>;

    // Places a layout line by line at x, breaking pages between lines (never inside
    // one). Keeps at least two lines together at the start and at the end of a
    // paragraph where the paragraph is long enough.
    void flow(PangoLayout* l, double x, const Decorate& decorate = nullptr, double pad_first = 0.0,
              double pad_last = 0.0)
    {
        // These entries point into l, so the caller has to keep the layout alive until flow()
        // returns.
        const std::vector<LineInfo> lines = lines_of(l);
        const std::size_t n = lines.size();
        auto span = [&](std::size_t from, std::size_t to) {  // height of lines from..to inclusive
            return lines[to].top + lines[to].height - lines[from].top;
        };
        for (std::size_t i = 0; i < n; ++i) {
            // need is the height that has to be free before line i may be drawn. It covers more
            // than the line itself wherever the next line must stay with it.
            double need = lines[i].height;
            if (i == 0) {
                const std::size_t keep = n <= 3 ? n : 2;
                need = span(0, keep - 1) + pad_first + (keep == n ? pad_last : 0.0);
            } else if (n >= 4 && i == n - 2) {
                need = span(i, n - 1) + pad_last;
            } else if (i == n - 1) {
                need += pad_last;
            }
            bool page_top = false;
            // fits() accepts anything on an empty page, so a request larger than a page is drawn
            // there instead of producing blank pages.
            if (!fits(need)) {
                new_page();
                page_top = true;
            }
            // The two branches exclude each other, so a first line that also starts a new page
            // gets the margin once.
            if (i == 0) {
                y_ += pad_first;
            } else if (page_top) {
                y_ += pad_first;  // boxes keep their inner margin on the new page
            }
            const double top = y_;
            // Pango's baseline counts from the top of the layout. Subtracting the line's own top
            // makes it relative to this line, which may now be on a different page than the lines
            // before it.
            const double baseline = top + lines[i].baseline - lines[i].top;
            if (decorate) {
                // Called before the text is shown, so that a background painted by the callback
                // ends up behind the line. The current point is set afterwards, which lets the
                // callback move it freely.
                decorate(i, top, lines[i].height, baseline);
            }
            cairo_move_to(cr_, x, baseline);
            pango_cairo_show_layout_line(cr_, lines[i].line);
            page_empty_ = false;
            // Steps from top to top so that the extra line spacing is included; the last line has
            // no successor and adds just its height.
            y_ += (i + 1 < n) ? lines[i + 1].top - lines[i].top : lines[i].height;
        }
        y_ += pad_last;
    }

    // ---- blocks ----

    LayoutPtr text_block_layout(const Block& b) const
    {
        // Used for measuring ahead as well as for drawing. Fonts and widths belong here and not in
        // the drawing methods, or the look-ahead would judge room with other line breaks than the
        // ones drawn.
        switch (b.kind) {
        case BlockKind::Title: return inline_layout(b.text, kFontTitle, kTextW);
        case BlockKind::Heading: return inline_layout(b.text, kFontHeading, kTextW);
        case BlockKind::Subheading: return inline_layout(b.text, kFontSubheading, kTextW);
        case BlockKind::Bullet:
        case BlockKind::Numbered:
            return inline_layout(b.text, kFontBody, kTextW - kListIndent, kLineSpacing);
        case BlockKind::Note:
        case BlockKind::Warning:
            // 471.276 - 14 - 3.5 = 453.776 points: the text begins after the bar and one padding
            // and ends one padding before the right margin.
            return inline_layout(b.text, kFontBody, kTextW - 2 * kBoxPad - kBoxBar, kLineSpacing);
        default: return inline_layout(b.text, kFontBody, kTextW, kLineSpacing);
        }
    }

    static bool is_heading(BlockKind k)
    {
        return k == BlockKind::Title || k == BlockKind::Heading || k == BlockKind::Subheading;
    }

    static double space_before(BlockKind k)
    {
        switch (k) {
        case BlockKind::Title: return 20.0;
        case BlockKind::Heading: return 16.0;
        case BlockKind::Subheading: return 10.0;
        default: return 0.0;
        }
    }

    // Added without testing for room. y_ may pass kBottom here; the next call of fits() then
    // starts a new page.
    static double space_after(BlockKind k)
    {
        switch (k) {
        case BlockKind::Title: return 16.0;
        case BlockKind::Heading: return 6.0;
        case BlockKind::Subheading: return 4.0;
        default: return 7.0;
        }
    }

    // Height that must fit below a heading so that the heading is not left alone at
    // the foot of a page: the start of the next block (and of the one after a
    // directly following heading).
    double start_height(std::size_t index, int depth) const
    {
        // heading() starts at depth 1, so at most two following blocks are looked at. A long run
        // of headings thus cannot ask for ever more room.
        if (index >= doc_.blocks.size() || depth > 2) {
            return 0.0;
        }
        const Block& b = doc_.blocks[index];
        switch (b.kind) {
        case BlockKind::Title:
        case BlockKind::Heading:
        case BlockKind::Subheading: {
            LayoutPtr l = text_block_layout(b);
            // The gap above is counted because this heading would follow another one and so not
            // stand at the top of the page.
            return space_before(b.kind) + height_of(l.get()) + space_after(b.kind)
                   + start_height(index + 1, depth + 1);
        }
        case BlockKind::Paragraph:
        case BlockKind::Bullet:
        case BlockKind::Numbered: {
            LayoutPtr l = text_block_layout(b);
            return first_lines_height(l.get(), 2);
        }
        case BlockKind::Note:
        case BlockKind::Warning: {
            LayoutPtr l = text_block_layout(b);
            return first_lines_height(l.get(), 2) + 2 * kBoxPad;
        }
        case BlockKind::Table: {
            // Lays out the whole table just to learn its first row heights, and table() does it
            // again when drawing. With a header row the first body row counts too, as table()
            // keeps the two together.
            const TableSet t = table_set(b);
            double h = 0.0;
            for (std::size_t r = 0; r < t.heights.size() && r < (b.header_row ? 2u : 1u); ++r) {
                h += t.heights[r];
            }
            return h;
        }
        case BlockKind::Image: return image_height(b);
        case BlockKind::PageBreak: return 0.0;
        }
        return 0.0;
    }

    void block(std::size_t index)
    {
        const Block& b = doc_.blocks[index];
        switch (b.kind) {
        case BlockKind::Title:
        case BlockKind::Heading:
        case BlockKind::Subheading: heading(index); break;
        case BlockKind::Paragraph: paragraph(b); break;
        case BlockKind::Bullet:
        case BlockKind::Numbered: list_item(index); break;
        case BlockKind::Note:
        case BlockKind::Warning: box(b); break;
        case BlockKind::Table: table(b); break;
        case BlockKind::Image: image(b); break;
        case BlockKind::PageBreak:
            // Ignored on an empty page and as the last block, so two breaks in a row, or one at
            // the end of the document, do not give a blank page.
            if (!page_empty_ && index + 1 < doc_.blocks.size()) {
                new_page();
            }
            break;
        }
    }

    void heading(std::size_t index)
    {
        const Block& b = doc_.blocks[index];
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = text_block_layout(b);
        // Comes before the room test, so that y_ already includes the gap. If the test then moves
        // to a new page, the gap is dropped with the old position.
        space(space_before(b.kind));
        const double need = height_of(l.get()) + space_after(b.kind) + start_height(index + 1, 1);
        if (!fits(need)) {
            new_page();
        }
        // Placed after the possible page break and before flow(), so page_ and y_ name the spot
        // where the heading really starts. The title gets no entry.
        if (outline_ && b.kind != BlockKind::Title) {
            add_outline(b);
        }
        cairo_save(cr_);
        set_colour(cr_, kHeadingInk);
        flow(l.get(), kLeft);
        if (b.kind == BlockKind::Title) {
            y_ += 5.0;
            cairo_set_line_width(cr_, 1.2);
            cairo_move_to(cr_, kLeft, y_);
            cairo_line_to(cr_, kRight, y_);
            cairo_stroke(cr_);
        }
        cairo_restore(cr_);
        y_ += space_after(b.kind);
    }

    void add_outline(const Block& b)
    {
        const std::string name = plain_text(b.text);
        char attrs[96];
        // Same coordinates as the drawing: points from the top left corner of the page. For
        // example, the first heading on page 3 gives "page=3 pos=[62.0 58.0]".
        std::snprintf(attrs, sizeof attrs, "page=%d pos=[%.1f %.1f]", page_, kLeft,
                      page_empty_ ? kTop : y_);
        // A subheading hangs under the latest heading, or at the top level when no heading came
        // before it.
        const int parent = (b.kind == BlockKind::Subheading && last_outline_ > 0)
                               ? last_outline_
                               : CAIRO_PDF_OUTLINE_ROOT;
        const int id = cairo_pdf_surface_add_outline(surface_, parent, name.c_str(), attrs,
                                                     static_cast<cairo_pdf_outline_flags_t>(0));
        // Subheadings do not become parents, so the outline stays two levels deep.
        if (b.kind == BlockKind::Heading) {
            last_outline_ = id;
        }
    }

    void paragraph(const Block& b)
    {
        // Returns before the gap is added, so an empty paragraph leaves no trace on the page.
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = text_block_layout(b);
        set_colour(cr_, kInk);
        flow(l.get(), kLeft);
        y_ += space_after(b.kind);
    }

    void list_item(std::size_t index)
    {
        const Block& b = doc_.blocks[index];
        LayoutPtr l = text_block_layout(b);
        const bool bullet = b.kind == BlockKind::Bullet;
        const std::string mark = bullet ? std::string("\xE2\x80\xA2") : b.number;
        LayoutPtr marker = layout("", mark, kFontBody, -1.0);
        // marker stays in scope until the end of the method because these lines point into it.
        const std::vector<LineInfo> marker_lines = lines_of(marker.get());
        // the last item of a list does not go alone onto a new page
        const auto same_kind = [&](std::size_t i) {
            return i < doc_.blocks.size() && doc_.blocks[i].kind == b.kind;
        };
        // True only for the last item but one. If it and the last item do not both fit, they move
        // to the next page together. The limit of a third of the body height, about 237 points,
        // lets long items split instead of leaving a large hole.
        if (same_kind(index + 1) && !same_kind(index + 2)) {
            LayoutPtr last = text_block_layout(doc_.blocks[index + 1]);
            const double both = height_of(l.get()) + 3.5 + height_of(last.get());
            if (both < (kBottom - kTop) / 3.0 && !fits(both)) {
                new_page();
            }
        }
        // bullets sit a little in; numbers end just before the item text
        const double mx = bullet ? kLeft + 6.0 : kLeft + kListIndent - 4.0 - width_of(marker.get());
        set_colour(cr_, kInk);
        // The marker is drawn from the callback because only flow() knows the page and baseline
        // the first line ends up on. Numbers are right-aligned to end at 62 + 20 - 4 = 78 points,
        // with the text starting at 82.
        flow(l.get(), kLeft + kListIndent, [&](std::size_t i, double, double, double baseline) {
            if (i != 0 || marker_lines.empty()) {
                return;
            }
            cairo_move_to(cr_, mx, baseline);
            pango_cairo_show_layout_line(cr_, marker_lines[0].line);
        });
        // Items of the same kind stand 3.5 points apart. A numbered item after a bullet counts as
        // a new list and gets the full gap.
        const bool next_same = index + 1 < doc_.blocks.size() && doc_.blocks[index + 1].kind == b.kind;
        y_ += next_same ? 3.5 : space_after(b.kind);
    }

    void box(const Block& b)
    {
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = text_block_layout(b);
        const bool warning = b.kind == BlockKind::Warning;
        const Rgb fill = warning ? kWarnFill : kNoteFill;
        const Rgb bar = warning ? kWarnBar : kNoteBar;
        // The callback needs the line count to recognise the last line. flow() reads the same
        // layout, so its indexes agree with this count.
        const std::size_t n = lines_of(l.get()).size();
        double last_bottom = 0.0;
        // Pages count from 1, so 0 matches none of them and the first line starts a fresh band.
        int last_page = 0;
        flow(
            l.get(), kLeft + kBoxBar + kBoxPad,
            [&](std::size_t i, double top, double height, double) {
                // background band of this line, joined to the band above on the same page
                const bool first_here = i == 0 || last_page != page_;
                // Starting at the previous line's bottom fills the line spacing, which would
                // otherwise show as white stripes. On a new page the band reaches up over the
                // margin flow() has just added: with y_ at 58 the line's top is 65 and the band
                // begins at 58.
                const double band_top = first_here ? top - kBoxPad : last_bottom;
                const double band_bottom = top + height + (i + 1 == n ? kBoxPad : 0.0);
                cairo_save(cr_);
                set_colour(cr_, fill);
                cairo_rectangle(cr_, kLeft, band_top, kTextW, band_bottom - band_top);
                cairo_fill(cr_);
                set_colour(cr_, bar);
                // Painted over the left edge of the fill, so it has to come second. Both use the
                // same band and therefore break across pages together.
                cairo_rectangle(cr_, kLeft, band_top, kBoxBar, band_bottom - band_top);
                cairo_fill(cr_);
                cairo_restore(cr_);
                // The restore brings back whatever colour was set before the box, so the ink for
                // the text that flow() shows next is chosen here.
                set_colour(cr_, kInk);
                last_bottom = top + height;
                last_page = page_;
            },
            kBoxPad, kBoxPad);
        // flow() has already added the lower padding, so y_ stands at the bottom edge of the box
        // and this gap of 9 points is outside it.
        y_ += space_after(b.kind) + 2.0;
    }

    // ---- tables ----

    double text_width(const std::string& text, const char* font) const
    {
        LayoutPtr l = layout("", text, font, -1.0);
        return width_of(l.get());
    }

    // Works in three steps: measure each column's natural and minimum width, share out the text
    // width between the columns, then lay out the cells at the final widths to get the row
    // heights. It draws nothing.
    TableSet table_set(const Block& b) const
    {
        TableSet t;
        std::size_t columns = 0;
        for (const auto& row : b.rows) {
            // The longest row sets the column count; shorter rows are filled up with empty cells
            // below.
            columns = std::max(columns, row.size());
        }
        if (columns == 0) {
            return t;
        }
        std::vector<double> natural(columns, 2 * kCellPad);
        std::vector<double> minimum(columns, 2 * kCellPad + 8.0);
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            const char* font = (r == 0 && b.header_row) ? kFontTableHead : kFontTable;
            for (std::size_t c = 0; c < b.rows[r].size(); ++c) {
                const std::string& cell = b.rows[r][c];
                LayoutPtr l = layout(inline_markup(cell), plain_text(cell), font, -1.0);
                // The natural width is that of the widest cell set without wrapping, plus padding
                // on both sides.
                natural[c] = std::max(natural[c], width_of(l.get()) + 2 * kCellPad);
                // the longest word decides how narrow the column may become
                const std::string plain = plain_text(cell);
                std::size_t start = 0;
                while (start < plain.size()) {
                    std::size_t end = plain.find(' ', start);
                    if (end == std::string::npos) {
                        end = plain.size();
                    }
                    // Two spaces in a row give an empty word, which is skipped.
                    if (end > start) {
                        // Body words are measured in the bold head font as well. It is the wider
                        // face, so the minimum errs on the roomy side.
                        const double w = text_width(plain.substr(start, end - start), kFontTableHead);
                        minimum[c] = std::max(minimum[c], w + 2 * kCellPad);
                    }
                    start = end + 1;
                }
            }
        }
        double sum_nat = 0.0;
        double sum_min = 0.0;
        // The cap is 0.45 * 471.276, about 212 points. Including natural[c] keeps the minimum from
        // exceeding the natural width, which the sharing below relies on.
        for (std::size_t c = 0; c < columns; ++c) {
            // one giant word must not starve the other columns
            minimum[c] = std::min({minimum[c], natural[c], 0.45 * kTextW});
            sum_nat += natural[c];
            sum_min += minimum[c];
        }
        t.widths.resize(columns);
        // There is room to spare, so the columns are stretched in proportion to fill the text
        // width. Natural widths of 100 and 200 become 157.1 and 314.2.
        if (sum_nat <= kTextW) {
            for (std::size_t c = 0; c < columns; ++c) {
                t.widths[c] = natural[c] * kTextW / sum_nat;
            }
        } else if (sum_min >= kTextW) {
            // Even the minimum widths are too much, so all shrink by one factor and long words may
            // break inside.
            for (std::size_t c = 0; c < columns; ++c) {
                t.widths[c] = minimum[c] * kTextW / sum_min;
            }
        } else {
            // Greater than zero here, since sum_nat is above kTextW and sum_min below it. With
            // minimums 60 and 80 and natural widths 100 and 600, the spare 331.3 points are split
            // 40 to 520, giving 83.7 and 387.6, which together fill the line.
            const double stretch = sum_nat - sum_min;
            for (std::size_t c = 0; c < columns; ++c) {
                t.widths[c] = minimum[c] + (kTextW - sum_min) * (natural[c] - minimum[c]) / stretch;
            }
        }
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            const char* font = (r == 0 && b.header_row) ? kFontTableHead : kFontTable;
            std::vector<LayoutPtr> row;
            double h = 0.0;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::string cell = c < b.rows[r].size() ? b.rows[r][c] : std::string();
                // In a table with very many columns the padding can use up the whole width. The
                // floor of 1.0 matters because layout() takes zero or less as unbounded.
                LayoutPtr l = inline_layout(cell, font, std::max(1.0, t.widths[c] - 2 * kCellPad), 1.0);
                h = std::max(h, height_of(l.get()));
                row.push_back(std::move(l));
            }
            t.cells.push_back(std::move(row));
            // The tallest cell sets the height of the row.
            t.heights.push_back(h + 2 * kCellPad);
        }
        return t;
    }

    // Draws one row at y_ and moves below it. It does not break pages; table() has to do that
    // first.
    void table_row(const TableSet& t, std::size_t r, bool header, bool zebra)
    {
        const double h = t.heights[r];
        cairo_save(cr_);
        // a row taller than a whole page is clipped rather than split
        cairo_rectangle(cr_, kLeft - 1.0, y_ - 1.0, kTextW + 2.0, std::min(h, kBottom - y_) + 2.0);
        // The clip is one point larger than the row on each side so that the border strokes,
        // centred on the edge, are not cut in half. The restore at the end lifts it again.
        cairo_clip(cr_);
        if (header || zebra) {
            set_colour(cr_, header ? kHeadFill : kZebraFill);
            cairo_rectangle(cr_, kLeft, y_, kTextW, h);
            cairo_fill(cr_);
        }
        double x = kLeft;
        for (std::size_t c = 0; c < t.widths.size(); ++c) {
            set_colour(cr_, kInk);
            cairo_move_to(cr_, x + kCellPad, y_ + kCellPad);
            pango_cairo_show_layout(cr_, t.cells[r][c].get());
            set_colour(cr_, kRule);
            cairo_set_line_width(cr_, 0.5);
            cairo_rectangle(cr_, x, y_, t.widths[c], h);
            cairo_stroke(cr_);
            x += t.widths[c];
        }
        cairo_restore(cr_);
        // Adds the full height even when the row was clipped. y_ then lies beyond kBottom, which
        // sends the next row to a new page.
        y_ += h;
        page_empty_ = false;
    }

    void table(const Block& b)
    {
        const TableSet t = table_set(b);
        if (t.heights.empty()) {
            return;
        }
        // Zebra stripes count from the first body row, so the second, fourth and so on are tinted
        // with or without a header. For the header row itself the subtraction is not evaluated.
        const std::size_t first_body = b.header_row ? 1 : 0;
        for (std::size_t r = 0; r < t.heights.size(); ++r) {
            double need = t.heights[r];
            if (r == 0 && b.header_row && t.heights.size() > 1) {
                need += t.heights[1];  // never a lonely header at the foot of a page
            }
            if (!fits(need)) {
                new_page();
                // Repeats the header at the top of each further page. When r is 0 the loop draws
                // the header itself just below.
                if (b.header_row && r > 0) {
                    table_row(t, 0, true, false);
                }
            }
            const bool header = b.header_row && r == 0;
            table_row(t, r, header, !header && (r - first_body) % 2 == 1);
        }
        y_ += space_after(b.kind) + 2.0;
    }

    // ---- pictures ----

    cairo_surface_t* image_of(const Block& b) const
    {
        // Null both for a name without an entry and for a picture that failed to load. The map
        // keeps ownership.
        const auto it = images_.find(b.image);
        return it == images_.end() ? nullptr : it->second.get();
    }

    // Scale of a picture: fitted to the text width (enlarged at most to twice its
    // size at 96 dpi) and never taller than most of a page.
    double image_scale(cairo_surface_t* img) const
    {
        const double w = cairo_image_surface_get_width(img);
        const double h = cairo_image_surface_get_height(img);
        // 0.75 is 72 / 96, the points per pixel at 96 dpi. A picture 200 pixels wide could grow by
        // 2.36 to fill the line but stops at 1.5, or 300 points; one 1000 pixels wide is reduced
        // to 0.471.
        double s = std::min(kTextW / w, 2.0 * 0.75);
        // The height limit is 0.85 * 711.89, about 605 points, which leaves room for a caption on
        // the same page.
        s = std::min(s, 0.85 * (kBottom - kTop) / h);
        return s;
    }

    double image_height(const Block& b) const
    {
        cairo_surface_t* img = image_of(b);
        if (img == nullptr) {
            // Stands for the short note that image() sets in place of a missing picture.
            return 14.0;
        }
        double h = cairo_image_surface_get_height(img) * image_scale(img);
        if (!b.text.empty()) {
            // Must use the same font, width and alignment as the caption in image(), or the room
            // reserved would differ from the room used.
            LayoutPtr cap = inline_layout(b.text, kFontSmall, kTextW, 0.0, PANGO_ALIGN_CENTER);
            h += 4.0 + height_of(cap.get());
        }
        return h;
    }

    void image(const Block& b)
    {
        if (b.image.empty()) {
            return;
        }
        cairo_surface_t* img = image_of(b);
        if (img == nullptr) {
            const std::string note = doc_.missing_image_note + " " + b.image;
            // If the combined markup does not parse, layout() sets the plain note instead, so the
            // picture's name still appears.
            LayoutPtr l = layout("<i>" + inline_markup(note) + "</i>", note, kFontSmall, kTextW);
            cairo_save(cr_);
            set_colour(cr_, kGrey);
            flow(l.get(), kLeft);
            cairo_restore(cr_);
            y_ += space_after(b.kind);
            return;
        }
        double s = image_scale(img);
        const double full = image_height(b);
        if (!fits(full)) {
            // shrink a little rather than leave a large gap, else go to the next page
            const double picture = cairo_image_surface_get_height(img) * s;
            // Room for the picture alone, after the gap above and the caption. With y_ at 500, a
            // picture 300 high and 14 points of caption, 251.9 remain; that is over 0.65 * 300 =
            // 195, so it shrinks to 251.9. With y_ at 600 only 151.9 remain and it moves to the
            // next page at full size.
            const double room = kBottom - y_ - 4.0 - (full - picture);
            if (room >= 0.65 * picture) {
                s *= room / picture;
            } else {
                new_page();
            }
        }
        // Computed only now because s may just have been reduced.
        const double w = cairo_image_surface_get_width(img) * s;
        const double h = cairo_image_surface_get_height(img) * s;
        space(4.0);
        const double x = kLeft + (kTextW - w) / 2.0;
        cairo_save(cr_);
        // Moves the origin to the picture's corner before scaling, so that x and y_ are not scaled
        // as well. The restore undoes both for the caption.
        cairo_translate(cr_, x, y_);
        cairo_scale(cr_, s, s);
        cairo_set_source_surface(cr_, img, 0, 0);
        // The filter belongs to the source pattern, so it can be set only after the source.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
        y_ += h;
        // The picture is painted without flow(), so the page has to be marked as used here.
        // Otherwise fits() would still accept a following block of any height.
        page_empty_ = false;
        if (!b.text.empty()) {
            // No room test between picture and caption: both were counted together above, so they
            // stay on one page.
            y_ += 4.0;
            LayoutPtr cap = inline_layout(b.text, kFontSmall, kTextW, 0.0, PANGO_ALIGN_CENTER);
            cairo_save(cr_);
            set_colour(cr_, kGrey);
            cairo_move_to(cr_, kLeft, y_);
            pango_cairo_show_layout(cr_, cap.get());
            cairo_restore(cr_);
            y_ += height_of(cap.get());
        }
        y_ += space_after(b.kind) + 4.0;
    }

    cairo_t* cr_;
    cairo_surface_t* surface_;
    const Document& doc_;
    const ImageMap& images_;
    std::string footer_title_;
    // 0 during the counting pass.
    int total_pages_;
    bool outline_;
    ContextPtr ctx_;
    // Number of the page being drawn, counted from 1; after run() it is the page count.
    int page_ = 1;
    // Top of the next item, in points from the upper edge of the page.
    double y_ = kTop;
    // True until something is drawn in the body of the page. It turns off both the room test in
    // fits() and the gaps of space().
    bool page_empty_ = true;
    // Outline id of the latest heading, or 0 before the first one.
    int last_outline_ = 0;
};

// Write callback for the counting pass: reports success for each chunk and drops it, so that pass
// creates no file.
cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

std::string cairo_error(cairo_status_t status) { return cairo_status_to_string(status); }

}  // namespace

// On failure ok stays false and error is set, while warnings gathered so far are still returned.
// The file at output_path is touched only by the final rename, so an earlier PDF survives a failed
// run.
RenderResult render_pdf(const Document& doc, const RenderOptions& options)
{
    RenderResult result;
    const ImageMap images = load_images(doc, options.image_dir, result.warnings);
    const std::string title = doc.title.empty() ? options.footer_title : doc.title;

    // Pass 1: count the pages.
    int total = 0;
    {
        SurfacePtr surface(cairo_pdf_surface_create_for_stream(discard, nullptr, kPageW, kPageH));
        CairoPtr cr(cairo_create(surface.get()));
        // No total and no outline: neither influences the layout, so the count holds for the
        // second pass.
        Typesetter counter(cr.get(), surface.get(), doc, images, title, 0, false);
        total = counter.run();
        cairo_surface_finish(surface.get());
        // A Cairo context keeps its first error and ignores later drawing, so one check after the
        // run covers all of it.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            result.error = "typesetting failed: " + cairo_error(cairo_status(cr.get()));
            return result;
        }
    }

    // Pass 2: the real document, into a temporary file renamed when complete.
    const std::string temp = options.output_path + ".part";
    {
        // The temporary name lies in the same folder as the target, so the rename replaces the old
        // file in one step instead of copying.
        SurfacePtr surface(cairo_pdf_surface_create(temp.c_str(), kPageW, kPageH));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            result.error = "cannot write " + options.output_path + ": "
                           + cairo_error(cairo_surface_status(surface.get()));
            return result;
        }
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "torvan-helpdoc");
        CairoPtr cr(cairo_create(surface.get()));
        Typesetter setter(cr.get(), surface.get(), doc, images, title, total, true);
        result.pages = setter.run();
        // Read before the context is released, as its error cannot be asked for afterwards.
        const cairo_status_t draw_status = cairo_status(cr.get());
        // setter still holds this pointer, so run() must not be called again after this line.
        cr.reset();
        // Writes out what is left of the PDF and closes the file. A full disk may show up only
        // now, so the surface status is read afterwards; an earlier drawing error takes
        // precedence.
        cairo_surface_finish(surface.get());
        const cairo_status_t status =
            draw_status != CAIRO_STATUS_SUCCESS ? draw_status : cairo_surface_status(surface.get());
        if (status != CAIRO_STATUS_SUCCESS) {
            std::error_code ec;
            // Uses its own error code, so a failed removal does not hide the error being reported.
            std::filesystem::remove(temp, ec);
            result.error = "cannot write " + temp + ": " + cairo_error(status);
            return result;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, options.output_path, ec);
    if (ec) {
        result.error = "cannot write " + options.output_path + ": " + ec.message();
        // Overwrites ec, so the message has to be built before this call.
        std::filesystem::remove(temp, ec);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace helpdoc
