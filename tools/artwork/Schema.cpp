// docs/Schema_<language>.png: the adapter's connector as a labelled wiring
// diagram, PC on the left, adapter in the middle, the motorcycle-side lines on
// the right; one picture per language, its words from the translation files.
#include <glib.h>

#include <array>
#include <string>
#include <string_view>

#include "Canvas.h"
#include "Painters.h"
#include "Text.h"
#include "i18n/HelpPaths.h"
#include "i18n/Languages.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"

namespace artwork {
namespace {

// Picture size in pixels. The drawing functions use fixed coordinates that rely on it: the
// heading's rule ends at x 620, and the wire texts may run to x 636.
constexpr int kWidth = 640;
constexpr int kHeight = 420;

constexpr Rgb kInk = Hex(0x22262B);
constexpr Rgb kMuted = Hex(0x5A626C);
constexpr Rgb kInput = Hex(0x1F5FAD);
constexpr Rgb kOutput = Hex(0xC0392B);
constexpr Rgb kGround = Hex(0x2B2B2B);

// Decides a wire's colour, its arrow and whether it ends in the ground symbol.
enum class Direction { In, Out, Ground };

// Title and detail are resource keys and pass through Plain(). Signal and suffix go into the Pango
// markup as they stand, so they must not hold a bare "&" or "<".
struct Wire {
    std::string_view signal;  // serial line on the basic adapter
    const char* title;        // resource key of the line's name
    std::string_view suffix;  // after the name: the line and the smart adapter's commands
    const char* detail;       // resource key of what the line carries
    Direction dir;
};

// The index is the row in the picture. RowY() and GroupHeadings() expect the inputs in rows 0 to 2
// and the outputs from row 3 on, so moving or adding a line means changing both.
constexpr std::array<Wire, 7> kLines = {{
    {"CTS", "schema.input_1", "", "schema.input_1_use", Direction::In},
    {"DSR", "schema.input_2", "", "schema.input_2_use", Direction::In},
    {"DCD", "schema.input_3", "", "schema.input_3_use", Direction::In},
    {"DTR", "schema.output_1", "  (DTR \xC2\xB7 smart: =11 / =10)", "schema.output_1_use", Direction::Out},
    {"TX", "schema.abs_pulse", "", "schema.abs_pulse_use", Direction::Out},
    {"RTS", "schema.output_3", "  (RTS \xC2\xB7 smart: =31 / =30)", "schema.output_3_use", Direction::Out},
    {"GND", "schema.ground", "", "schema.ground_use", Direction::Ground},
}};

// A translated text made safe for Pango markup.
std::string Plain(const char* key) {
    // Without the escaping, an "&" or "<" in a translation would be read as markup, and DrawText()
    // would throw. GLib allocates the escaped copy, so it is copied out and released with g_free.
    const std::string& text = i18n::Text(key);
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out = escaped;
    g_free(escaped);
    return out;
}

constexpr double kConnectorX = 238;  // left edge of the connector strip
// Wires stop 8 px short of the texts, which leaves room between an output's arrow tip and its
// title.
constexpr double kWireEnd = 290;
constexpr double kTextX = 298;

// Top of a row's text. Rows are 42 px apart, with 18 px more from row 3 on: row 0 is at 106, row 2
// at 190, row 3 at 250 and row 6 at 376.
double RowY(std::size_t i) {
    // Inputs, a gap for the outputs heading, outputs, a small gap, ground.
    const double base = 106 + 42.0 * static_cast<double>(i);
    if (i >= 3) return base + 18;
    return base;
}

Rgb ColourOf(Direction d) {
    switch (d) {
        case Direction::In: return kInput;
        case Direction::Out: return kOutput;
        case Direction::Ground: return kGround;
    }
    // Reached only by a value that is none of the enumerators.
    return kInk;
}

// A filled triangle, 9 px long and 9 px high. The sign of dx is the way it points: with -1 the
// base lies 9 px to the right of the tip, so the head points left.
void Arrow(cairo_t* cr, Point tip, double dx, Rgb c) {
    const std::array<Point, 3> head = {tip, tip + Point{-dx * 9, -4.5}, tip + Point{-dx * 9, 4.5}};
    Polygon(cr, head);
    SetColour(cr, c);
    cairo_fill(cr);
}

// The half-pixel shift centres the thin outline on a pixel instead of on the border between two.
void Box(cairo_t* cr, double x, double y, double w, double h, Rgb fill) {
    RoundedRect(cr, x + 0.5, y + 0.5, w, h, 8);
    FillVertical(cr, fill.Lighter(0.5), fill, y, y + h, true);
    Stroke(cr, kInk, 1.2);
}

void Heading(cairo_t* cr) {
    DrawText(cr, Plain("schema.title"), {20, 14}, {.pixelSize = 20, .bold = true, .colour = kInk, .fitWidth = 600});
    DrawText(cr, Plain("schema.subtitle"), {20, 40}, {.pixelSize = 12, .colour = kMuted, .fitWidth = 600});
    Line(cr, {20, 59.5}, {620, 59.5});
    Stroke(cr, Hex(0xC8CDD3), 1);
}

void Pc(cairo_t* cr) {
    // The box spans x 14 to 106, so its texts are centred on 60, and its lower edge is at 274,
    // above the note that starts at 300.
    const double y = 170;
    Box(cr, 14, y, 92, 104, Hex(0xE3ECF7));
    // A small monitor symbol.
    RoundedRect(cr, 42.5, y + 12.5, 36, 24, 3);
    FillVertical(cr, Hex(0x5C7EA8), Hex(0x2E4A70), y + 12, y + 36, true);
    Stroke(cr, kInk, 1);
    Line(cr, {60.5, y + 37}, {60.5, y + 42});
    Line(cr, {52, y + 42.5}, {69, y + 42.5});
    Stroke(cr, kInk, 1.5);
    const TextStyle centred{.pixelSize = 14, .bold = true, .colour = kInk, .align = Align::Centre};
    DrawText(cr, "PC", {60, y + 46}, centred);
    TextStyle small = centred;
    small.pixelSize = 11;
    small.bold = false;
    small.colour = kMuted;
    small.fitWidth = 86;
    DrawText(cr, Plain("schema.pc_link"), {60, y + 66}, small);
    // USB cable to the adapter.
    Line(cr, {106, y + 52.5}, {130, y + 52.5});
    Stroke(cr, kInk, 3);
    DrawText(cr, "USB", {118, y + 34}, {.pixelSize = 10, .colour = kMuted, .align = Align::Centre});
}

void Adapter(cairo_t* cr) {
    // The bottom follows the last row: RowY(6) is 376, so the box ends at 402 and still fits the
    // height of 420. A further row would not fit.
    const double top = 68, bottom = RowY(kLines.size() - 1) + 26;
    Box(cr, 130, top, kConnectorX - 130, bottom - top, Hex(0xEEF0F2));
    DrawText(cr, Plain("schema.adapter"), {184, top + 6},
             {.pixelSize = 13, .bold = true, .colour = kInk, .align = Align::Centre, .fitWidth = 100});
    DrawText(cr, Plain("schema.basic_lines"), {184, top + 22},
             {.pixelSize = 9.5, .colour = kMuted, .align = Align::Centre, .fitWidth = 100});
    // Connector strip with one contact per line.
    RoundedRect(cr, kConnectorX, top + 4, 16, bottom - top - 8, 4);
    FillLinear(cr, {kConnectorX, 0}, Hex(0x5A6068), {kConnectorX + 16, 0}, Hex(0x2A2E34));
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        // The contact's centre is 9 px below the top of the row's text; Wires() uses nearly the
        // same height, so each wire meets its contact.
        const double y = RowY(i) + 9;
        Circle(cr, {kConnectorX + 8, y}, 4.5);
        FillLinear(cr, {kConnectorX + 4, y - 4}, Hex(0xF6D77A), {kConnectorX + 12, y + 4}, Hex(0xA07A20));
        DrawText(cr, std::string("<b>") + std::string(kLines[i].signal) + "</b>", {kConnectorX - 10, y - 8},
                 {.pixelSize = 12, .colour = ColourOf(kLines[i].dir), .align = Align::Right});
        // The rule stops at x 192, which leaves 36 px for the signal name that ends at 228.
        Line(cr, {140, y + 0.5}, {kConnectorX - 46, y + 0.5});
        Stroke(cr, Hex(0xB8BEC6), 1);
    }
}

// Each row is built from left to right: wire, arrow or ground symbol, then title and detail. Wires
// start at x 251, just outside the contact's right edge at 250.5.
void Wires(cairo_t* cr) {
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const Wire& l = kLines[i];
        const double y = RowY(i) + 9.5;
        const Rgb c = ColourOf(l.dir);
        Line(cr, {kConnectorX + 13, y}, {l.dir == Direction::Ground ? kWireEnd - 8 : kWireEnd, y});
        Stroke(cr, c, 2.2);
        // An input's arrow points left into the adapter, its tip at x 260; an output's sits at the
        // wire's far end and points at the text.
        if (l.dir == Direction::In) Arrow(cr, {kConnectorX + 22, y}, -1, c);
        if (l.dir == Direction::Out) Arrow(cr, {kWireEnd, y}, 1, c);
        if (l.dir == Direction::Ground) {  // ground symbol
            // The ground wire ends at 282, so the widest bar reaches 289 and stays clear of the
            // text at 298.
            const double x = kWireEnd - 8;
            for (int k = 0; k < 3; ++k) {
                // Half widths are 7, 4.5 and 2, so the bars get shorter downwards.
                const double half = 7 - 2.5 * k;
                Line(cr, {x - half, y + 6 + 3 * k}, {x + half, y + 6 + 3 * k});
            }
            Line(cr, {x, y}, {x, y + 6});
            Stroke(cr, c, 1.6);
        }
        const std::string title = "<b>" + Plain(l.title) + "</b>" + std::string(l.suffix);
        // A long title shrinks to stay on one line, while the detail wraps. The detail starts at
        // the height DrawText() returned, directly below the title even when that has shrunk.
        const double h = DrawText(cr, title, {kTextX, RowY(i)}, {.pixelSize = 12.5, .colour = c, .fitWidth = 636 - kTextX});
        DrawText(cr, Plain(l.detail), {kTextX, RowY(i) + h}, {.pixelSize = 10.5, .colour = kMuted, .wrapWidth = 636 - kTextX});
    }
}

void GroupHeadings(cairo_t* cr) {
    const TextStyle style{.pixelSize = 10.5, .bold = true, .colour = kInk, .fitWidth = 636 - kTextX};
    DrawText(cr, Plain("schema.inputs"), {kTextX, RowY(0) - 17}, style);
    // The extra 18 px that RowY() adds from row 3 on make the room for this heading.
    DrawText(cr, Plain("schema.outputs"), {kTextX, RowY(3) - 17}, style);
}

// A note on the smart adapter, in the free space below the PC.
void SmartNote(cairo_t* cr) {
    // The two output names use the same keys as the wire titles, so note and diagram agree. The
    // width limit of 116 ends the note at x 130, the adapter's left edge.
    DrawText(cr,
             "<b>" + Plain("schema.smart") + "</b>\n" + Plain("schema.smart_commands") + "\n<b>=11</b> / <b>=10</b>  " +
                 Plain("schema.output_1") + "\n<b>=31</b> / <b>=30</b>  " + Plain("schema.output_3"),
             {14, 300}, {.pixelSize = 10.5, .colour = kMuted, .fitWidth = 116});
}

}  // namespace

// The current texts are state shared by the whole program, so each language is loaded completely
// before its picture is drawn; Plain() reads whatever is loaded at that moment.
void WriteSchemas(const std::filesystem::path& outDir, const std::filesystem::path& dataDir) {
    const auto dir = outDir / "docs";
    EnsureDirectory(dir);
    for (int language = 0; language < i18n::kLanguageCount; ++language) {
        const std::string code = i18n::LanguageCode(language);
        // Without this reset, words of the previous language could show up where the next one has
        // no translation.
        i18n::ResetToGerman();
        for (const std::string& file : i18n::TranslationFiles(dataDir.string() + "/", code))
            if (std::filesystem::exists(file)) i18n::ApplyPoFile(file);
        Canvas canvas(kWidth, kHeight);
        canvas.Fill(Hex(0xFFFFFF));
        cairo_t* cr = canvas.Cr();
        Heading(cr);
        Pc(cr);
        Adapter(cr);
        GroupHeadings(cr);
        Wires(cr);
        SmartNote(cr);
        canvas.Save(dir / ("Schema_" + code + ".png"));
    }
    // Leaves the shared texts in German for whatever runs afterwards.
    i18n::ResetToGerman();
}

}  // namespace artwork
