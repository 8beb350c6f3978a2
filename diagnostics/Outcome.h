#pragma once
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/DigitSpan.h"
#include "diagnostics/SequenceSettings.h"
#include "platform/app/Clock.h"

namespace diagnostics {

// The procedures a diagnostic window runs.
enum class Procedure { MotronicReading, MotronicReset, AbsReading, AbsReset, ThrottleCheck };

// How a procedure ended. Exactly one per procedure that started.
enum class Outcome {
    Completed,           // ran as planned: a reading with its result, a hold to its end, a check switched off
    IgnitionOffTimeout,  // "Timeout bei Zündung aus"
    IgnitionOnTimeout,   // "Timeout bei Zündung an"
    NoSignal,            // "Timeout, kein Signal": no first blink pulse in time
    PulseTimeout,        // "Timeout": a pulse longer than its limit
    SignalUnclear,       // the line glitched where it mattered: no result can be trusted
    ReadingInterrupted,  // the adapter did not answer for a moment where it mattered
    AdapterSilent,       // a second without a valid answer from the adapter
    AdapterLost,         // the port failed: unplugged, a read or write error
    BreakNotSupported,   // the basic adapter's port cannot hold the ABS reset's break
    Cancelled,           // the window closed or the program is ending
    LampNotFound,        // a video: no place in it blinks like a lamp
    VideoUnreadable,     // a video: the file could not be decoded
};

const char* ToString(Outcome outcome);
const char* ToString(Procedure procedure);

// A reading taken from a video of the lamp instead of the adapter: the
// file's name and where the lamp was, in pixels of its first frame.
struct VideoSource {
    std::string file;
    double lampX = 0, lampY = 0, lampRadius = 0;
    bool operator==(const VideoSource&) const = default;
};

// What a procedure did, for the window and for a later record of it.
struct Result {
    Procedure procedure = Procedure::MotronicReading;
    Outcome outcome = Outcome::Completed;
    platform::Millis startedAt = 0;  // on the application's clock
    platform::Millis endedAt = 0;
    // Engine reading: the codes as read ("1223", "4444"); texts are the window's business.
    std::vector<std::string> codes;
    // ABS reading: the pulses counted (0: no fault stored).
    int pulses = 0;
    // Readings: each decoded digit over the trace samples of its pulses, as
    // the window marked them (none when the reading could not be trusted).
    std::vector<DigitSpan> digits;
    // Resets: how long the line was to be held after the ignition came on (ms).
    int holdMs = 0;
    // Throttle check: how often the switch changed while the trace ran.
    int switchChanges = 0;
    // Every trace sample the procedure took, one per 50 ms, as plotted (2 or
    // 12), or 0 for a period without a reading (no answer, or a tick late).
    std::vector<int> samples;
    // The three inputs as read for each of those samples: bit 0..2 is pin
    // 1..3 active; kNoReading for a period without a reading.
    std::vector<unsigned char> inputs;
    static constexpr unsigned char kNoReading = 8;
    // The timing settings the procedure ran with.
    SequenceSettings settings;
    // Set for a reading of a video.
    std::optional<VideoSource> video;
};

}  // namespace diagnostics
