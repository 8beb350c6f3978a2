// docs/Schema.png: the adapter's connector as a labelled wiring diagram,
// PC on the left, adapter in the middle, the motorcycle-side lines on the right.
#include <array>
#include <string>
#include <string_view>

#include "Canvas.h"
#include "Painters.h"
#include "Text.h"

namespace artwork {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 420;

constexpr Rgb kInk = Hex(0x22262B);
constexpr Rgb kMuted = Hex(0x5A626C);
constexpr Rgb kInput = Hex(0x1F5FAD);
constexpr Rgb kOutput = Hex(0xC0392B);
constexpr Rgb kGround = Hex(0x2B2B2B);

enum class Direction { In, Out, Ground };

struct Wire {
    std::string_view signal;  // serial line on the basic adapter
    std::string_view title;   // Pango markup
    std::string_view detail;  // Pango markup
    Direction dir;
};

constexpr std::array<Wire, 7> kLines = {{
    {"CTS", "<b>Input #1</b>", "engine unit: blink codes \xC2\xB7 ABS: ignition \xC2\xB7 TPS: ignition, throttle-sensor switch",
     Direction::In},
    {"DSR", "<b>Input #2</b>", "engine unit: ignition / engine state \xC2\xB7 ABS: fault pulses", Direction::In},
    {"DCD", "<b>Input #3</b>", "basic adapter: DCD", Direction::In},
    {"DTR", "<b>Output 1</b>  (DTR \xC2\xB7 smart: =11 / =10)",
     "engine control unit diagnosis line: hold to start read-out / reset", Direction::Out},
    {"TX", "<b>ABS reset pulse</b>", "basic: break on the TX line \xC2\xB7 smart: output 1, =11 / =10", Direction::Out},
    {"RTS", "<b>Output 3</b>  (RTS \xC2\xB7 smart: =31 / =30)", "throttle sensor check", Direction::Out},
    {"GND", "<b>Ground</b>", "common signal ground", Direction::Ground},
}};

constexpr double kConnectorX = 238;  // left edge of the connector strip
constexpr double kWireEnd = 290;
constexpr double kTextX = 298;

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
    return kInk;
}

void Arrow(cairo_t* cr, Point tip, double dx, Rgb c) {
    const std::array<Point, 3> head = {tip, tip + Point{-dx * 9, -4.5}, tip + Point{-dx * 9, 4.5}};
    Polygon(cr, head);
    SetColour(cr, c);
    cairo_fill(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb fill) {
    RoundedRect(cr, x + 0.5, y + 0.5, w, h, 8);
    FillVertical(cr, fill.Lighter(0.5), fill, y, y + h, true);
    Stroke(cr, kInk, 1.2);
}

void Heading(cairo_t* cr) {
    DrawText(cr, "TORVAN adapter connector", {20, 14}, {.pixelSize = 20, .bold = true, .colour = kInk});
    DrawText(cr, "Serial adapter between the PC and the motorcycle's diagnosis lines", {20, 40},
             {.pixelSize = 12, .colour = kMuted});
    Line(cr, {20, 59.5}, {620, 59.5});
    Stroke(cr, Hex(0xC8CDD3), 1);
}

void Pc(cairo_t* cr) {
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
    DrawText(cr, "USB serial\n57600 baud 8N1", {60, y + 66}, small);
    // USB cable to the adapter.
    Line(cr, {106, y + 52.5}, {130, y + 52.5});
    Stroke(cr, kInk, 3);
    DrawText(cr, "USB", {118, y + 34}, {.pixelSize = 10, .colour = kMuted, .align = Align::Centre});
}

void Adapter(cairo_t* cr) {
    const double top = 68, bottom = RowY(kLines.size() - 1) + 26;
    Box(cr, 130, top, kConnectorX - 130, bottom - top, Hex(0xEEF0F2));
    DrawText(cr, "Serial adapter", {184, top + 6},
             {.pixelSize = 13, .bold = true, .colour = kInk, .align = Align::Centre});
    DrawText(cr, "basic adapter lines", {184, top + 22}, {.pixelSize = 9.5, .colour = kMuted, .align = Align::Centre});
    // Connector strip with one contact per line.
    RoundedRect(cr, kConnectorX, top + 4, 16, bottom - top - 8, 4);
    FillLinear(cr, {kConnectorX, 0}, Hex(0x5A6068), {kConnectorX + 16, 0}, Hex(0x2A2E34));
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const double y = RowY(i) + 9;
        Circle(cr, {kConnectorX + 8, y}, 4.5);
        FillLinear(cr, {kConnectorX + 4, y - 4}, Hex(0xF6D77A), {kConnectorX + 12, y + 4}, Hex(0xA07A20));
        DrawText(cr, std::string("<b>") + std::string(kLines[i].signal) + "</b>", {kConnectorX - 10, y - 8},
                 {.pixelSize = 12, .colour = ColourOf(kLines[i].dir), .align = Align::Right});
        Line(cr, {140, y + 0.5}, {kConnectorX - 46, y + 0.5});
        Stroke(cr, Hex(0xB8BEC6), 1);
    }
}

void Wires(cairo_t* cr) {
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const Wire& l = kLines[i];
        const double y = RowY(i) + 9.5;
        const Rgb c = ColourOf(l.dir);
        Line(cr, {kConnectorX + 13, y}, {l.dir == Direction::Ground ? kWireEnd - 8 : kWireEnd, y});
        Stroke(cr, c, 2.2);
        if (l.dir == Direction::In) Arrow(cr, {kConnectorX + 22, y}, -1, c);
        if (l.dir == Direction::Out) Arrow(cr, {kWireEnd, y}, 1, c);
        if (l.dir == Direction::Ground) {  // ground symbol
            const double x = kWireEnd - 8;
            for (int k = 0; k < 3; ++k) {
                const double half = 7 - 2.5 * k;
                Line(cr, {x - half, y + 6 + 3 * k}, {x + half, y + 6 + 3 * k});
            }
            Line(cr, {x, y}, {x, y + 6});
            Stroke(cr, c, 1.6);
        }
        const double h = DrawText(cr, l.title, {kTextX, RowY(i)}, {.pixelSize = 12.5, .colour = c});
        DrawText(cr, l.detail, {kTextX, RowY(i) + h}, {.pixelSize = 10.5, .colour = kMuted, .wrapWidth = 636 - kTextX});
    }
}

void GroupHeadings(cairo_t* cr) {
    const TextStyle style{.pixelSize = 10.5, .bold = true, .colour = kInk};
    DrawText(cr, "INPUTS  (motorcycle \xE2\x86\x92 PC)", {kTextX, RowY(0) - 17}, style);
    DrawText(cr, "OUTPUTS  (PC \xE2\x86\x92 motorcycle)", {kTextX, RowY(3) - 17}, style);
}

// A note on the smart adapter, in the free space below the PC.
void SmartNote(cairo_t* cr) {
    DrawText(cr,
             "<b>Smart adapter</b>\ntext commands:\n<b>=11</b> / <b>=10</b>  output 1\n"
             "<b>=31</b> / <b>=30</b>  output 3",
             {14, 300}, {.pixelSize = 10.5, .colour = kMuted, .wrapWidth = 116});
}

}  // namespace

void WriteSchema(const std::filesystem::path& outDir) {
    const auto dir = outDir / "docs";
    EnsureDirectory(dir);
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    Heading(cr);
    Pc(cr);
    Adapter(cr);
    GroupHeadings(cr);
    Wires(cr);
    SmartNote(cr);
    canvas.Save(dir / "Schema.png");
}

}  // namespace artwork
