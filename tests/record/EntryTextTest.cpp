#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

#include "RecordFixtures.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/SqliteStore.h"
#include "record/TraceDigits.h"

using namespace record;
using recordtest::Reading;
using recordtest::Session;

namespace {
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}
}  // namespace

// One line per entry with seven tab-separated fields (five for people in
// their language, two fixed keys for scripts); a field's own tabs and line
// breaks become spaces; a reading lists its code numbers, a failed procedure
// its outcome.
TEST(HistoryLine, FiveFieldsWithCodesOrOutcome) {
    i18n::ResetToGerman();
    SessionInfo s = Session();
    s.bike = "Anna's\tR\n1100";
    Entry e = Reading({"1223", "2341"});
    e.id = 17;
    EXPECT_EQ(Fields(HistoryLine(Summary(e, s))),
              (std::vector<std::string>{"17", "2026-12-14 10:00:00", "Anna's R 1100", "Motronic gelesen", "1223, 2341",
                                        "engine reading", "completed"}));
    s.bike.clear();
    e.outcome = diagnostics::Outcome::AdapterLost;
    EXPECT_EQ(Fields(HistoryLine(Summary(e, s))),
              (std::vector<std::string>{"17", "2026-12-14 10:00:00", "R 1100 RS", "Motronic gelesen",
                                        "Adapter getrennt", "engine reading", "adapter lost"}));
    EXPECT_EQ(Fields(kHistoryHeader),
              (std::vector<std::string>{"id", "at", "bike", "procedure", "result", "kind", "outcome"}));
}

// What each kind of entry came to, with texts for the window and report.
TEST(ResultText, EachKindInTheCurrentLanguage) {
    i18n::ResetToGerman();
    EntrySummary r;
    r.kind = Kind::MotronicReading;
    r.codes = {"1223", "9999"};
    EXPECT_EQ(ResultText(r, true), CodeText("1223") + ", 9999 Unbekannter Fehler");
    EXPECT_EQ(CodeText("4444"), "4444 Kein Fehler");
    r.kind = Kind::AbsReading;
    r.pulses = 0;
    EXPECT_EQ(ResultText(r, true), "Impulse: 0, Kein Fehler");
    r.kind = Kind::MotronicReset;
    r.holdMs = 5000;
    r.confirmedEmpty = true;
    EXPECT_EQ(ResultText(r, true), "Haltezeit 5 s, danach leer gelesen");
    r.kind = Kind::ThrottleCheck;
    r.switchChanges = 6;
    EXPECT_EQ(ResultText(r, false), "Schaltwechsel: 6");
    EXPECT_EQ(Format("%1 > %2, %3%", {"a", "b"}), "a > b, %3%");
}

// The CSV: a header, then time since the reading began and the three
// inputs; a period without a reading has its time and no inputs.
TEST(TraceCsv, HeaderThenOneRowPerSample) {
    Entry e;
    e.samples = {{true, false, false, false}, {false, false, false, false, true}, {false, true, true, true}};
    EXPECT_EQ(TraceCsv(e), "time_ms,input1,input2,input3\n0,1,0,0\n50,,,\n100,0,1,1\n");
}

// A reading the line left in doubt lists its outcome, in words, never a code.
TEST(ResultText, ADoubtfulReadingSaysWhy) {
    i18n::ResetToGerman();
    EntrySummary r;
    r.kind = Kind::MotronicReading;
    r.outcome = diagnostics::Outcome::SignalUnclear;
    EXPECT_EQ(ResultText(r, true), "Signal unklar");
    r.kind = Kind::AbsReading;
    r.outcome = diagnostics::Outcome::ReadingInterrupted;
    EXPECT_EQ(ResultText(r, false), "Lesen unterbrochen");
}

// Each digit of an engine reading sits over the pulses that made it, found
// by decoding the samples again with the reading's own timing.
TEST(DigitMarks, EveryDigitOverItsPulseGroup) {
    const Entry e = Reading({"1223", "2341"});
    const auto marks = DigitMarks(e);
    ASSERT_EQ(marks.size(), 8u);
    std::string digits;
    for (const auto& m : marks) digits += m.label;
    EXPECT_EQ(digits, "12232341");
    for (const auto& m : marks) {
        SCOPED_TRACE(m.label);
        EXPECT_TRUE(SampleActive(e, e.samples[m.first]));
        EXPECT_TRUE(SampleActive(e, e.samples[m.last]));
        int pulses = 0;
        for (std::size_t i = m.first; i <= m.last; ++i)
            if (SampleActive(e, e.samples[i]) && (i == m.first || !SampleActive(e, e.samples[i - 1]))) ++pulses;
        EXPECT_EQ(std::to_string(pulses), m.label);
    }
    // A different pulse limit reads the same samples differently: the marks
    // follow the timing the reading ran with.
    Entry tight = e;
    tight.settings.TimeoutPulse = 8;
    EXPECT_NE(DigitMarks(tight), marks);
    Entry reset;
    reset.kind = Kind::MotronicReset;
    reset.samples = e.samples;
    EXPECT_TRUE(DigitMarks(reset).empty());
}

// Digits the window marked are kept with the entry and drawn as they are;
// only an entry kept before that (or with a damaged list) is decoded again.
TEST(DigitMarks, KeptDigitsAreDrawnAsMarked) {
    Entry e = Reading({"1223", "2341"});
    const auto decoded = DigitMarks(e);
    e.digits = std::vector<DigitMark>{{3, 7, "1"}};
    EXPECT_EQ(DigitMarks(e), *e.digits);
    e.digits = std::vector<DigitMark>{};  // kept: none (a reading that could not be trusted)
    EXPECT_TRUE(DigitMarks(e).empty());

    const struct {
        const char* text;
        std::optional<std::vector<DigitMark>> digits;
    } cases[] = {
        {"", std::vector<DigitMark>{}},
        {"3-7:1", std::vector<DigitMark>{{3, 7, "1"}}},
        {"3-7:1;12-40:4", std::vector<DigitMark>{{3, 7, "1"}, {12, 40, "4"}}},
        {"3-7", std::nullopt},
        {"7-3:1", std::nullopt},
        {"-1-3:1", std::nullopt},
        {"3-x:1", std::nullopt},
        {"3-7:1;;", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(record::DigitsFromText(c.text), c.digits);
        if (c.digits) {
            EXPECT_EQ(record::DigitsText(*c.digits), c.text);
        }
    }
    e.digits = record::DigitsFromText("damaged");
    EXPECT_EQ(DigitMarks(e), decoded);
}

// A video reading names its file and where the lamp was; the column's text
// keeps a name with commas, and a damaged position keeps the name.
TEST(VideoSource, KeptWithTheEntryAndShownInItsLine) {
    i18n::ResetToGerman();
    const struct {
        const char* text;
        diagnostics::VideoSource video;
    } cases[] = {
        {"412,300,9,clip.mp4", {"clip.mp4", 412, 300, 9}},
        {"0,0,0,Handy, Garage.mp4", {"Handy, Garage.mp4", 0, 0, 0}},
        {"x,300,9,clip.mp4", {"x,300,9,clip.mp4", 0, 0, 0}},
        {"412,300", {"412,300", 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(record::VideoFromText(c.text), c.video);
    }
    EXPECT_EQ(record::VideoText({"Handy, Garage.mp4", 412.4, 299.6, 9.2}), "412,300,9,Handy, Garage.mp4");

    Entry e = Reading({"1223"});
    EXPECT_EQ(record::VideoLine(e), "");
    e.video = diagnostics::VideoSource{"clip.mp4", 412, 300, 9};
    EXPECT_EQ(record::VideoLine(e), "Video: clip.mp4, Lampe bei 412, 300");
    e.video->lampRadius = 0;  // no lamp was found
    EXPECT_EQ(record::VideoLine(e), "Video: clip.mp4");
}

// A kept reading is decoded for its marks as it was read live: a lone
// glitched sample and a short gap inside a pulse change no mark; a reading
// that ended unclear or interrupted, or whose samples read otherwise than
// its codes, has none.
TEST(DigitMarks, ReadAsTheLiveReadingReadThem) {
    const Entry clean = Reading({"1223", "2341"});
    const auto marks = DigitMarks(clean);
    ASSERT_EQ(marks.size(), 8u);
    Entry glitched = clean;
    glitched.samples[7].plottedHigh = !glitched.samples[7].plottedHigh;  // inside the first pulse
    glitched.samples[60] = {false, false, false, false, true};           // a period without a reading
    EXPECT_EQ(DigitMarks(glitched), marks);
    for (const auto outcome : {diagnostics::Outcome::SignalUnclear, diagnostics::Outcome::ReadingInterrupted}) {
        Entry doubtful = clean;
        doubtful.outcome = outcome;
        doubtful.codes.clear();
        EXPECT_TRUE(DigitMarks(doubtful).empty());
    }
    Entry other = clean;
    other.codes = {"1224", "2341"};
    EXPECT_TRUE(DigitMarks(other).empty()) << "marks that would label other codes";
}

// The timing an entry ran with, as the Setup window names it in the current
// language, and only what its procedure uses.
TEST(TimingLines, OnlyWhatTheProcedureUsesInTheUsersWords) {
    i18n::ResetToGerman();
    Entry e;
    e.settings.ResetAbsLong = 90000;
    e.kind = Kind::MotronicReset;
    EXPECT_EQ(TimingLines(e),
              (std::vector<std::string>{"Timeout Zündung: 5000 ms", "Entprellung Motor an: 1000 ms",
                                        "Entprellung Motor aus: 1000 ms", "Motronic zurücksetzen: 5000 ms"}));
    e.kind = Kind::AbsReset;
    EXPECT_EQ(TimingLines(e).back(), "ABS-Reset lang: 90000 ms");
    e.kind = Kind::MotronicReading;
    const auto reading = TimingLines(e);
    EXPECT_NE(std::find(reading.begin(), reading.end(), "Timeout Impuls: 12 \u00d7 50 ms"), reading.end());
    EXPECT_EQ(reading.size(), 8u);
    e.kind = Kind::ThrottleCheck;
    EXPECT_EQ(TimingLines(e).size(), 4u);
    e.kind = Kind::Speedometer;
    EXPECT_TRUE(TimingLines(e).empty());
}

// A kept speedometer result reads with the figures the window showed, its
// unit, and what the engine speed was for; none it did not show; an earlier
// version's texts as they were.
TEST(SpeedometerLine, OnlyWhatWasShownWithItsUnit) {
    i18n::ResetToGerman();
    const struct {
        const char* name;
        std::function<void(SpeedometerFigures&)> change;
        const char* line;
    } cases[] = {
        {"model tab", [](SpeedometerFigures&) {},
         "130/80-17 → 140/80-17: + 2.13 %, 4321 1/min bei 100 km/h mit neuem Reifen, 3. Gang, Endantrieb 32:11 (2.91)"},
        {"free tab",
         [](SpeedometerFigures& f) {
             f.engineSpeed.reset();
             f.deviation = -2.44;
         },
         "130/80-17 → 140/80-17: - 2.44 %"},
        {"a catalogue drive, in the reader's language",
         [](SpeedometerFigures& f) { f.finalDrive = "Shaft 2,910 [2,910]"; },
         "130/80-17 → 140/80-17: + 2.13 %, 4321 1/min bei 100 km/h mit neuem Reifen, 3. Gang, Endantrieb Kardan "
         "2,910 [2,910]"},
        {"no final drive, no gear, mph, stock tyre",
         [](SpeedometerFigures& f) {
             f.finalDrive.clear();
             f.gear = 0;
             f.units = "mph";
             f.speed = 60;
             f.onNewTyre = false;
         },
         "130/80-17 → 140/80-17: + 2.13 %, 4321 1/min bei 60 mph mit Serienreifen"},
        {"kept by an earlier version",
         [](SpeedometerFigures& f) {
             f = SpeedometerFromText(
                 "STOCK=130/80-17 oder 140/80-17\nNEW=150/70-17\nDEVIATION=- 2.44\nRPM=0\n"
                 "GEAR=0\nFINAL_DRIVE=\nUNITS=km/h\n");
         },
         "130/80-17 oder 140/80-17 → 150/70-17: - 2.44 %"},
    };
    for (const auto& c : cases) {
        SpeedometerFigures f = recordtest::Figures();
        c.change(f);
        EXPECT_EQ(SpeedometerLine(f), c.line) << c.name;
    }
}
