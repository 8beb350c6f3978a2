/*
 * Turns stored history records into the words and lines shown to people, and into tab-separated
 * and CSV text for scripts. ResultText is the centre: it hands an entry that is pending or did not
 * complete to OutcomeText and otherwise picks a wording by kind, using CodeText, AbsText or
 * SpeedometerLine. HistoryLine joins that result with the fixed keys, while VideoLine and
 * TimingLines supply further details of a full entry. Captions go through Text on each call and
 * numbers are put in with Format, so no function here holds a translated string between calls.
 */
#include "record/EntryText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/FaultTables.h"
#include "diagnostics/Timings.h"
#include "i18n/HelpPaths.h"
#include "i18n/ResourceStrings.h"
#include "platform/util/Numbers.h"
#include "record/ProcessIdentity.h"
#include "speedometer/Motorcycle.h"

namespace record {

using i18n::Text;

// Works in one pass over the pattern, so text put in from an argument is not searched again: a
// motorcycle named "%1" comes out as it is. A placeholder without an argument stays in the text,
// so "%2 of %1" with the single argument "a" gives "%2 of a". Only one digit counts: "%12" is the
// first argument followed by "2".
std::string Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The zero stands for "nothing follows", so a "%" at the very end fails the digit test and
        // is copied like any other character.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += args[static_cast<std::size_t>(next - '1')];
            // Steps over the digit as well; without this it would appear after the argument.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string KindText(Kind kind) {
    switch (kind) {
        case Kind::MotronicReading: return Text("record.kind_engine_reading");
        case Kind::MotronicReset: return Text("record.kind_engine_reset");
        case Kind::AbsReading: return Text("record.kind_abs_reading");
        case Kind::AbsReset: return Text("record.kind_abs_reset");
        case Kind::ThrottleCheck: return Text("record.kind_tps");
        case Kind::Speedometer: return Text("record.kind_speedo");
    }
    // Reached by a value that none of the cases names; a new Kind without a case would show up as
    // this question mark.
    return "?";
}

std::string OutcomeText(diagnostics::Outcome outcome) {
    using diagnostics::Outcome;
    switch (outcome) {
        case Outcome::Completed: return Text("record.outcome_completed");
        case Outcome::IgnitionOffTimeout: return Text("unitmain.mot_me_8");
        case Outcome::IgnitionOnTimeout: return Text("unitmain.mot_me_9");
        case Outcome::NoSignal:
        // Both outcomes show just the first of their failure lines, so FailureLines must return at
        // least one line for each of them.
        case Outcome::PulseTimeout: return diagnostics::FailureLines(outcome).front();
        case Outcome::SignalUnclear: return Text("record.outcome_unclear");
        case Outcome::ReadingInterrupted: return Text("record.outcome_interrupted");
        case Outcome::AdapterSilent: return Text("record.outcome_silent");
        case Outcome::AdapterLost: return Text("record.outcome_lost");
        case Outcome::BreakNotSupported: return Text("record.outcome_break");
        case Outcome::Cancelled: return Text("record.outcome_cancelled");
        case Outcome::LampNotFound: return Text("record.outcome_lamp_not_found");
        case Outcome::VideoUnreadable: return Text("record.outcome_video_unreadable");
    }
    return "?";
}

// The pending part decides first; the stored outcome counts only when there is none. The driven
// time is cut to whole seconds, so 2500 ms is given as 2, which keeps "at least" true. With zero
// or less the time is left out altogether.
std::string OutcomeText(const EntryHead& e) {
    if (!e.pending) return OutcomeText(e.outcome);
    if (StillRunning(*e.pending)) return Text("record.outcome_running");
    const std::int64_t driven = e.pending->DrivenAtLeastMs();
    if (driven <= 0) return Text("record.outcome_ended");
    return Text("record.outcome_ended") + ", " + Format(Text("record.line_driven"), {std::to_string(driven / 1000)});
}

// Asks the same questions in the same order as OutcomeText for an entry, but its two own words do
// not pass through Text, so they stay the same in every language.
std::string OutcomeKeyOf(const EntryHead& e) {
    if (!e.pending) return OutcomeKey(e.outcome);
    return StillRunning(*e.pending) ? "running" : "program ended";
}

// Searches the table from the start and takes the first match. An unknown code keeps its number in
// front of the general text, so the reading is not lost.
std::string CodeText(const std::string& code) {
    for (const auto& entry : diagnostics::MotronicCodeTableTexts())
        if (entry.Code == code) return code + " " + entry.Text;
    return code + " " + Text("unitmain.mot_14");
}

// Zero pulses has a text of its own, so element 0 of the table is never used here. A negative
// count, or one past the table's end, gets the same text that CodeText gives an unknown code.
std::string AbsText(int pulses) {
    const auto texts = diagnostics::AbsTextsCurrent();
    // The lower bound has to be tested before the cast: a negative count turned into a size would
    // become a huge index.
    if (pulses > 0 && pulses < static_cast<int>(texts.size())) return texts[static_cast<std::size_t>(pulses)];
    if (pulses == 0) return Text("unitmain.mot_12");
    return Text("unitmain.mot_14");
}

namespace {
// Dividing by 1000.0 keeps the fraction, and "%g" drops zeros at the end: 5000 becomes "5" and
// 2500 becomes "2.5".
std::string Seconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", ms / 1000.0);
    return text;
}
}  // namespace

std::string ResultText(const EntrySummary& e, bool withTexts) {
    // From here on the entry has completed, so the cases below can use its values without asking
    // about the outcome again.
    if (e.pending || e.outcome != diagnostics::Outcome::Completed) return OutcomeText(e);
    switch (e.kind) {
        case Kind::MotronicReading: {
            std::string s;
            // The separator is written only once something stands before it: two codes give "1223,
            // 1224", and a reading without codes gives an empty string.
            for (const auto& code : e.codes) s += (s.empty() ? "" : ", ") + (withTexts ? CodeText(code) : code);
            return s;
        }
        case Kind::AbsReading: {
            const std::string count = Format(Text("record.pulses"), {std::to_string(e.pulses)});
            return withTexts ? count + ", " + AbsText(e.pulses) : count;
        }
        case Kind::MotronicReset:
        case Kind::AbsReset: {
            std::string s = Format(Text("record.hold"), {Seconds(e.holdMs)});
            // Three states: without a value nothing is added about a confirmation; with one, true
            // and false choose between the two texts.
            if (e.confirmedEmpty)
                s += ", " + Text(*e.confirmedEmpty ? "record.confirmed_empty" : "record.confirmed_faults");
            return s;
        }
        case Kind::ThrottleCheck: return Format(Text("record.switch_changes"), {std::to_string(e.switchChanges)});
        case Kind::Speedometer: return e.speedometer ? SpeedometerLine(*e.speedometer) : std::string();
    }
    return "";
}

// Texts kept with the result take precedence over ones worked out from the figures. The line grows
// from left to right: tyres and deviation are there in every case, and the engine, gear and drive
// parts follow only where their values exist.
std::string SpeedometerLine(const SpeedometerFigures& f) {
    // An earlier version's result keeps the texts it showed; the catalogue's "oder" is the reader's word now.
    const std::string stock = f.shownStock.empty() ? speedometer::SizeText(f.stockTyre)
                                                   : i18n::ReplaceAll(f.shownStock, "oder", Text("unitmain.k_or"));
    const std::string fresh = f.shownNew.empty() ? speedometer::SizeText(f.newTyre) : f.shownNew;
    std::string deviation = f.shownDeviation;
    if (deviation.empty()) {
        // The sign is written apart from the amount, hence the absolute value. Rounding comes
        // before the test for zero, so -0.001 gives "0.00" and not "- 0.00", while -1.5 gives "-
        // 1.50".
        const std::string amount = platform::FormatFixed(std::fabs(f.deviation), 2);
        deviation = amount == "0.00" ? amount : (f.deviation > 0 ? "+ " : "- ") + amount;
    }
    std::string line = Format(Text("record.speedo_line"), {stock, fresh, deviation});
    // Without an engine speed the line ends here, and the gear and final drive are left out with
    // it, even when they are set.
    if (!f.engineSpeed) return line;
    const std::string rpm = std::to_string(*f.engineSpeed);
    // A speed of zero or less counts as not known: then only the engine speed is given, with the
    // units in brackets.
    if (f.speed > 0)
        line += ", " + Format(Text("record.speedo_engine"),
                              {rpm, std::to_string(f.speed), f.units,
                               Text(f.onNewTyre ? "record.speedo_tyre_new" : "record.speedo_tyre_stock")});
    else
        line += ", " + Format(Text("record.speedo_rpm"), {rpm}) + " (" + f.units + ")";
    if (f.gear > 0) line += ", " + Format(Text("record.speedo_gear"), {std::to_string(f.gear)});
    if (!f.finalDrive.empty())
        line += ", " + Format(Text("record.speedo_drive"),
                              {speedometer::FinalDriveInWords(f.finalDrive, Text("unitmain.k_drive_shaft"),
                                                              Text("unitmain.k_drive_chain"))});
    return line;
}

// Copies the entry's head and adds the session's two names, so that functions made for list rows,
// such as ResultText, also work for a loaded entry. Both names are strings, so swapping them here
// would still compile and would show the model as the motorcycle.
EntrySummary Summary(const Entry& e, const SessionInfo& session) {
    return {static_cast<const EntryHead&>(e), session.modelName, session.bike};
}

std::string BikeOrModel(const EntrySummary& e) { return e.bike.empty() ? e.modelName : e.bike; }

namespace {

// The timing values in the order views show them: the waits every procedure
// has first, then each procedure's own.
constexpr diagnostics::TimingIndex kShownOrder[] = {
    diagnostics::kIgnition,      diagnostics::kEngineOn, diagnostics::kEngineOff, diagnostics::kActivateMotronic,
    diagnostics::kResetMotronic, diagnostics::kPuls,     diagnostics::kGroup,     diagnostics::kPulsAbs,
    diagnostics::kSignal,        diagnostics::kAbsShort, diagnostics::kAbsLong,   diagnostics::kChart,
};
// Stops the build when a timing value is added without a place in the order. It compares the count
// only: one index listed twice and another forgotten would still pass.
static_assert(std::size(kShownOrder) == diagnostics::kTimingCount);

// The unit after a value; the reader's ticks are 50 ms.
const char* UnitText(diagnostics::TimingUnit unit) {
    switch (unit) {
        case diagnostics::TimingUnit::Ms: return " ms";
        case diagnostics::TimingUnit::Ticks: return " \u00d7 50 ms";
        case diagnostics::TimingUnit::Points: return "";
    }
    return "";
}

}  // namespace

std::string VideoLine(const Entry& entry) {
    if (!entry.video) return "";
    std::string line = Text("record.video") + ": " + entry.video->file;
    // A radius above zero marks that the lamp's place is known; otherwise the file name stands
    // alone. The coordinates are rounded to whole numbers, 12.6 to 13.
    if (entry.video->lampRadius > 0)
        line += ", " + Format(Text("record.video_lamp"), {std::to_string(std::lround(entry.video->lampX)),
                                                          std::to_string(std::lround(entry.video->lampY))});
    return line;
}

std::vector<std::string> TimingLines(const Entry& entry) {
    std::vector<std::string> lines;
    using P = diagnostics::Procedure;
    // Finds a procedure that has the entry's kind and uses this timing. A new procedure must be
    // added to this list too, or its timings would be missing from the details.
    const auto usedHere = [&entry](const diagnostics::Timing& t) {
        for (const P p : {P::MotronicReading, P::MotronicReset, P::AbsReading, P::AbsReset, P::ThrottleCheck})
            if (KindOf(p) == entry.kind && t.UsedBy(p)) return true;
        return false;
    };
    for (const auto i : kShownOrder) {
        const diagnostics::Timing& t = diagnostics::kTimings[i];
        // The value comes from the settings kept with the entry, not from today's. Each table row
        // holds a pointer to the member it describes, so this one line serves all of them.
        if (usedHere(t))
            lines.push_back(Text(t.textId) + ": " + std::to_string(entry.settings.*t.field) + UnitText(t.unit));
    }
    return lines;
}

namespace {
// Works on its own copy and swaps character for character, so the length stays the same: a "\r\n"
// becomes two spaces.
std::string Field(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}
}  // namespace

// The names must stay in the order in which HistoryLine writes its fields.
const char* const kHistoryHeader = "id\tat\tbike\tprocedure\tresult\tkind\toutcome";

// Codes are listed without their texts to keep the field short. The ID and the two keys skip
// Field, since they are a number and fixed words rather than free or translated text.
std::string HistoryLine(const EntrySummary& e) {
    return std::to_string(e.id) + "\t" + Field(e.at) + "\t" + Field(BikeOrModel(e)) + "\t" + Field(KindText(e.kind)) +
           "\t" + Field(ResultText(e, false)) + "\t" + KindKey(e.kind) + "\t" + OutcomeKeyOf(e);
}

std::string TraceCsv(const Entry& e) {
    std::string csv = "time_ms,input1,input2,input3\n";
    for (std::size_t i = 0; i < e.samples.size(); ++i) {
        const Sample& s = e.samples[i];
        // Time is not stored with a sample; it follows from the position. That is why a gap must
        // keep its row: leaving it out would give the wrong time to every sample after it. The
        // index is widened before multiplying, so the product is not limited to 32 bits.
        csv += std::to_string(static_cast<long long>(i) * kSampleMs);
        // A period without a reading has no inputs: its fields stay empty.
        csv += s.gap
                   ? ",,,"
                   : std::string(",") + (s.pin1 ? "1" : "0") + "," + (s.pin2 ? "1" : "0") + "," + (s.pin3 ? "1" : "0");
        csv += "\n";
    }
    return csv;
}

}  // namespace record
