/*
 * Turns a session and its entries into pages of text and pulse traces, and writes those pages as a
 * PDF. The constructor measures once: Layout() builds a flat list of blocks with their heights and
 * deals them out to pages_. DrawPage() later walks one page and adds up the same heights, so
 * measuring and drawing must agree on font, size and width. Trace blocks point into entries_,
 * which therefore must stay unchanged after the layout. WriteReportPdf() draws the pages in order
 * on a cairo surface that streams its bytes into a file writer.
 */
#include "record/Report.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "i18n/ResourceStrings.h"
#include "platform/util/WholeFile.h"
#include "record/EntryText.h"
#include "record/TraceDigits.h"

namespace record {

using i18n::Text;

namespace {

// All in points, like the page size. An A4 page of 595.28 by 841.89 keeps 495.28 by 741.89 between
// its margins.
constexpr double kMargin = 50;
constexpr double kTraceHeight = 70;
constexpr double kTextSize = 10;
constexpr double kTitleSize = 16;

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Both TextHeight() and DrawPage() get their layouts here, which keeps measured and drawn text
// equal. Pango takes sizes and widths as whole numbers of 1/1024 unit (PANGO_SCALE), so a size of
// 10 is passed as 10240.
LayoutPtr MakeLayout(cairo_t* cr, const std::string& text, double size, bool bold, double width) {
    LayoutPtr layout(pango_cairo_create_layout(cr));
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_size(font, static_cast<int>(size * PANGO_SCALE));
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout.get(), font);
    // The layout has taken its own copy of the description, so this one can go.
    pango_font_description_free(font);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    // Lines break between words, and inside a word only when it is too long for a whole line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return layout;
}

// A scratch surface for measuring text.
struct Measure {
    // Declared before cr because members are initialised in this order and cr is created on the
    // surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Measure() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// The first line is the entry's heading; what follows is indented by four spaces. Codes or a
// result appear only for a completed entry: a MotronicReading gets one line per code, other kinds
// one line of result, left out when empty.
std::vector<std::string> EntryLines(const Entry& e) {
    std::vector<std::string> lines;
    const EntrySummary s = Summary(e, {});
    lines.push_back(e.at + "   " + KindText(e.kind) + "   " + Text("record.outcome") + ": " + OutcomeText(e));
    if (const std::string video = VideoLine(e); !video.empty()) lines.push_back("    " + video);
    if (e.outcome == diagnostics::Outcome::Completed) {
        if (e.kind == Kind::MotronicReading) {
            for (const auto& code : e.codes) lines.push_back("    " + CodeText(code));
        } else {
            const std::string result = ResultText(s, true);
            if (!result.empty()) lines.push_back("    " + result);
        }
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}

// (x, y) is the top left corner of a box w by h. The top 14 points are kept for the digit labels;
// the trace runs below them between y + 20 and y + h - 6, so between 20 and 64 for a height of 70.
void DrawTrace(cairo_t* cr, const Entry& e, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.95, 0.97, 0.95);
    cairo_rectangle(cr, x, y + 14, w, h - 14);
    cairo_fill(cr);
    const std::size_t n = e.samples.size();
    if (n > 0) {
        // The first sample lies on the left edge and the last on the right: 5 samples over a width
        // of 400 are 100 apart. Counting at least 2 keeps a single sample from dividing by zero.
        const double step = w / static_cast<double>(std::max<std::size_t>(n, 2) - 1);
        const double high = y + 20, low = y + h - 6;
        cairo_set_source_rgb(cr, 0, 0.45, 0);
        cairo_set_line_width(cr, 1);
        // The line breaks where no reading came.
        bool drawing = false;
        for (std::size_t i = 0; i < n; ++i) {
            const double px = x + static_cast<double>(i) * step;
            const double py = e.samples[i].plottedHigh ? high : low;
            if (e.samples[i].gap) {
                drawing = false;
                continue;
            }
            if (drawing) {
                cairo_line_to(cr, px, py);
            } else {
                cairo_move_to(cr, px, py);
                // A lone reading between gaps still shows as a short stroke.
                cairo_line_to(cr, px + std::max(0.5, step / 2), py);
                // Back to the reading itself, so that the line to the next sample starts there and
                // not at the end of the short stroke.
                cairo_move_to(cr, px, py);
            }
            drawing = true;
        }
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const DigitMark& m : DigitMarks(e)) {
            // The middle of the digit's samples: first 4 and last 8 put the label over sample 6.
            const double centre = x + (static_cast<double>(m.first + m.last) / 2.0) * step;
            auto layout = MakeLayout(cr, m.label, 9, true, 60);
            int tw = 0, th = 0;
            pango_layout_get_pixel_size(layout.get(), &tw, &th);
            cairo_move_to(cr, centre - tw / 2.0, y);
            pango_cairo_show_layout(cr, layout.get());
        }
    }
    cairo_restore(cr);
}

}  // namespace

Report::Report(SessionInfo session, std::vector<Entry> entries, double width, double height)
    : session_(std::move(session)), entries_(std::move(entries)), width_(width), height_(height) {
    Layout();
}

double Report::TextHeight(const std::string& text, double size, bool bold) const {
    Measure m;
    auto layout = MakeLayout(m.cr, text, size, bold, width_ - 2 * kMargin);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout.get(), &w, &h);
    return h;
}

void Report::Layout() {
    std::vector<Block> blocks;
    auto text = [&](Block::Type type, const std::string& t) {
        const bool title = type == Block::Type::Title;
        // The extra 4 points are the space below each text.
        blocks.push_back({type, t, nullptr, TextHeight(t, title ? kTitleSize : kTextSize, title) + 4});
    };
    text(Block::Type::Title, Text("record.report_title"));
    std::vector<std::string> header;
    if (!session_.bike.empty()) header.push_back(Text("record.report_bike") + ": " + session_.bike);
    header.push_back(Text("record.report_model") + ": " + session_.modelName);
    header.push_back(Text("record.col_date") + ": " + session_.startedAt);
    // The adapter's kind stands in when it has no name, and the port follows after a comma if
    // there is one.
    std::string adapter = session_.adapterName.empty() ? session_.adapterKind : session_.adapterName;
    if (!session_.port.empty()) adapter += (adapter.empty() ? "" : ", ") + session_.port;
    header.push_back(Text("record.report_adapter") + ": " + adapter);
    if (!session_.bench.empty()) header.push_back(Text("record.bench") + ": " + session_.bench);
    header.push_back(Text("record.report_version") + ": " + session_.version);
    text(Block::Type::Text, Joined(header));
    blocks.push_back({Block::Type::Gap, "", nullptr, 12});
    for (const Entry& e : entries_) {
        text(Block::Type::Text, Joined(EntryLines(e)));
        if (!e.samples.empty()) {
            blocks.back().keepWithNext = true;
            // Of this height DrawTrace() gets kTraceHeight; the other 6 points stay free below it.
            blocks.push_back({Block::Type::Trace, "", &e, kTraceHeight + 6});
        }
        blocks.push_back({Block::Type::Gap, "", nullptr, 8});
    }

    const double usable = height_ - 2 * kMargin;
    pages_.emplace_back();
    double used = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        // A heading asks for its trace's room too. With 660 of 741.89 used, a heading of 20 and a
        // trace of 76 need 756, so both move to the next page, although the heading alone would
        // fit.
        const double needed = b.height + (b.keepWithNext && i + 1 < blocks.size() ? blocks[i + 1].height : 0);
        // An empty page takes its block whatever the height; otherwise a block taller than the
        // page would leave a blank page before it.
        if (used + needed > usable && !pages_.back().empty()) {
            pages_.emplace_back();
            used = 0;
            // A gap that falls on the page break is dropped, so a block after it starts right at
            // the margin.
            if (b.type == Block::Type::Gap) continue;
        }
        pages_.back().push_back(b);
        used += b.height;
    }
}

void Report::DrawPage(cairo_t* cr, int index) const {
    // An index outside the pages draws nothing.
    if (index < 0 || index >= PageCount()) return;
    double y = kMargin;
    const double w = width_ - 2 * kMargin;
    for (const Block& b : pages_[static_cast<std::size_t>(index)]) {
        switch (b.type) {
            case Block::Type::Title:
            case Block::Type::Text: {
                const bool title = b.type == Block::Type::Title;
                auto layout = MakeLayout(cr, b.text, title ? kTitleSize : kTextSize, title, w);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, kMargin, y);
                pango_cairo_show_layout(cr, layout.get());
                break;
            }
            case Block::Type::Trace: DrawTrace(cr, *b.entry, kMargin, y, w, kTraceHeight); break;
            case Block::Type::Gap: break;
        }
        // Advances by the height Layout() reckoned with, not by what was drawn.
        y += b.height;
    }
}

void WriteReportPdf(const Report& report, const std::string& path) {
    // Cairo writes through us, so that a full disk or a failing device is
    // seen, and a file that could not be written whole is not left behind.
    platform::WholeFileWriter file(path);
    std::string failure;
    // Cairo is C code that an exception must not pass through, so a FileWriteError becomes a
    // status here. Only the first message is kept, as that one names the cause.
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<std::pair<platform::WholeFileWriter*, std::string*>*>(closure);
        try {
            self->first->Write(std::string_view(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (const platform::FileWriteError& e) {
            if (self->second->empty()) *self->second = e.what();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    };
    std::pair<platform::WholeFileWriter*, std::string*> closure{&file, &failure};
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, &closure, 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < report.PageCount(); ++i) {
        report.DrawPage(cr, i);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing pushes the remaining output through the callback, so the status is read only after
    // it, and before the surface is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The writer's own message comes first: it says more than cairo's status, which for the same
    // failure is only a write error.
    if (!failure.empty()) throw std::runtime_error(failure);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(path + ": " + cairo_status_to_string(status));
    file.Finish();  // throws FileWriteError, a runtime_error, with the reason
}

}  // namespace record
