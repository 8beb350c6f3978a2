#pragma once
#include <string>
#include <vector>

#include "record/RecordTypes.h"

namespace record {

// The texts every history view shows, in the current language; what is
// stored are numbers and keys, so a language change changes them all.

// "%1".."%9" in `pattern` replaced by `args` in order.
std::string Format(const std::string& pattern, const std::vector<std::string>& args);

std::string KindText(Kind kind);
std::string OutcomeText(diagnostics::Outcome outcome);
// An entry's outcome: for a procedure that has not ended, that it still runs
// (in another copy of the program), or that the program ended during it and
// how long the line was driven at least.
std::string OutcomeText(const EntryHead& entry);
// The outcome's fixed key for scripts: "running" and "program ended" for the
// two kinds of pending entry.
std::string OutcomeKeyOf(const EntryHead& entry);
// "1223 Drosselklappengeber"; an unknown code as the reading shows it.
std::string CodeText(const std::string& code);
// The ABS text for a pulse count.
std::string AbsText(int pulses);

// A kept speedometer result on one line.
std::string SpeedometerLine(const SpeedometerFigures& figures);

// What an entry came to, on one line: a reading's codes (with their texts
// when `withTexts`), a reset's hold and confirmation, the throttle check's
// switch changes, the speedometer's figures; the outcome when it did not
// complete.
std::string ResultText(const EntrySummary& entry, bool withTexts);
EntrySummary Summary(const Entry& entry, const SessionInfo& session);

// The timing values the entry's procedure ran with, one line each, "caption:
// value unit" with the Setup window's captions in the current language;
// only those the procedure uses.
std::vector<std::string> TimingLines(const Entry& entry);
// "Video: FILE, lamp at X, Y" for a reading of a video; "" for the adapter's.
std::string VideoLine(const Entry& entry);

// A motorcycle's name when the user gave one, else the model's.
std::string BikeOrModel(const EntrySummary& entry);

// One line of `torvan --history`: ID, date and time, motorcycle or model,
// what was done, the result, the procedure's key and the outcome's key,
// separated by tabs (tabs and line breaks inside a field become spaces).
std::string HistoryLine(const EntrySummary& entry);
// The line above them: the columns' fixed names. The first five columns are
// for people (in the current language); `kind` and `outcome` are the
// record's fixed keys, for scripts.
extern const char* const kHistoryHeader;

// The trace as CSV: a header line, then per sample the time in ms since the
// reading began and the three inputs as 0/1, left empty for a period without
// a reading.
std::string TraceCsv(const Entry& entry);

}  // namespace record
