#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/DigitSpan.h"
#include "diagnostics/Outcome.h"
#include "speedometer/ResultFigures.h"

namespace record {

// What was done. The five procedures keep their diagnostic names; the
// speedometer's kept result is the sixth.
enum class Kind { MotronicReading, MotronicReset, AbsReading, AbsReset, ThrottleCheck, Speedometer };

const char* KindKey(Kind kind);  // stable, as stored
// A new id for a session or entry: 128 random bits as 32 hex digits.
std::string NewUid();
std::optional<Kind> KindFromKey(const std::string& key);
Kind KindOf(diagnostics::Procedure procedure);
// The outcome as stored: a fixed key of the record's own, never a text that
// is shown; nullopt for an unknown key.
const char* OutcomeKey(diagnostics::Outcome outcome);
std::optional<diagnostics::Outcome> OutcomeFromKey(const std::string& key);

// A program run's working period: from its first procedure until the program
// ends or another model is chosen.
struct SessionInfo {
    std::int64_t id = 0;
    std::string startedAt;  // local time, "YYYY-MM-DD HH:MM:SS"
    std::string version;
    std::string adapterKind;  // "basic", "smart", "" when none was found
    std::string adapterName;
    std::string port;
    std::string language;      // the language's code, e.g. "de"
    std::string modelSection;  // the catalogue section, e.g. "3"
    std::string modelName;     // as the model list shows it
    std::string bike;          // the motorcycle's name the user gave, "" when none
    std::string bench;         // which bench took it (its name, or the computer's)
    bool operator==(const SessionInfo&) const = default;
};

// The speedometer window's figures when the user kept them.
using SpeedometerFigures = speedometer::ResultFigures;

// One sample of a trace, 50 ms apart: the three inputs as read (1 = active)
// and the level the chart plotted; or, with `gap`, a period without a
// reading (no answer, or a tick that came late), whose other fields are 0.
struct Sample {
    bool pin1 = false, pin2 = false, pin3 = false;
    bool plottedHigh = false;
    bool gap = false;
    bool operator==(const Sample&) const = default;
};
inline constexpr int kSampleMs = 50;

// A procedure kept as it began, not ended yet (or never ended: the program
// was killed): which process runs it, and for how long it drove the line,
// as far as it was seen. Times are ms since 1970.
struct Pending {
    std::string bootId;  // the machine's boot the process ran in
    int pid = 0;
    std::int64_t lineOnMs = 0;     // when the line went on, 0 while it is off
    std::int64_t drivenMs = 0;     // how long earlier periods drove it
    std::int64_t heartbeatMs = 0;  // when the process was last seen running it
    bool operator==(const Pending&) const = default;
    // How long the line was driven at least, as last seen.
    std::int64_t DrivenAtLeastMs() const {
        return drivenMs + (lineOnMs > 0 && heartbeatMs > lineOnMs ? heartbeatMs - lineOnMs : 0);
    }
};

// What the history lists of a kept result: what was done and what it came to.
struct EntryHead {
    std::int64_t id = 0;
    std::int64_t sessionId = 0;
    std::string at;  // local time when the procedure ended, "YYYY-MM-DD HH:MM:SS"
    Kind kind = Kind::MotronicReading;
    diagnostics::Outcome outcome = diagnostics::Outcome::Completed;
    std::vector<std::string> codes;  // engine reading: the code numbers
    int pulses = 0;                  // ABS reading
    int holdMs = 0;                  // resets
    int switchChanges = 0;           // throttle check
    // A reset: whether the reading right after it found the memory empty.
    std::optional<bool> confirmedEmpty;
    std::optional<SpeedometerFigures> speedometer;
    // Set while the procedure has not ended: its outcome means nothing then.
    std::optional<Pending> pending;
    bool operator==(const EntryHead&) const = default;
};

// One kept result, whole.
struct Entry : EntryHead {
    // The id the entry is written under, for writing only: "" gives it a new
    // one; an entry written again under its id replaces the one written before
    // (a pending entry, completed). Lists and loads leave it "".
    std::string uid;
    int durationMs = 0;
    diagnostics::SequenceSettings settings;
    std::vector<Sample> samples;
    // A reading's digits over its samples, as its window marked them;
    // nullopt for an entry kept before they were kept.
    std::optional<std::vector<diagnostics::DigitSpan>> digits;
    // A reading of a video: its file and where the lamp was.
    std::optional<diagnostics::VideoSource> video;
    bool operator==(const Entry&) const = default;
};

// One line of the history: an entry's head with its session's names.
struct EntrySummary : EntryHead {
    std::string modelName;
    std::string bike;
};

// Which entries a history view lists; empty fields match every entry.
struct Filter {
    std::string bike;
    std::string modelName;
};

}  // namespace record
