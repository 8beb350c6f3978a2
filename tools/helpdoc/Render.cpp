// Typesetting: page geometry, text flow with page breaks, lists, boxes, tables,
// pictures and the page footer. The document is set twice: the first pass only
// counts the pages so that the footer of the second pass can say "n / total".
#include "Render.h"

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
// The body column is 471.276 points wide; list items, boxes and tables derive their own widths
// from it.
constexpr double kTextW = kRight - kLeft;
constexpr double kTop = 58.0;
// This is 769.89, which leaves 711.89 points of body height per page and 16 points of clearance
// above the footer rule.
constexpr double kBottom = kPageH - 72.0;  // lowest point of the body text
constexpr double kFooterRule = kPageH - 56.0;
constexpr double kFooterText = kPageH - 50.0;

constexpr const char* kFontTitle = "DejaVu Sans Bold 20";
constexpr const char* kFontHeading = "DejaVu Sans Bold 14";
constexpr const char* kFontSubheading = "DejaVu Sans Bold 11.5";
constexpr const char* kFontBody = "DejaVu Sans 10";
constexpr const char* kFontTable = "DejaVu Sans 9";
constexpr const char* kFontTableHead = "DejaVu Sans Bold 9";
constexpr const char* kFontSmall = "DejaVu Sans Italic 8.5";
constexpr const char* kFontFooter = "DejaVu Sans 8";

// TextBlockLayout takes the same amount off the item width, so indented text still ends at kRight.
constexpr double kListIndent = 20.0;  // text of list items starts here
constexpr double kBoxPad = 7.0;       // note and warning boxes
constexpr double kBoxBar = 3.5;
constexpr double kCellPad = 4.0;
constexpr double kLineSpacing = 2.0;  // extra leading of body text

// Components are in cairo's range of 0 to 1.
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

void SetColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// ---- small RAII helpers -------------------------------------------------------------

struct GObjectUnref {
    // Taking void* lets one deleter serve both PangoLayout and PangoContext, which are GObjects;
    // it drops the one reference the pointer holds.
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

// Tests the markup before it is handed to a layout, because pango_layout_set_markup only logs a
// warning on bad markup and sets nothing, which would lose the text. Layout uses the answer to
// choose the plain text instead.
bool MarkupIsValid(const std::string& markup) {
    GError* err = nullptr;
    const gboolean ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &err);
    if (err != nullptr) {
        g_error_free(err);
    }
    return ok != FALSE;
}

// ---- pictures -------------------------------------------------------------------------

using ImageMap = std::map<std::string, SurfacePtr>;  // null entry: picture missing

// The picture in the document's own language when there is one, else the one named.
std::filesystem::path PicturePath(const std::string& dir, const std::string& image, const std::string& language) {
    const std::filesystem::path named = std::filesystem::path(dir) / image;
    // Without a language the plain name is used and the disk is not consulted.
    if (language.empty()) return named;
    std::filesystem::path own = named;
    // The language goes between stem and extension, in the same folder: "menu.png" with language
    // "de" becomes "menu_de.png".
    own.replace_filename(named.stem().string() + "_" + language + named.extension().string());
    // The error_code overload reports file system errors as "not a file" instead of throwing, so
    // an unreadable variant falls back to the named picture.
    std::error_code ec;
    return std::filesystem::is_regular_file(own, ec) ? own : named;
}

// Loads each picture once, before any typesetting, so that both passes work with the same picture
// sizes and break pages at the same places. Problems are appended to warnings and do not stop the
// run.
ImageMap LoadImages(const Document& doc, const std::string& dir, const std::string& language,
                    std::vector<std::string>& warnings) {
    ImageMap images;
    for (const Block& b : doc.blocks) {
        // A name already in the map is skipped even if its entry is null, so a missing picture
        // used five times gives one warning.
        if (b.kind != BlockKind::Image || b.image.empty() || images.count(b.image) != 0) {
            continue;
        }
        SurfacePtr surface;
        if (dir.empty()) {
            warnings.push_back("no image folder given; picture " + b.image + " left out");
        } else {
            const std::filesystem::path path = PicturePath(dir, b.image, language);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) {
                warnings.push_back("picture not found: " + path.string());
            } else {
                // On failure cairo returns a surface in an error state rather than null, so the
                // status has to be asked. The size test that follows keeps zero out of the
                // divisions in ImageScale.
                SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
                if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS ||
                    cairo_image_surface_get_width(s.get()) <= 0 || cairo_image_surface_get_height(s.get()) <= 0) {
                    warnings.push_back("not a readable PNG picture: " + path.string());
                } else {
                    surface = std::move(s);
                }
            }
        }
        // A null surface is stored too; it marks the picture as already tried, and Image prints
        // the replacement note for it.
        images.emplace(b.image, std::move(surface));
    }
    return images;
}

// ---- the typesetter -------------------------------------------------------------------

struct LineInfo {
    // Owned by the layout, so a LineInfo must not be used after its layout is freed or changed.
    PangoLayoutLine* line;
    double top;  // relative to the layout's top
    double height;
    double baseline;  // relative to the layout's top
};

// A fully measured table. Rows and columns are rectangular: each row has one cell per entry in
// widths, and heights runs parallel to cells. The widths add up to kTextW. All three are empty for
// a table without columns.
struct TableSet {
    std::vector<double> widths;                 // column widths including padding
    std::vector<std::vector<LayoutPtr>> cells;  // [row][column]
    std::vector<double> heights;                // row heights including padding
};

// Keeps a cursor (page_, y_, pageEmpty_) that the block methods move down the page. Nothing resets
// it, so each pass needs its own object and a single call of Run. The document and the image map
// are held by reference and must outlive it.
class Typesetter {
public:
    Typesetter(cairo_t* cr, cairo_surface_t* surface, const Document& doc, const ImageMap& images,
               std::string footerTitle, int totalPages, bool outline)
        : cr_(cr),
          surface_(surface),
          doc_(doc),
          images_(images),
          footerTitle_(std::move(footerTitle)),
          totalPages_(totalPages),
          outline_(outline),
          ctx_(pango_cairo_create_context(cr)) {
        // At 72 dpi one font point equals one unit of the PDF page. With Pango's usual 96 dpi a 10
        // point font would come out about 13.3 units high and the geometry constants would no
        // longer match.
        pango_cairo_context_set_resolution(ctx_.get(), 72.0);
        cairo_font_options_t* fo = cairo_font_options_create();
        // Hinting would round glyph metrics to whole device units, which spoils spacing in a
        // scalable PDF.
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(ctx_.get(), fo);
        cairo_font_options_destroy(fo);
    }

    // Sets the whole document; returns the number of pages.
    int Run() {
        // Blocks are passed by index because headings and list items look ahead at the blocks that
        // follow them.
        for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
            SetBlock(i);
        }
        // The last page has no NewPage call behind it, so its footer is drawn and the page emitted
        // here. An empty document therefore still gives one page.
        FinishPage();
        return page_;
    }

private:
    // ---- layouts ----

    // A layout of Pango markup; invalid markup falls back to the plain text. An
    // empty markup string sets the plain text as it is.
    LayoutPtr Layout(const std::string& markup, const std::string& plain, const char* font, double width,
                     double spacing = 0.0, PangoAlignment align = PANGO_ALIGN_LEFT) const {
        LayoutPtr l(pango_layout_new(ctx_.get()));
        PangoFontDescription* fd = pango_font_description_from_string(font);
        pango_layout_set_font_description(l.get(), fd);
        pango_font_description_free(fd);
        // A width of zero or less leaves the layout unwrapped at its natural width; markers and
        // column measuring pass -1 for this.
        if (width > 0) {
            pango_layout_set_width(l.get(), pango_units_from_double(width));
        }
        // Breaks between words where possible and inside a word only when it is wider than the
        // line, so long names or paths stay within the column.
        pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(l.get(), FALSE);
        pango_layout_set_alignment(l.get(), align);
        pango_layout_set_spacing(l.get(), pango_units_from_double(spacing));
        if (!markup.empty() && MarkupIsValid(markup)) {
            pango_layout_set_markup(l.get(), markup.c_str(), -1);
        } else {
            pango_layout_set_text(l.get(), plain.c_str(), -1);
        }
        return l;
    }

    LayoutPtr InlineLayout(const std::string& text, const char* font, double width, double spacing = 0.0,
                           PangoAlignment align = PANGO_ALIGN_LEFT) const {
        // Both forms are computed up front, so the fallback in Layout shows the text without its
        // inline markers.
        return Layout(InlineMarkup(text), PlainText(text), font, width, spacing, align);
    }

    // Collects the geometry of each line so that Flow can place lines one at a time. The loop
    // tests at the end because a layout has at least one line, even for empty text.
    static std::vector<LineInfo> LinesOf(PangoLayout* l) {
        std::vector<LineInfo> lines;
        PangoLayoutIter* it = pango_layout_get_iter(l);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            LineInfo info{};
            // The readonly variant promises Pango that the line is not changed, so the layout
            // keeps its cached extents. The line stays valid after the iterator is freed, as long
            // as the layout lives.
            info.line = pango_layout_iter_get_line_readonly(it);
            info.top = pango_units_to_double(logical.y);
            info.height = pango_units_to_double(logical.height);
            info.baseline = pango_units_to_double(pango_layout_iter_get_baseline(it));
            lines.push_back(info);
        } while (pango_layout_iter_next_line(it) != FALSE);
        pango_layout_iter_free(it);
        return lines;
    }

    // Logical height in points, including the extra spacing between lines.
    static double HeightOf(PangoLayout* l) {
        int w = 0;
        int h = 0;
        pango_layout_get_size(l, &w, &h);
        return pango_units_to_double(h);
    }

    static double WidthOf(PangoLayout* l) {
        int w = 0;
        int h = 0;
        pango_layout_get_size(l, &w, &h);
        return pango_units_to_double(w);
    }

    // Height of the first n lines of a layout.
    static double FirstLinesHeight(PangoLayout* l, std::size_t n) {
        const std::vector<LineInfo> lines = LinesOf(l);
        if (lines.empty() || n == 0) {
            return 0.0;
        }
        // A request for more lines than exist is cut to the last one: n = 2 on a one-line layout
        // gives the height of that line. The result includes the spacing between the lines
        // counted.
        const std::size_t last = std::min(n, lines.size()) - 1;
        return lines[last].top + lines[last].height - lines[0].top;
    }

    // ---- pages ----

    bool Fits(double h) const { return pageEmpty_ || y_ + h <= kBottom + 0.01; }

    // A gap is dropped at the top of a page, so a heading or picture there starts exactly at kTop.
    void Space(double s) {
        if (!pageEmpty_) {
            y_ += s;
        }
    }

    // Draws the footer and emits the page. It may run in the middle of Flow, so the drawing state
    // is saved and restored; otherwise text continuing on the next page would take the footer's
    // grey.
    void FinishPage() {
        cairo_save(cr_);
        SetColour(cr_, kRule);
        cairo_set_line_width(cr_, 0.5);
        cairo_move_to(cr_, kLeft, kFooterRule);
        cairo_line_to(cr_, kRight, kFooterRule);
        cairo_stroke(cr_);

        // In the counting pass the total is still 0 and the current page number stands in for it.
        // The footer lies outside the body area, so its wording cannot move a page break.
        const std::string number =
            std::to_string(page_) + " / " + std::to_string(totalPages_ > 0 ? totalPages_ : page_);
        LayoutPtr right = Layout("", number, kFontFooter, 80.0, 0.0, PANGO_ALIGN_RIGHT);
        // The title gets 381.276 points and the number the last 80, which leaves 10 points between
        // them; a longer title is cut with an ellipsis.
        LayoutPtr left = Layout("", footerTitle_, kFontFooter, kTextW - 90.0);
        pango_layout_set_ellipsize(left.get(), PANGO_ELLIPSIZE_END);
        SetColour(cr_, kGrey);
        cairo_move_to(cr_, kLeft, kFooterText);
        pango_cairo_show_layout(cr_, left.get());
        cairo_move_to(cr_, kRight - 80.0, kFooterText);
        pango_cairo_show_layout(cr_, right.get());
        cairo_restore(cr_);
        cairo_show_page(cr_);
    }

    void NewPage() {
        // The footer prints page_, so the old page has to be finished before the counter goes up
        // and the cursor is reset.
        FinishPage();
        ++page_;
        y_ = kTop;
        pageEmpty_ = true;
    }

    // ---- text flow ----

    using Decorate = std::function<void(std::size_t index, double top, double height, double baseline)>;

    // Places a layout line by line at x, breaking pages between lines (never inside
    // one). Keeps at least two lines together at the start and at the end of a
    // paragraph where the paragraph is long enough.
    void Flow(PangoLayout* l, double x, const Decorate& decorate = nullptr, double padFirst = 0.0,
              double padLast = 0.0) {
        // For each line: work out the height that must stay together, break the page if it does
        // not fit, run the decoration, draw the text, then advance y_. The colour is left to the
        // caller or the decoration.
        const std::vector<LineInfo> lines = LinesOf(l);
        const std::size_t n = lines.size();
        auto span = [&](std::size_t from, std::size_t to) {  // height of lines from..to inclusive
            return lines[to].top + lines[to].height - lines[from].top;
        };
        for (std::size_t i = 0; i < n; ++i) {
            double need = lines[i].height;
            if (i == 0) {
                const std::size_t keep = n <= 3 ? n : 2;
                need = span(0, keep - 1) + padFirst + (keep == n ? padLast : 0.0);
            } else if (n >= 4 && i == n - 2) {
                need = span(i, n - 1) + padLast;
            } else if (i == n - 1) {
                need += padLast;
            }
            bool pageTop = false;
            if (!Fits(need)) {
                NewPage();
                pageTop = true;
            }
            if (i == 0) {
                y_ += padFirst;
            } else if (pageTop) {
                y_ += padFirst;  // boxes keep their inner margin on the new page
            }
            const double top = y_;
            // Converts from layout to page coordinates: a line with top 28 and baseline 37.5 in
            // the layout, placed at y_ = 58, gets its baseline at 67.5.
            const double baseline = top + lines[i].baseline - lines[i].top;
            if (decorate) {
                // Runs before the text is drawn, so a background painted here lies underneath it.
                decorate(i, top, lines[i].height, baseline);
            }
            cairo_move_to(cr_, x, baseline);
            pango_cairo_show_layout_line(cr_, lines[i].line);
            // From now on Fits applies the real page limit, and a forced page break takes effect.
            pageEmpty_ = false;
            // The step goes from line top to line top and so includes the line spacing; after the
            // last line only its own height is added.
            y_ += (i + 1 < n) ? lines[i + 1].top - lines[i].top : lines[i].height;
        }
        y_ += padLast;
    }

    // ---- blocks ----

    LayoutPtr TextBlockLayout(const Block& b) const {
        // Measuring and drawing both get their layout here, so StartHeight and ListItem measure
        // exactly what will be set. The widths must agree with the x position each caller gives to
        // Flow.
        switch (b.kind) {
            case BlockKind::Title: return InlineLayout(b.text, kFontTitle, kTextW);
            case BlockKind::Heading: return InlineLayout(b.text, kFontHeading, kTextW);
            case BlockKind::Subheading: return InlineLayout(b.text, kFontSubheading, kTextW);
            case BlockKind::Bullet:
            case BlockKind::Numbered: return InlineLayout(b.text, kFontBody, kTextW - kListIndent, kLineSpacing);
            case BlockKind::Note:
            case BlockKind::Warning:
                // Padding on both sides and the coloured bar come off the width: 471.276 - 14 -
                // 3.5 = 453.776 points.
                return InlineLayout(b.text, kFontBody, kTextW - 2 * kBoxPad - kBoxBar, kLineSpacing);
            default: return InlineLayout(b.text, kFontBody, kTextW, kLineSpacing);
        }
    }

    static bool IsHeading(BlockKind k) {
        return k == BlockKind::Title || k == BlockKind::Heading || k == BlockKind::Subheading;
    }

    // Passed through Space, so it disappears at the top of a page.
    static double SpaceBefore(BlockKind k) {
        switch (k) {
            case BlockKind::Title: return 20.0;
            case BlockKind::Heading: return 16.0;
            case BlockKind::Subheading: return 10.0;
            default: return 0.0;
        }
    }

    static double SpaceAfter(BlockKind k) {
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
    double StartHeight(std::size_t index, int depth) const {
        // Heading starts the look-ahead with depth 1 and each further heading adds one. At most
        // two following headings are counted before depth 3 ends the recursion, which bounds the
        // work for a long run of headings.
        if (index >= doc_.blocks.size() || depth > 2) {
            return 0.0;
        }
        const Block& b = doc_.blocks[index];
        switch (b.kind) {
            case BlockKind::Title:
            case BlockKind::Heading:
            case BlockKind::Subheading: {
                LayoutPtr l = TextBlockLayout(b);
                return SpaceBefore(b.kind) + HeightOf(l.get()) + SpaceAfter(b.kind) + StartHeight(index + 1, depth + 1);
            }
            case BlockKind::Paragraph:
            case BlockKind::Bullet:
            case BlockKind::Numbered: {
                LayoutPtr l = TextBlockLayout(b);
                return FirstLinesHeight(l.get(), 2);
            }
            case BlockKind::Note:
            case BlockKind::Warning: {
                LayoutPtr l = TextBlockLayout(b);
                // Both paddings are counted, for the margin above the first line and below the
                // last.
                return FirstLinesHeight(l.get(), 2) + 2 * kBoxPad;
            }
            case BlockKind::Table: {
                const TableSet t = LayOutTable(b);
                double h = 0.0;
                // Matches the demand Table makes for its first row: a header needs the first body
                // row with it, a table without a header only its first row. Missing rows are left
                // out by the size test.
                for (std::size_t r = 0; r < t.heights.size() && r < (b.headerRow ? 2u : 1u); ++r) {
                    h += t.heights[r];
                }
                return h;
            }
            case BlockKind::Image: return ImageHeight(b);
            // The next block starts on a new page anyway, so nothing has to fit below the heading.
            case BlockKind::PageBreak: return 0.0;
        }
        return 0.0;
    }

    void SetBlock(std::size_t index) {
        const Block& b = doc_.blocks[index];
        switch (b.kind) {
            case BlockKind::Title:
            case BlockKind::Heading:
            case BlockKind::Subheading: Heading(index); break;
            case BlockKind::Paragraph: Paragraph(b); break;
            case BlockKind::Bullet:
            case BlockKind::Numbered: ListItem(index); break;
            case BlockKind::Note:
            case BlockKind::Warning: Box(b); break;
            case BlockKind::Table: Table(b); break;
            case BlockKind::Image: Image(b); break;
            case BlockKind::PageBreak:
                // A break on an empty page is ignored, so two in a row give no blank page. As the
                // last block it is ignored too, because Run finishes the page itself.
                if (!pageEmpty_ && index + 1 < doc_.blocks.size()) {
                    NewPage();
                }
                break;
        }
    }

    void Heading(std::size_t index) {
        const Block& b = doc_.blocks[index];
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = TextBlockLayout(b);
        // The gap is added before the fit test so that it counts as used space. If the heading
        // moves to a new page, NewPage resets y_ and the gap is gone.
        Space(SpaceBefore(b.kind));
        const double need = HeightOf(l.get()) + SpaceAfter(b.kind) + StartHeight(index + 1, 1);
        if (!Fits(need)) {
            NewPage();
        }
        // Must come after the page decision and before Flow: page_ and y_ then describe where the
        // heading really starts.
        if (outline_ && b.kind != BlockKind::Title) {
            AddOutline(b);
        }
        cairo_save(cr_);
        SetColour(cr_, kHeadingInk);
        Flow(l.get(), kLeft);
        if (b.kind == BlockKind::Title) {
            // The rule under a title sits 5 points below the text, and the space after the title
            // is counted from the rule.
            y_ += 5.0;
            cairo_set_line_width(cr_, 1.2);
            cairo_move_to(cr_, kLeft, y_);
            cairo_line_to(cr_, kRight, y_);
            cairo_stroke(cr_);
        }
        cairo_restore(cr_);
        y_ += SpaceAfter(b.kind);
    }

    void AddOutline(const Block& b) {
        const std::string name = PlainText(b.text);
        char attrs[96];
        // Cairo's link destination format: pages count from 1, as page_ does, and the position is
        // measured in points from the top left corner.
        std::snprintf(attrs, sizeof attrs, "page=%d pos=[%.1f %.1f]", page_, kLeft, pageEmpty_ ? kTop : y_);
        // Subheadings hang below the latest Heading. Before the first Heading lastOutline_ is 0,
        // and they go to the top level.
        const int parent =
            (b.kind == BlockKind::Subheading && lastOutline_ > 0) ? lastOutline_ : CAIRO_PDF_OUTLINE_ROOT;
        const int id = cairo_pdf_surface_add_outline(surface_, parent, name.c_str(), attrs,
                                                     static_cast<cairo_pdf_outline_flags_t>(0));
        // Subheadings do not store their id, so several in a row become siblings under the same
        // Heading instead of nesting ever deeper.
        if (b.kind == BlockKind::Heading) {
            lastOutline_ = id;
        }
    }

    void Paragraph(const Block& b) {
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = TextBlockLayout(b);
        SetColour(cr_, kInk);
        Flow(l.get(), kLeft);
        y_ += SpaceAfter(b.kind);
    }

    void ListItem(std::size_t index) {
        const Block& b = doc_.blocks[index];
        LayoutPtr l = TextBlockLayout(b);
        const bool bullet = b.kind == BlockKind::Bullet;
        const std::string mark = bullet ? std::string("\xE2\x80\xA2") : b.number;
        // The marker bypasses inline parsing, so a number is printed as written, and it has no
        // width limit, so it does not wrap.
        LayoutPtr marker = Layout("", mark, kFontBody, -1.0);
        const std::vector<LineInfo> markerLines = LinesOf(marker.get());
        // the last item of a list does not go alone onto a new page
        const auto sameKind = [&](std::size_t i) { return i < doc_.blocks.size() && doc_.blocks[i].kind == b.kind; };
        // True only for the item before the last of a run of the same kind. If the two do not fit
        // here together, both go to the next page. Pairs of a third of the body height (about 237
        // points) or more are exempt, as moving them would leave too large a gap.
        if (sameKind(index + 1) && !sameKind(index + 2)) {
            LayoutPtr last = TextBlockLayout(doc_.blocks[index + 1]);
            const double both = HeightOf(l.get()) + 3.5 + HeightOf(last.get());
            if (both < (kBottom - kTop) / 3.0 && !Fits(both)) {
                NewPage();
            }
        }
        // bullets sit a little in; numbers end just before the item text
        const double mx = bullet ? kLeft + 6.0 : kLeft + kListIndent - 4.0 - WidthOf(marker.get());
        SetColour(cr_, kInk);
        // The marker is drawn from inside Flow because only there is it known on which page and
        // baseline the first line lands. A number 12 points wide starts at 62 + 20 - 4 - 12 = 66,
        // so labels of different lengths align on their right edge.
        Flow(l.get(), kLeft + kListIndent, [&](std::size_t i, double, double, double baseline) {
            if (i != 0 || markerLines.empty()) {
                return;
            }
            cairo_move_to(cr_, mx, baseline);
            pango_cairo_show_layout_line(cr_, markerLines[0].line);
        });
        // Items of one list are set 3.5 points apart; the normal block gap follows only the last
        // one.
        const bool nextSame = index + 1 < doc_.blocks.size() && doc_.blocks[index + 1].kind == b.kind;
        y_ += nextSame ? 3.5 : SpaceAfter(b.kind);
    }

    void Box(const Block& b) {
        if (b.text.empty()) {
            return;
        }
        LayoutPtr l = TextBlockLayout(b);
        const bool warning = b.kind == BlockKind::Warning;
        const Rgb fill = warning ? kWarnFill : kNoteFill;
        const Rgb bar = warning ? kWarnBar : kNoteBar;
        const std::size_t n = LinesOf(l.get()).size();
        // Carried from line to line by the callback below. Pages count from 1, so the starting
        // value 0 does not match any page.
        double lastBottom = 0.0;
        int lastPage = 0;
        Flow(
            l.get(), kLeft + kBoxBar + kBoxPad,
            [&](std::size_t i, double top, double height, double) {
                // background band of this line, joined to the band above on the same page
                const bool firstHere = i == 0 || lastPage != page_;
                // On an empty page Flow puts the first line at 58 + 7 = 65, so the band starts at
                // 58, the top margin. Later bands start where the previous one ended, which closes
                // the gap left by the line spacing.
                const double bandTop = firstHere ? top - kBoxPad : lastBottom;
                const double bandBottom = top + height + (i + 1 == n ? kBoxPad : 0.0);
                cairo_save(cr_);
                SetColour(cr_, fill);
                cairo_rectangle(cr_, kLeft, bandTop, kTextW, bandBottom - bandTop);
                cairo_fill(cr_);
                SetColour(cr_, bar);
                cairo_rectangle(cr_, kLeft, bandTop, kBoxBar, bandBottom - bandTop);
                cairo_fill(cr_);
                cairo_restore(cr_);
                // Flow draws the line in the current colour as soon as this callback returns, so
                // the ink has to be set after the restore.
                SetColour(cr_, kInk);
                lastBottom = top + height;
                lastPage = page_;
            },
            kBoxPad, kBoxPad);
        y_ += SpaceAfter(b.kind) + 2.0;
    }

    // ---- tables ----

    double TextWidth(const std::string& text, const char* font) const {
        LayoutPtr l = Layout("", text, font, -1.0);
        return WidthOf(l.get());
    }

    TableSet LayOutTable(const Block& b) const {
        TableSet t;
        std::size_t columns = 0;
        // The longest row sets the column count; shorter rows are filled up with empty cells
        // below.
        for (const auto& row : b.rows) {
            columns = std::max(columns, row.size());
        }
        if (columns == 0) {
            return t;
        }
        // natural is the width a column needs without wrapping, minimum the width that still holds
        // its longest word. Both include the cell padding.
        std::vector<double> natural(columns, 2 * kCellPad);
        std::vector<double> minimum(columns, 2 * kCellPad + 8.0);
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            const char* font = (r == 0 && b.headerRow) ? kFontTableHead : kFontTable;
            for (std::size_t c = 0; c < b.rows[r].size(); ++c) {
                const std::string& cell = b.rows[r][c];
                LayoutPtr l = Layout(InlineMarkup(cell), PlainText(cell), font, -1.0);
                natural[c] = std::max(natural[c], WidthOf(l.get()) + 2 * kCellPad);
                // the longest word decides how narrow the column may become
                const std::string plain = PlainText(cell);
                std::size_t start = 0;
                while (start < plain.size()) {
                    std::size_t end = plain.find(' ', start);
                    if (end == std::string::npos) {
                        end = plain.size();
                    }
                    if (end > start) {
                        // Words are measured in the bold face for body rows too, because plain
                        // text has lost the information which words are bold.
                        const double w = TextWidth(plain.substr(start, end - start), kFontTableHead);
                        minimum[c] = std::max(minimum[c], w + 2 * kCellPad);
                    }
                    start = end + 1;
                }
            }
        }
        double sumNat = 0.0;
        double sumMin = 0.0;
        // Limiting minimum to natural keeps the difference used for sharing out space from going
        // negative. The cap is about 212 points; a longer word is broken inside by the wrap mode.
        for (std::size_t c = 0; c < columns; ++c) {
            // one giant word must not starve the other columns
            minimum[c] = std::min({minimum[c], natural[c], 0.45 * kTextW});
            sumNat += natural[c];
            sumMin += minimum[c];
        }
        t.widths.resize(columns);
        // Everything fits unwrapped, so the columns are widened in proportion to fill the line:
        // natural widths 100 and 200 become about 157.1 and 314.2.
        if (sumNat <= kTextW) {
            for (std::size_t c = 0; c < columns; ++c) {
                t.widths[c] = natural[c] * kTextW / sumNat;
            }
        } else if (sumMin >= kTextW) {
            for (std::size_t c = 0; c < columns; ++c) {
                // Even the minimum widths are too much, so all are scaled down alike and long
                // words break inside their cells.
                t.widths[c] = minimum[c] * kTextW / sumMin;
            }
        } else {
            // Each column gets its minimum plus a share of the spare width according to how much
            // it could still use. Natural 400 and 200 with minimum 60 and 80 leave 331.276 to
            // share over 460, giving about 304.9 and 166.4. stretch is above zero here, since
            // sumNat exceeds kTextW and sumMin is below it.
            const double stretch = sumNat - sumMin;
            for (std::size_t c = 0; c < columns; ++c) {
                t.widths[c] = minimum[c] + (kTextW - sumMin) * (natural[c] - minimum[c]) / stretch;
            }
        }
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            const char* font = (r == 0 && b.headerRow) ? kFontTableHead : kFontTable;
            std::vector<LayoutPtr> row;
            double h = 0.0;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::string cell = c < b.rows[r].size() ? b.rows[r][c] : std::string();
                // The lower bound of 1 point matters because Layout takes a width of zero or less
                // as "do not wrap".
                LayoutPtr l = InlineLayout(cell, font, std::max(1.0, t.widths[c] - 2 * kCellPad), 1.0);
                h = std::max(h, HeightOf(l.get()));
                row.push_back(std::move(l));
            }
            t.cells.push_back(std::move(row));
            t.heights.push_back(h + 2 * kCellPad);
        }
        return t;
    }

    void TableRow(const TableSet& t, std::size_t r, bool header, bool zebra) {
        const double h = t.heights[r];
        cairo_save(cr_);
        // a row taller than a whole page is clipped rather than split
        cairo_rectangle(cr_, kLeft - 1.0, y_ - 1.0, kTextW + 2.0, std::min(h, kBottom - y_) + 2.0);
        // The clip reaches one point beyond the row so that the border strokes, which straddle the
        // edge, are not cut in half. The restore at the end removes it again.
        cairo_clip(cr_);
        if (header || zebra) {
            SetColour(cr_, header ? kHeadFill : kZebraFill);
            cairo_rectangle(cr_, kLeft, y_, kTextW, h);
            cairo_fill(cr_);
        }
        double x = kLeft;
        for (std::size_t c = 0; c < t.widths.size(); ++c) {
            // Set for each cell, because the border of the previous cell left the rule colour
            // behind.
            SetColour(cr_, kInk);
            cairo_move_to(cr_, x + kCellPad, y_ + kCellPad);
            pango_cairo_show_layout(cr_, t.cells[r][c].get());
            SetColour(cr_, kRule);
            cairo_set_line_width(cr_, 0.5);
            cairo_rectangle(cr_, x, y_, t.widths[c], h);
            cairo_stroke(cr_);
            x += t.widths[c];
        }
        cairo_restore(cr_);
        y_ += h;
        pageEmpty_ = false;
    }

    void Table(const Block& b) {
        const TableSet t = LayOutTable(b);
        if (t.heights.empty()) {
            return;
        }
        // Index of the first body row, so that shading starts from the body: with a header, row 1
        // is plain and row 2 shaded; without one, row 0 is plain and row 1 shaded.
        const std::size_t firstBody = b.headerRow ? 1 : 0;
        for (std::size_t r = 0; r < t.heights.size(); ++r) {
            double need = t.heights[r];
            if (r == 0 && b.headerRow && t.heights.size() > 1) {
                need += t.heights[1];  // never a lonely header at the foot of a page
            }
            if (!Fits(need)) {
                NewPage();
                // Repeats the header on each continuation page. Row 0 is excluded because it is
                // the header itself and is about to be drawn.
                if (b.headerRow && r > 0) {
                    TableRow(t, 0, true, false);
                }
            }
            const bool header = b.headerRow && r == 0;
            // Testing !header first keeps the unsigned subtraction from wrapping for row 0.
            // Shading follows the row index and so carries on across page breaks.
            TableRow(t, r, header, !header && (r - firstBody) % 2 == 1);
        }
        y_ += SpaceAfter(b.kind) + 2.0;
    }

    // ---- pictures ----

    cairo_surface_t* ImageOf(const Block& b) const {
        // Gives null both for a name not in the map and for a picture that could not be loaded;
        // callers treat the two alike. The map keeps ownership.
        const auto it = images_.find(b.image);
        return it == images_.end() ? nullptr : it->second.get();
    }

    // Scale of a picture: fitted to the text width (enlarged at most to twice its
    // size at 96 dpi) and never taller than most of a page.
    double ImageScale(cairo_surface_t* img) const {
        const double w = cairo_image_surface_get_width(img);
        const double h = cairo_image_surface_get_height(img);
        // A pixel at 96 dpi is 0.75 points, so the scale is at most 1.5. A 200 by 100 pixel
        // picture would need 2.36 to fill the width but stops at 1.5, giving 300 by 150 points.
        double s = std::min(kTextW / w, 2.0 * 0.75);
        // The height limit is about 605 points: a 1200 by 2000 pixel picture goes from 0.393 for
        // the width down to about 0.303.
        s = std::min(s, 0.85 * (kBottom - kTop) / h);
        return s;
    }

    double ImageHeight(const Block& b) const {
        cairo_surface_t* img = ImageOf(b);
        if (img == nullptr) {
            // Nominal height of the replacement note, used only when a heading looks ahead; Image
            // handles a missing picture before it asks for the height.
            return 14.0;
        }
        double h = cairo_image_surface_get_height(img) * ImageScale(img);
        if (!b.text.empty()) {
            LayoutPtr cap = InlineLayout(b.text, kFontSmall, kTextW, 0.0, PANGO_ALIGN_CENTER);
            h += 4.0 + HeightOf(cap.get());
        }
        return h;
    }

    void Image(const Block& b) {
        if (b.image.empty()) {
            return;
        }
        cairo_surface_t* img = ImageOf(b);
        if (img == nullptr) {
            const std::string note = doc_.missingImageNote + " " + b.image;
            // The note may contain characters special to markup, so it is escaped by InlineMarkup
            // before being wrapped in italics; the raw note is the fallback.
            LayoutPtr l = Layout("<i>" + InlineMarkup(note) + "</i>", note, kFontSmall, kTextW);
            cairo_save(cr_);
            SetColour(cr_, kGrey);
            Flow(l.get(), kLeft);
            cairo_restore(cr_);
            y_ += SpaceAfter(b.kind);
            return;
        }
        double s = ImageScale(img);
        const double full = ImageHeight(b);
        if (!Fits(full)) {
            // shrink a little rather than leave a large gap, else go to the next page
            const double picture = cairo_image_surface_get_height(img) * s;
            // Space left for the picture alone, after the 4 point gap and the caption, whose size
            // does not change with the scale. With a 280 point picture and 206 points of room the
            // limit is 0.65 * 280 = 182, so the picture shrinks to 206 points and stays on this
            // page.
            const double room = kBottom - y_ - 4.0 - (full - picture);
            if (room >= 0.65 * picture) {
                s *= room / picture;
            } else {
                NewPage();
            }
        }
        // Computed only now because the scale may just have been reduced.
        const double w = cairo_image_surface_get_width(img) * s;
        const double h = cairo_image_surface_get_height(img) * s;
        Space(4.0);
        const double x = kLeft + (kTextW - w) / 2.0;
        cairo_save(cr_);
        // Moving and scaling the coordinate system lets the picture be painted at its own pixel
        // size from the origin.
        cairo_translate(cr_, x, y_);
        cairo_scale(cr_, s, s);
        cairo_set_source_surface(cr_, img, 0, 0);
        // The filter belongs to the source pattern, which cairo_set_source_surface has just
        // created, so it must be set after that call.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
        y_ += h;
        pageEmpty_ = false;
        if (!b.text.empty()) {
            y_ += 4.0;
            LayoutPtr cap = InlineLayout(b.text, kFontSmall, kTextW, 0.0, PANGO_ALIGN_CENTER);
            cairo_save(cr_);
            SetColour(cr_, kGrey);
            cairo_move_to(cr_, kLeft, y_);
            pango_cairo_show_layout(cr_, cap.get());
            cairo_restore(cr_);
            y_ += HeightOf(cap.get());
        }
        y_ += SpaceAfter(b.kind) + 4.0;
    }

    // Borrowed from RenderPdf, as is the surface; both must outlive this object.
    cairo_t* cr_;
    cairo_surface_t* surface_;
    const Document& doc_;
    const ImageMap& images_;
    std::string footerTitle_;
    // 0 means not yet known, as in the counting pass.
    int totalPages_;
    bool outline_;
    ContextPtr ctx_;
    // Current page, counted from 1; after Run it is the page total.
    int page_ = 1;
    // Top of the next thing to be set, in points from the upper page edge.
    double y_ = kTop;
    // True until something is drawn in the body. Fits then accepts any height, so a block taller
    // than a page is set where it is instead of causing one new page after another.
    bool pageEmpty_ = true;
    // Outline id of the latest Heading, 0 before the first.
    int lastOutline_ = 0;
};

// Takes the PDF data of the counting pass and drops it; reporting success keeps cairo from going
// into an error state.
cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

std::string CairoError(cairo_status_t status) { return cairo_status_to_string(status); }

}  // namespace

RenderResult RenderPdf(const Document& doc, const RenderOptions& options) {
    RenderResult result;
    // One map serves both passes, so files are read and warnings given only once.
    const ImageMap images = LoadImages(doc, options.imageDir, options.language, result.warnings);
    const std::string title = doc.title.empty() ? options.footerTitle : doc.title;

    // Pass 1: count the pages.
    int total = 0;
    {
        SurfacePtr surface(cairo_pdf_surface_create_for_stream(Discard, nullptr, kPageW, kPageH));
        CairoPtr cr(cairo_create(surface.get()));
        // Same page size, pictures and title as the second pass, so the breaks fall alike. The
        // total of 0 marks it as unknown, and no outline is written.
        Typesetter counter(cr.get(), surface.get(), doc, images, title, 0, false);
        total = counter.Run();
        cairo_surface_finish(surface.get());
        // Cairo keeps the first error of a context, so one check after the run covers all drawing
        // calls.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            result.error = "typesetting failed: " + CairoError(cairo_status(cr.get()));
            return result;
        }
    }

    // Pass 2: the real document, into a temporary file renamed when complete.
    const std::string temp = options.outputPath + ".part";
    {
        SurfacePtr surface(cairo_pdf_surface_create(temp.c_str(), kPageW, kPageH));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            result.error =
                "cannot write " + options.outputPath + ": " + CairoError(cairo_surface_status(surface.get()));
            return result;
        }
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "torvan-helpdoc");
        CairoPtr cr(cairo_create(surface.get()));
        Typesetter setter(cr.get(), surface.get(), doc, images, title, total, true);
        result.pages = setter.Run();
        // Has to be read before the context is released in the next step.
        const cairo_status_t drawStatus = cairo_status(cr.get());
        cr.reset();
        // Finishing writes out the rest of the file, so an error such as a full disk may show only
        // in the surface status afterwards. An earlier drawing error takes precedence in the
        // report.
        cairo_surface_finish(surface.get());
        const cairo_status_t status =
            drawStatus != CAIRO_STATUS_SUCCESS ? drawStatus : cairo_surface_status(surface.get());
        if (status != CAIRO_STATUS_SUCCESS) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            result.error = "cannot write " + temp + ": " + CairoError(status);
            return result;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, options.outputPath, ec);
    if (ec) {
        // The message is built before ec is reused, because the removal of the temporary file
        // overwrites it.
        result.error = "cannot write " + options.outputPath + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return result;
    }
    // Set only here, after the finished file has its final name; each failure above returns before
    // this point with error filled in.
    result.ok = true;
    return result;
}

}  // namespace helpdoc
