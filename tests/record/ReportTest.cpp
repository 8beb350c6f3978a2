#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <filesystem>
#include <regex>
#include <sstream>

#include "../support/TempDir.h"
#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/Report.h"
#include "record/SqliteStore.h"
#include "shell/HistoryCommand.h"

using namespace record;
using recordtest::Reading;
using recordtest::Session;

namespace {
std::string PdfText(const std::string& pdf, int page = 0) {
    const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    const std::string command = std::string(PDFTOTEXT_PATH) + pages + " -layout '" + pdf + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
    return text;
}
}  // namespace

// The report names the motorcycle, model, adapter and version, and each
// entry's codes with their texts, the digits over the trace, the reset's
// confirmation and the speedometer figures.
TEST(Report, WritesWhatTheSessionHolds) {
    i18n::ResetToGerman();
    TempDir tmp;
    SessionInfo s = Session();
    s.bike = "M-XY 123";
    s.bench = "Hebebühne 2";
    s.startedAt = "2026-12-14 09:58:00";
    Entry reset;
    reset.at = "2026-12-14 10:05:00";
    reset.kind = Kind::MotronicReset;
    reset.holdMs = 5000;
    reset.confirmedEmpty = true;
    Entry speedo;
    speedo.kind = Kind::Speedometer;
    speedo.speedometer = recordtest::Figures();
    const Report report(s, {Reading({"1223", "2341"}), reset, speedo});
    ASSERT_EQ(report.PageCount(), 1);
    WriteReportPdf(report, tmp.File("r.pdf"));
    const std::string text = PdfText(tmp.File("r.pdf"));
    for (const std::string& wanted :
         {std::string("Werkstattbericht"), std::string("M-XY 123"), std::string("R 1100 RS"),
          std::string("TORVAN Smart"), std::string("Arbeitsplatz: Hebebühne 2"), std::string("1.0.0"),
          CodeText("1223"), CodeText("2341"),
          std::string("danach leer gelesen"), std::string("140/80-17"), std::string("4321 1/min bei 100 km/h")})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    // The digits written over the trace, in reading order.
    EXPECT_TRUE(std::regex_search(text, std::regex("1 +2 +2 +3 +2 +3 +4 +1"))) << text;
}

// A long session goes on over further pages; a file that cannot be written
// is an error with the reason, not a silent nothing.
TEST(Report, PagesAndErrors) {
    i18n::ResetToGerman();
    std::vector<Entry> many(12, Reading({"1223"}));
    const Report report(Session(), many);
    EXPECT_GT(report.PageCount(), 1);
    TempDir tmp;
    EXPECT_THROW(WriteReportPdf(report, tmp.File("missing/folder/r.pdf")), std::runtime_error);
    // A full device: the report is no report, said with the reason.
    try {
        WriteReportPdf(report, "/dev/full");
        ADD_FAILURE() << "a report written to a full device";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("No space"), std::string::npos) << e.what();
    }
    // The command line says so and fails; a written report leaves no stray file.
    std::ostringstream err;
    {
        SqliteStore store(tmp.File("records.sqlite"));
        store.AddSessionWithEntry(Session(), Reading({"1223"}));
    }
    EXPECT_EQ(shell::WriteReport(tmp.File("records.sqlite"), 1, "/dev/full", err), 1);
    EXPECT_NE(err.str().find("No space"), std::string::npos) << err.str();
    EXPECT_EQ(shell::WriteReport(tmp.File("records.sqlite"), 1, tmp.File("r.pdf"), err), 0);
    for (const auto& f : std::filesystem::directory_iterator(tmp.Dir()))
        EXPECT_TRUE(f.path().filename() == "r.pdf" || f.path().filename().string().rfind("records.sqlite", 0) == 0)
            << f.path();
}

// However the entries fall on the pages, an entry's heading is never left at
// the foot of one page with its trace alone on the next.
TEST(Report, AHeadingStaysWithItsTrace) {
    i18n::ResetToGerman();
    TempDir tmp;
    const auto count = [](const std::string& text, const std::regex& what) {
        return std::distance(std::sregex_iterator(text.begin(), text.end(), what), std::sregex_iterator());
    };
    const std::regex heading("Motronic gelesen"), digits("1 +2 +2 +3");
    Entry reset;  // a few lines without a trace shift where the page ends
    reset.kind = Kind::MotronicReset;
    reset.holdMs = 5000;
    for (int resets = 0; resets <= 8; ++resets) {
        SCOPED_TRACE(resets);
        std::vector<Entry> many(static_cast<std::size_t>(resets), reset);
        many.insert(many.end(), 8, Reading({"1223"}));
        const Report report(Session(), many);
        WriteReportPdf(report, tmp.File("r.pdf"));
        for (int page = 1; page <= report.PageCount(); ++page) {
            const std::string text = PdfText(tmp.File("r.pdf"), page);
            EXPECT_EQ(count(text, heading), count(text, digits)) << "page " << page << "\n" << text;
        }
    }
}
