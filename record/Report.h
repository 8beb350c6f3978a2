#pragma once
#include <cairo.h>

#include <string>
#include <vector>

#include "record/RecordTypes.h"

namespace record {

// A session's report, laid out once in the current language and drawn page
// by page: a header with the motorcycle, model, date, adapter and program
// version, then each entry with what was done, its outcome and result, a
// reading's codes with their texts and its trace with each decoded digit
// over its pulse group, and a reset's confirmation.
class Report {
public:
    // Page size in points (A4 unless told otherwise).
    Report(SessionInfo session, std::vector<Entry> entries, double width = 595.28, double height = 841.89);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Draws page `index` on `cr`, whose user space is the page in points.
    void DrawPage(cairo_t* cr, int index) const;

private:
    struct Block {
        enum class Type { Title, Text, Trace, Gap } type;
        std::string text;
        const Entry* entry = nullptr;
        double height = 0;
        bool keepWithNext = false;  // an entry's heading stays on the page of its trace
    };
    void Layout();
    double TextHeight(const std::string& text, double size, bool bold) const;

    SessionInfo session_;
    std::vector<Entry> entries_;
    double width_, height_;
    std::vector<std::vector<Block>> pages_;
};

// Writes the report as a PDF file. Throws std::runtime_error with the reason.
void WriteReportPdf(const Report& report, const std::string& path);

}  // namespace record
