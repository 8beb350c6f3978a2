// Tests of the help document markup parser and the typesetter (malformed input included).
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Markup.h"
#include "Render.h"
#include "tests/support/TempDir.h"

namespace helpdoc {

// Readable block kinds in failure messages.
void PrintTo(BlockKind kind, std::ostream* os) {
    // The array is indexed by the enum's numeric value with no range check, so the names must
    // stand in the order in which BlockKind declares its values. A kind added there needs its name
    // here at the same position. The function sits in namespace helpdoc because GoogleTest finds
    // PrintTo through the namespace of the argument type.
    static const char* const kNames[] = {"Title", "Heading", "Subheading", "Paragraph", "Bullet",   "Numbered",
                                         "Note",  "Warning", "Table",      "Image",     "PageBreak"};
    *os << kNames[static_cast<int>(kind)];
}

}  // namespace helpdoc

namespace {

using helpdoc::BlockKind;

// Runs Pango's own parser over the text purely as a check: all three result pointers are null, so
// nothing but the verdict comes back. Accelerator marker 0 means that no character is treated as a
// mnemonic prefix.
bool ValidMarkup(const std::string& markup) {
    GError* err = nullptr;
    const gboolean ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &err);
    // Pango allocates the error and the caller owns it. It has to be freed here, since the sweep
    // over short strings calls this function for each string.
    if (err != nullptr) {
        g_error_free(err);
    }
    return ok != FALSE;
}

// ---- inline markup ----------------------------------------------------------------------

struct Conversion {
    // Becomes the last part of the test's name through CaseName, so it must be unique within its
    // suite and consist of characters GoogleTest accepts there, without blanks or dashes.
    const char* name;
    std::string input;
    std::string expected;
};

// Without this overload GoogleTest would show a parameter as a dump of its raw bytes.
void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<Conversion>& info) { return info.param.name; }

class InlineMarkupCase : public ::testing::TestWithParam<Conversion> {};

TEST_P(InlineMarkupCase, Converts) { EXPECT_EQ(helpdoc::InlineMarkup(GetParam().input), GetParam().expected); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Markers, InlineMarkupCase, ::testing::Values(
    Conversion{"EscapesAmpersandAndAngles", "a & b < c > d", "a &amp; b &lt; c &gt; d"},
    Conversion{"Bold", "x **bold** y", "x <b>bold</b> y"},
    Conversion{"Italic", "x *it* y", "x <i>it</i> y"},
    Conversion{"ItalicInsideBold", "**a *b* c**", "<b>a <i>b</i> c</b>"},
    Conversion{"BoldInsideItalic", "*a **b** c*", "<i>a <b>b</b> c</i>"},
    Conversion{"CodeSpan", "`=11` on", "<span font_family=\"DejaVu Sans Mono\">=11</span> on"},
    Conversion{"CodeSpanEscapes", "`a<b`", "<span font_family=\"DejaVu Sans Mono\">a&lt;b</span>"},
    Conversion{"UnclosedBoldStaysLiteral", "**open", "**open"},
    Conversion{"SpacedStarsAreNotItalic", "2 * 3 * 4", "2 * 3 * 4"},
    Conversion{"EscapedStars", "\\*x\\*", "*x*"},
    Conversion{"EscapedBackslash", "a\\\\b", "a\\b"},
    Conversion{"PlainBackslashKept", "C:\\dir", "C:\\dir"}),
    CaseName);
// clang-format on

TEST(InlineMarkup, PlainTextDropsTheMarkers) { EXPECT_EQ(helpdoc::PlainText("**A** & *b* `c`"), "A & b c"); }

// Every short combination of the special characters must give valid Pango markup.
TEST(InlineMarkup, ValidPangoMarkupForEveryShortString) {
    // Eight characters: the markers, the escape, the bar, two characters XML reserves, a blank and
    // one plain letter. Lengths 1 to 6 give 8 + 64 + 512 + 4096 + 32768 + 262144 = 299592 strings,
    // so one more character or a greater length makes the test much slower.
    const std::string alphabet = "*`\\a <&|";
    // The empty string is only the seed from which the strings of length 1 grow; it is not checked
    // itself.
    std::vector<std::string> current{""};
    long bad = 0;
    long total = 0;
    std::string examples;
    for (int len = 1; len <= 6; ++len) {
        std::vector<std::string> next;
        next.reserve(current.size() * alphabet.size());
        for (const std::string& s : current) {
            for (char c : alphabet) {
                std::string t = s + c;
                ++total;
                const std::string markup = helpdoc::InlineMarkup(t);
                if (!ValidMarkup(markup)) {
                    // All failures are counted but only the first five are spelled out, which
                    // keeps the message readable when a change breaks thousands of strings.
                    if (bad < 5) {
                        examples += "\n  [" + t + "] gives " + markup;
                    }
                    ++bad;
                }
                // The string is moved away only here, after its last use in the failure text
                // above.
                next.push_back(std::move(t));
            }
        }
        // The strings just built become the prefixes of the next length. The previous ones are
        // released when next goes out of scope.
        current.swap(next);
    }
    EXPECT_EQ(bad, 0) << "invalid markup in " << bad << " of " << total << " short strings:" << examples;
}

// ---- UTF-8 clean-up ---------------------------------------------------------------------

class SanitizeUtf8Case : public ::testing::TestWithParam<Conversion> {};

// Each byte that can't be decoded gives its own U+FFFD (EF BF BD), so the three surrogate bytes ED
// A0 80 become three of them. Some literals below are split after a hex escape because a following
// hex digit would be read as part of it: "\xFF" "b" can't be written as "\xFFb".
TEST_P(SanitizeUtf8Case, Cleans) { EXPECT_EQ(helpdoc::SanitizeUtf8(GetParam().input), GetParam().expected); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Input, SanitizeUtf8Case, ::testing::Values(
    Conversion{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "abc", "abc"},
    Conversion{"CarriageReturnDropped", "a\r\nb", "a\nb"},
    Conversion{"TabBecomesBlank", "a\tb", "a b"},
    Conversion{"ControlCharactersDropped", "a\x01\x7F" "b", "ab"},
    Conversion{"ValidUtf8Kept", "Z\xC3\xBCndung", "Z\xC3\xBCndung"},
    Conversion{"InvalidByteReplaced", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
    Conversion{"TruncatedSequenceReplaced", "a\xC3", "a\xEF\xBF\xBD"},
    Conversion{"OverlongFormReplaced", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    Conversion{"SurrogateReplaced", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    CaseName);
// clang-format on

// ---- parsing ----------------------------------------------------------------------------

// One source with every kind of line; its blocks are checked below.
class ParsedSample : public ::testing::Test {
protected:
    // Runs anew before each test of the fixture. The tests address blocks by their position in
    // this source, so inserting or removing a line that forms a block shifts the indexes they use.
    void SetUp() override {
        doc_ = helpdoc::Parse(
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
        // A fatal failure in SetUp keeps the test body from running, so the bodies can count on
        // indexes 0 to 16.
        ASSERT_EQ(doc_.blocks.size(), 17u);
    }

    // No bounds check of its own; it relies on the block count asserted in SetUp. The reference
    // points into doc_ and lives as long as the fixture.
    const helpdoc::Block& At(std::size_t index) const { return doc_.blocks[index]; }

    helpdoc::Document doc_;
};

TEST_F(ParsedSample, TitleIsThePlainTextOfTheFirstTitle) { EXPECT_EQ(doc_.title, "The Title"); }

TEST_F(ParsedSample, BlockKindsInSourceOrder) {
    // Two entries are Subheading because four hashes give the same kind as three. The nameless
    // @image and the @missing line leave no entry.
    const std::vector<BlockKind> expected{
        BlockKind::Title,      BlockKind::Paragraph, BlockKind::Paragraph, BlockKind::Heading,  BlockKind::Subheading,
        BlockKind::Subheading, BlockKind::Bullet,    BlockKind::Bullet,    BlockKind::Numbered, BlockKind::Numbered,
        BlockKind::Paragraph,  BlockKind::Note,      BlockKind::Warning,   BlockKind::Table,    BlockKind::Image,
        BlockKind::PageBreak,  BlockKind::Paragraph};
    std::vector<BlockKind> kinds;
    for (const helpdoc::Block& b : doc_.blocks) {
        kinds.push_back(b.kind);
    }
    EXPECT_EQ(kinds, expected);
}

TEST_F(ParsedSample, BlockTexts) {
    const struct {
        // Position in the block list of the sample, counted from 0 with the title.
        std::size_t index;
        const char* expected;
        const char* what;
    } cases[] = {
        {1, "First line second line", "paragraph lines are joined"},
        {2, "#1 is an input, not a heading", "#1 is text"},
        {6, "one more of one", "an indented line continues the item"},
        {10, "3.1416 is not a list", "a decimal number is text"},
        {11, "note a note b", "note lines are joined"},
        {14, "The caption", "image caption"},
        {16, "@unknown stays text - not a bullet", "an unknown directive and a backslash line are text"},
    };
    // The checks are non-fatal, so one run reports all the texts that differ, each with its
    // description.
    for (const auto& c : cases) {
        EXPECT_EQ(At(c.index).text, c.expected) << c.what;
    }
}

// The number itself comes from the source: the second item keeps 12 and isn't renumbered to 2.
TEST_F(ParsedSample, NumberLabelsEndWithADot) {
    EXPECT_EQ(At(8).number, "1.");
    EXPECT_EQ(At(9).number, "12.") << "a label written with a parenthesis";
}

TEST_F(ParsedSample, TableWithHeaderRowAndCells) {
    const helpdoc::Block& t = At(13);
    EXPECT_TRUE(t.headerRow);
    // Header, full row and short row; the separator line sets headerRow and isn't stored as a row.
    // Fatal because the lines below index into rows.
    ASSERT_EQ(t.rows.size(), 3u);
    // Two cells and not three: the escaped bar doesn't end the cell.
    EXPECT_EQ(t.rows[1].size(), 2u);
    EXPECT_EQ(helpdoc::PlainText(t.rows[1][1]), "x | y") << "an escaped bar in a cell";
    EXPECT_EQ(t.rows[2].size(), 1u) << "a short row stays short";
}

TEST_F(ParsedSample, ImageNameAndMissingPictureNote) {
    // The first word after @image is the file name and the remaining words are the caption.
    EXPECT_EQ(At(14).image, "Schema.png");
    EXPECT_EQ(doc_.missingImageNote, "Bild fehlt:") << "@missing sets the note";
}

// The unknown directive, the short table row and the escaped bar are all accepted silently, so the
// count stays at one.
TEST_F(ParsedSample, OnlyTheImageWithoutANameIsWarned) { EXPECT_EQ(doc_.warnings.size(), 1u); }

TEST(Parse, WideRowsFoldIntoEightCellsAndStraySeparatorsAreWarned) {
    // Cells 1 to 7 stay as they are, and 8, 9 and 10 share the eighth. The first separator marks
    // the row above as a header, while the second has no such role left.
    const helpdoc::Document w = helpdoc::Parse("|1|2|3|4|5|6|7|8|9|10|\n|---|\n|---|\n");
    ASSERT_EQ(w.blocks.size(), 1u);
    ASSERT_EQ(w.blocks[0].rows.size(), 1u);
    ASSERT_EQ(w.blocks[0].rows[0].size(), 8u);
    EXPECT_EQ(w.blocks[0].rows[0][7], "8 | 9 | 10") << "extra cells are joined into the last one";
    EXPECT_EQ(w.warnings.size(), 2u) << "the wide row and the second separator";
}

TEST(Parse, DegenerateSources) {
    EXPECT_TRUE(helpdoc::Parse("").blocks.empty()) << "empty source";
    EXPECT_TRUE(helpdoc::Parse("\n\n\n").blocks.empty()) << "blank source";
    EXPECT_TRUE(helpdoc::Parse("#\n##\n# \n|\n||\n-\n1.\n").title.empty()) << "bare hashes are no title";
}

// ---- typesetting ------------------------------------------------------------------------

bool StartsLikeAPdf(const std::string& path) {
    // Binary mode keeps the bytes untranslated on each platform.
    std::ifstream in(path, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    // A missing or shorter file yields fewer than five bytes and so counts as no PDF. The length
    // is passed to the string because head has no terminating zero.
    return in.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

// Each test writes its PDFs and pictures into a fresh folder of its own.
class Render : public ::testing::Test {
protected:
    // Parses the source and typesets it into the named file of the test's folder. With withImages
    // the same folder is also the picture folder, so a picture must be written there before this
    // call.
    helpdoc::RenderResult RenderTo(const std::string& name, const std::string& source, bool withImages = false) {
        helpdoc::RenderOptions options;
        options.outputPath = tmp_.File(name);
        options.imageDir = withImages ? tmp_.File("") : std::string();
        return helpdoc::RenderPdf(helpdoc::Parse(source), options);
    }

    TempDir tmp_;
};

// Malformed and extreme input must still give a PDF.
TEST_F(Render, MalformedDocumentStillGivesAPdf) {
    std::string nasty = "# T\n| a |\n|---|\n";
    // The header has one column but this row has two, so the table also has rows wider than its
    // header.
    nasty += "| " + std::string(3000, 'W') + " | b |\n";  // unbreakable giant word
    std::string tall;
    // 400 numbered pieces, used three times in one cell, make 1200 pieces of text in a single row.
    for (int i = 0; i < 400; ++i) {
        tall += "line " + std::to_string(i) + " ";
    }
    nasty += "| x | " + tall + tall + tall + " |\n";  // a row taller than a page
    for (int i = 0; i < 120; ++i) {
        // Unclosed bold, italic and code markers next to raw markup characters, which must not
        // reach Pango as broken markup.
        nasty += "| " + std::to_string(i) + " | **open *mixed `ticks <&> |\n";
    }
    nasty += "\n## Heading at the end\n";
    // The picture's path leads out of the picture folder to a file that doesn't exist. The line
    // after it holds bytes that are invalid in UTF-8 and control characters.
    nasty += "@image ../../nonexistent.png\n\xFF\xFE garbage \x01\x02\n";
    nasty += "1.\n- \n> \n! \n@image\n@pagebreak\n@pagebreak\n";

    const helpdoc::RenderResult r = RenderTo("nasty.pdf", nasty, true);
    EXPECT_TRUE(r.ok) << r.error;
    // Only a lower bound, since the exact number of pages depends on the fonts installed.
    EXPECT_GE(r.pages, 3) << "the long table spans several pages";
    EXPECT_TRUE(StartsLikeAPdf(tmp_.File("nasty.pdf")));
    EXPECT_FALSE(std::filesystem::exists(tmp_.File("nasty.pdf.part"))) << "no temporary file left";
    EXPECT_FALSE(r.warnings.empty()) << "the missing picture is reported";
}

TEST_F(Render, EmptyDocumentGivesOnePage) {
    const helpdoc::RenderResult r = RenderTo("empty.pdf", "");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 1);
}

TEST_F(Render, PictureThatIsNoPngIsWarnedAndSkipped) {
    // The file exists, so this covers a picture that fails to decode, as opposed to one that can't
    // be found.
    tmp_.Write("bogus.png", "not a png");
    const helpdoc::RenderResult r = RenderTo("bogus.pdf", "@image bogus.png\n", true);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.warnings.size(), 1u);
}

TEST_F(Render, PictureIsEmbeddedWithoutWarning) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100);
    // The status is kept and checked only after the surface is destroyed, because a failing ASSERT
    // leaves the function at once and would leak it.
    const cairo_status_t written = cairo_surface_write_to_png(s, tmp_.File("ok.png").c_str());
    cairo_surface_destroy(s);
    ASSERT_EQ(written, CAIRO_STATUS_SUCCESS);
    const helpdoc::RenderResult r = RenderTo("pic.pdf", "@image ok.png\n", true);
    EXPECT_TRUE(r.ok) << r.error;
    // An absent or unreadable picture gives a warning, as the tests above show, so an empty list
    // means this one was found and decoded.
    EXPECT_TRUE(r.warnings.empty());
}

// A document in a language takes that language's picture of a window when
// there is one, and the one named otherwise.
TEST_F(Render, PicturesInTheDocumentsLanguage) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100);
    // The language goes between the base name and the extension: win.png becomes win_de_DE.png.
    const cairo_status_t written = cairo_surface_write_to_png(s, tmp_.File("win_de_DE.png").c_str());
    cairo_surface_destroy(s);
    ASSERT_EQ(written, CAIRO_STATUS_SUCCESS);
    tmp_.Write("win.png", "not a png");  // the fallback: warned about when taken
    // The number of warnings tells which file was taken: none for de_DE, whose picture is a real
    // PNG, and one for fr_FR and for no language, which both fall back to the bogus win.png.
    for (const auto& [language, warnings] : {std::pair{"de_DE", 0u}, std::pair{"fr_FR", 1u}, std::pair{"", 1u}}) {
        // Filled in by hand because RenderTo has no parameter for the language. Each round writes
        // over the same PDF.
        helpdoc::RenderOptions options;
        options.outputPath = tmp_.File("lang.pdf");
        options.imageDir = tmp_.File("");
        options.language = language;
        const helpdoc::RenderResult r = helpdoc::RenderPdf(helpdoc::Parse("@image win.png\n"), options);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.warnings.size(), warnings) << language;
    }
}

TEST_F(Render, LongDocumentBreaksPages) {
    std::string longer = "# Long\n";
    for (int i = 0; i < 150; ++i) {
        // The blank line after each paragraph keeps them apart; without it the parser would join
        // all 150 into one.
        longer += "Paragraph " + std::to_string(i) + " with some words to fill the line.\n\n";
    }
    const helpdoc::RenderResult r = RenderTo("long.pdf", longer);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_GE(r.pages, 3);
}

TEST_F(Render, PageBreakForcesANewPageButNoneAtTheEnd) {
    // "a" is on page 1 and "b" on page 2; the last break has nothing after it and adds no third
    // page.
    const helpdoc::RenderResult r = RenderTo("breaks.pdf", "a\n@pagebreak\nb\n@pagebreak\n");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 2);
}

TEST_F(Render, OutputFolderThatDoesNotExistIsReported) {
    // The folder is deliberately not created. The failure has to come back as ok being false with
    // a text in error, and the renderer doesn't make the folder itself.
    const helpdoc::RenderResult r = RenderTo("no-such-folder/x.pdf", "x\n");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
