// Tests of the help document markup parser and the typesetter.
//
//   torvan-helpdoc-tests [WORK_DIR]
//
// WORK_DIR receives the PDFs written by the rendering tests (default: a folder
// below the system's temporary directory). Ends with "N passed, N failed".
#include "markup.hpp"
#include "render.hpp"

#include <cairo.h>
#include <pango/pango.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Both counters change only inside check(); main() prints them and takes its exit status from
// g_failed.
int g_passed = 0;
int g_failed = 0;

// A failure is counted and printed, but the run goes on. A caller about to index into a result
// therefore has to test the size itself, as test_parse() does.
void check(bool ok, const std::string& what)
{
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::cerr << "FAILED: " << what << '\n';
    }
}

// Both types need operator== between them and operator<< for the failure report. Callers pass
// sizes as std::size_t{3} rather than 3, so that no signed value is compared with an unsigned one.
template <typename A, typename B>
void check_eq(const A& actual, const B& expected, const std::string& what)
{
    // On a mismatch the two values are printed first, so they stand above the FAILED line they
    // belong to.
    const bool ok = actual == expected;
    if (!ok) {
        std::cerr << "  got:      [" << actual << "]\n  expected: [" << expected << "]\n";
    }
    check(ok, what);
}

// Runs Pango's own parser over the text purely as a validator: length -1 means NUL-terminated, 0
// means no accelerator marker, and the null outputs discard the attributes and text.
bool valid_markup(const std::string& markup)
{
    // GLib requires an error pointer to start out null before its address is passed.
    GError* err = nullptr;
    const gboolean ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &err);
    // The caller owns the GError. The exhaustive loop in test_inline() calls this function
    // hundreds of thousands of times, so an unfreed error would add up.
    if (err != nullptr) {
        g_error_free(err);
    }
    return ok != FALSE;
}

using helpdoc::BlockKind;

void test_inline()
{
    using helpdoc::inline_markup;
    check_eq(inline_markup("a & b < c > d"), std::string("a &amp; b &lt; c &gt; d"), "escapes & < >");
    check_eq(inline_markup("x **bold** y"), std::string("x <b>bold</b> y"), "bold");
    check_eq(inline_markup("x *it* y"), std::string("x <i>it</i> y"), "italic");
    check_eq(inline_markup("**a *b* c**"), std::string("<b>a <i>b</i> c</b>"), "italic inside bold");
    check_eq(inline_markup("*a **b** c*"), std::string("<i>a <b>b</b> c</i>"), "bold inside italic");
    check_eq(inline_markup("`=11` on"), std::string("<span font_family=\"DejaVu Sans Mono\">=11</span> on"),
             "code span");
    check_eq(inline_markup("`a<b`"), std::string("<span font_family=\"DejaVu Sans Mono\">a&lt;b</span>"),
             "code span escapes");
    // A marker without its partner must come out as typed; an opened but unclosed tag would make
    // Pango reject the whole string.
    check_eq(inline_markup("**open"), std::string("**open"), "unclosed bold stays literal");
    check_eq(inline_markup("2 * 3 * 4"), std::string("2 * 3 * 4"), "spaced stars are not italic");
    // C++ halves the backslashes first: the parser receives \*x\* here, and a\\b in the next
    // check.
    check_eq(inline_markup("\\*x\\*"), std::string("*x*"), "escaped stars");
    check_eq(inline_markup("a\\\\b"), std::string("a\\b"), "escaped backslash");
    // A backslash before an ordinary letter is no escape and stays, so Windows paths can be
    // written plainly.
    check_eq(inline_markup("C:\\dir"), std::string("C:\\dir"), "plain backslash kept");
    // Plain text loses the markers and also keeps & as it is, not as the &amp; that
    // inline_markup() gives.
    check_eq(helpdoc::plain_text("**A** & *b* `c`"), std::string("A & b c"), "plain text");

    // Every short combination of the special characters must give valid Pango markup.
    const std::string alphabet = "*`\\a <&|";
    // Seeded with one empty string. Each round appends each of the eight characters to each string
    // of the round before, giving 8, 64, 512 and so on up to 262144 strings of length six, 299592
    // in total.
    std::vector<std::string> current{""};
    long bad = 0;
    long total = 0;
    // The work grows eightfold per step: a limit of seven would add 2097152 more strings.
    for (int len = 1; len <= 6; ++len) {
        std::vector<std::string> next;
        next.reserve(current.size() * alphabet.size());
        for (const std::string& s : current) {
            for (char c : alphabet) {
                std::string t = s + c;
                ++total;
                if (!valid_markup(helpdoc::inline_markup(t))) {
                    // Only the first five offenders are printed, so one parser mistake does not
                    // flood the output; bad still counts the rest.
                    if (bad < 5) {
                        std::cerr << "  invalid markup for [" << t << "]: " << helpdoc::inline_markup(t) << '\n';
                    }
                    ++bad;
                }
                next.push_back(std::move(t));
            }
        }
        // The strings just built become the prefixes of the next round.
        current.swap(next);
    }
    check(bad == 0, "inline markup valid for all " + std::to_string(total) + " short strings");
}

void test_sanitize()
{
    using helpdoc::sanitize_utf8;
    // The literal is split because a hex escape swallows each hex digit that follows: written in
    // one piece, \xBF would run on into abc.
    check_eq(sanitize_utf8("\xEF\xBB\xBF" "abc"), std::string("abc"), "BOM dropped");
    check_eq(sanitize_utf8("a\r\nb"), std::string("a\nb"), "CR dropped");
    check_eq(sanitize_utf8("a\tb"), std::string("a b"), "tab to blank");
    check_eq(sanitize_utf8("a\x01\x7F" "b"), std::string("ab"), "control characters dropped");
    check_eq(sanitize_utf8("Z\xC3\xBCndung"), std::string("Z\xC3\xBCndung"), "valid UTF-8 kept");
    check_eq(sanitize_utf8("a\xFF" "b"), std::string("a\xEF\xBF\xBD" "b"), "invalid byte replaced");
    // C3 announces a two-byte sequence, but the text ends there; the lone lead byte becomes one
    // U+FFFD.
    check_eq(sanitize_utf8("a\xC3"), std::string("a\xEF\xBF\xBD"), "truncated sequence replaced");
    // C0 AF would be a two-byte spelling of the slash, which UTF-8 forbids. Each of the bytes gets
    // its own replacement character, hence two.
    check_eq(sanitize_utf8("\xC0\xAF"), std::string("\xEF\xBF\xBD\xEF\xBF\xBD"), "overlong form replaced");
    // ED A0 80 would encode the surrogate U+D800; again the replacement is per byte, so three come
    // out.
    check_eq(sanitize_utf8("\xED\xA0\x80"), std::string("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"),
             "surrogate replaced");
}

void test_parse()
{
    // One source runs through the block types in order, and the checks below address the blocks by
    // index. Adding or removing a line here that starts a block shifts the later indices. The
    // nameless @image and the @missing line yield no block.
    const helpdoc::Document d = helpdoc::parse(
        "# The **Title**\r\n"
        "First line\n"
        "second line\n"
        "\n"
        "#1 is an input, not a heading\n"
        "## Section\n"
        "### Sub\n"
        "#### Deeper\n"
        "- one\n"
        "  more of one\n"
        "* two\n"
        "1. first\n"
        "12) twelfth\n"
        "3.1416 is not a list\n"
        "> note a\n"
        "> note b\n"
        "! warn\n"
        "| A | B |\n"
        "|---|---|\n"
        "| 1 | x \\| y |\n"
        "| 2 |\n"
        "@image Schema.png The caption\n"
        "@image\n"
        "@pagebreak\n"
        "@missing Bild fehlt:\n"
        "@unknown stays text\n"
        "\\- not a bullet\n");
    check_eq(d.title, std::string("The Title"), "title plain text");
    // Four hashes give a Subheading just like three, which is why that kind appears twice in a
    // row.
    const std::vector<BlockKind> kinds{
        BlockKind::Title,     BlockKind::Paragraph, BlockKind::Paragraph, BlockKind::Heading,
        BlockKind::Subheading, BlockKind::Subheading, BlockKind::Bullet,   BlockKind::Bullet,
        BlockKind::Numbered,  BlockKind::Numbered,  BlockKind::Paragraph, BlockKind::Note,
        BlockKind::Warning,   BlockKind::Table,     BlockKind::Image,     BlockKind::PageBreak,
        BlockKind::Paragraph};
    check_eq(d.blocks.size(), kinds.size(), "block count");
    // The checks below index up to block 16, so a wrong count must end the test here.
    if (d.blocks.size() != kinds.size()) {
        return;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        check(d.blocks[i].kind == kinds[i], "block kind " + std::to_string(i));
    }
    check_eq(d.blocks[1].text, std::string("First line second line"), "paragraph lines joined");
    check_eq(d.blocks[2].text, std::string("#1 is an input, not a heading"), "#1 is text");
    check_eq(d.blocks[6].text, std::string("one more of one"), "indented line continues item");
    check_eq(d.blocks[8].number, std::string("1."), "number label");
    // The source says 12) but the label is normalised to a full stop.
    check_eq(d.blocks[9].number, std::string("12."), "number label with parenthesis");
    check_eq(d.blocks[10].text, std::string("3.1416 is not a list"), "decimal number is text");
    check_eq(d.blocks[11].text, std::string("note a note b"), "note lines joined");
    const helpdoc::Block& t = d.blocks[13];
    check(t.header_row, "table header row");
    // Four source lines give three rows: the separator only marks the header.
    check_eq(t.rows.size(), std::size_t{3}, "table rows");
    if (t.rows.size() == 3) {
        check_eq(t.rows[1].size(), std::size_t{2}, "cells of row 2");
        check_eq(helpdoc::plain_text(t.rows[1][1]), std::string("x | y"), "escaped bar in a cell");
        check_eq(t.rows[2].size(), std::size_t{1}, "short row kept short");
    }
    check_eq(d.blocks[14].image, std::string("Schema.png"), "image name");
    check_eq(d.blocks[14].text, std::string("The caption"), "image caption");
    check_eq(d.missing_image_note, std::string("Bild fehlt:"), "@missing sets the note");
    // The last source line joins this paragraph, since its escaped hyphen starts no bullet; the
    // backslash itself is gone.
    check_eq(d.blocks[16].text, std::string("@unknown stays text - not a bullet"), "unknown directive is text");
    check_eq(d.warnings.size(), std::size_t{1}, "one warning (@image without a name)");

    // Tables: wide rows are folded into eight cells, stray separators are reported.
    const helpdoc::Document w = helpdoc::parse("|1|2|3|4|5|6|7|8|9|10|\n|---|\n|---|\n");
    // Ten cells are folded into eight: the first seven stay, and 8, 9 and 10 share the last one,
    // joined with bars.
    check(w.blocks.size() == 1 && w.blocks[0].rows.size() == 1 && w.blocks[0].rows[0].size() == 8,
          "at most eight cells");
    if (w.blocks.size() == 1 && !w.blocks[0].rows.empty() && w.blocks[0].rows[0].size() == 8) {
        check_eq(w.blocks[0].rows[0][7], std::string("8 | 9 | 10"), "extra cells joined");
    }
    check_eq(w.warnings.size(), std::size_t{2}, "wide row and second separator reported");

    // Degenerate sources.
    check(helpdoc::parse("").blocks.empty(), "empty source");
    check(helpdoc::parse("\n\n\n").blocks.empty(), "blank source");
    const helpdoc::Document hashes = helpdoc::parse("#\n##\n# \n|\n||\n-\n1.\n");
    check(hashes.title.empty(), "bare hashes are no title");
}

// A missing or shorter file leaves gcount() below 5 and gives false. The length is passed to
// std::string because head has no terminating NUL.
bool file_starts_with_pdf(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    return in.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

void test_render(const std::filesystem::path& dir)
{
    // With the error_code overload a failure does not throw; it shows up in the render checks
    // instead.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    // Malformed and extreme input must still give a PDF.
    std::string nasty = "# T\n| a |\n|---|\n";
    nasty += "| " + std::string(3000, 'W') + " | b |\n";       // unbreakable giant word
    std::string tall;
    // Used three times in one cell below, this makes 1200 short phrases in a single row.
    for (int i = 0; i < 400; ++i) {
        tall += "line " + std::to_string(i) + " ";
    }
    nasty += "| x | " + tall + tall + tall + " |\n";          // a row taller than a page
    for (int i = 0; i < 120; ++i) {
        // The markers in this cell are left unclosed, so the literal fallback is exercised inside
        // table layout too.
        nasty += "| " + std::to_string(i) + " | **open *mixed `ticks <&> |\n";
    }
    nasty += "\n## Heading at the end\n";
    nasty += "@image ../../nonexistent.png\n\xFF\xFE garbage \x01\x02\n";
    // Markers without content, a nameless image and two page breaks in a row close the document.
    nasty += "1.\n- \n> \n! \n@image\n@pagebreak\n@pagebreak\n";
    const helpdoc::Document doc = helpdoc::parse(nasty);
    helpdoc::RenderOptions opt;
    opt.output_path = (dir / "nasty.pdf").string();
    opt.image_dir = dir.string();
    const helpdoc::RenderResult r = helpdoc::render_pdf(doc, opt);
    check(r.ok, "malformed document renders: " + r.error);
    check(r.pages >= 3, "long table spans several pages");
    check(file_starts_with_pdf(opt.output_path), "output is a PDF");
    check(!std::filesystem::exists(opt.output_path + ".part"), "no temporary file left");
    check(!r.warnings.empty(), "missing picture reported");

    // An empty document gives one (empty) page.
    helpdoc::RenderOptions empty_opt;
    empty_opt.output_path = (dir / "empty.pdf").string();
    const helpdoc::RenderResult e = helpdoc::render_pdf(helpdoc::parse(""), empty_opt);
    check(e.ok && e.pages == 1, "empty document gives one page");

    // A picture file that is not a PNG is reported, not fatal.
    {
        // The inner scope closes the stream, so the bytes are on disk before render_pdf() looks
        // for the file.
        std::ofstream bogus(dir / "bogus.png", std::ios::binary);
        bogus << "not a png";
    }
    helpdoc::RenderOptions bogus_opt;
    bogus_opt.output_path = (dir / "bogus.pdf").string();
    bogus_opt.image_dir = dir.string();
    const helpdoc::RenderResult b = helpdoc::render_pdf(helpdoc::parse("@image bogus.png\n"), bogus_opt);
    check(b.ok && b.warnings.size() == 1, "broken picture reported and skipped");

    // A real picture is embedded.
    {
        // Only the file's being a readable PNG matters, so nothing is drawn on the surface.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100);
        cairo_surface_write_to_png(s, (dir / "ok.png").c_str());
        cairo_surface_destroy(s);
    }
    helpdoc::RenderOptions pic_opt;
    pic_opt.output_path = (dir / "pic.pdf").string();
    pic_opt.image_dir = dir.string();
    const helpdoc::RenderResult p = helpdoc::render_pdf(helpdoc::parse("@image ok.png\n"), pic_opt);
    check(p.ok && p.warnings.empty(), "picture embedded without warning");

    // Page breaks: a long document gets more pages; @pagebreak forces one.
    std::string longer = "# Long\n";
    for (int i = 0; i < 150; ++i) {
        // The blank line after each sentence keeps the 150 paragraphs apart; without it they would
        // be joined into one.
        longer += "Paragraph " + std::to_string(i) + " with some words to fill the line.\n\n";
    }
    helpdoc::RenderOptions long_opt;
    long_opt.output_path = (dir / "long.pdf").string();
    const helpdoc::RenderResult l = helpdoc::render_pdf(helpdoc::parse(longer), long_opt);
    check(l.ok && l.pages >= 3, "long document breaks pages");
    // Text a fills page one and b page two; the trailing break adds no third page. long_opt is
    // reused, so this output goes to the same path as the long document's.
    const helpdoc::RenderResult pb = helpdoc::render_pdf(helpdoc::parse("a\n@pagebreak\nb\n@pagebreak\n"), long_opt);
    check(pb.ok && pb.pages == 2, "page break forces a new page, none at the end");

    // An output folder that does not exist is an error, with a message.
    helpdoc::RenderOptions bad_opt;
    // Only dir itself was created above, so the parent folder of this path is absent.
    bad_opt.output_path = (dir / "no-such-folder" / "x.pdf").string();
    const helpdoc::RenderResult bad = helpdoc::render_pdf(helpdoc::parse("x\n"), bad_opt);
    check(!bad.ok && !bad.error.empty(), "unwritable output reported");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "torvan-helpdoc-tests";
    test_inline();
    test_sanitize();
    test_parse();
    test_render(dir);
    std::cout << g_passed << " passed, " << g_failed << " failed\n";
    // A single failed check turns the exit status to 1, which lets a build script notice it.
    return g_failed == 0 ? 0 : 1;
}
