#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "diagnostics/FaultTables.h"

namespace diagnostics {

// How a decoder stopped other than by reading what the line sent; a reading
// stops at the first of these.
enum class DecoderStop {
    None,          // read to its end: codes, or the ABS unit's pulses
    NoSignal,      // engine unit: no pulse within TimeoutSignal
    PulseTimeout,  // a pulse longer than its limit
    EmptyMemory,   // ABS unit: no pulse within TimeoutSignal, which is how it says "no fault"
};

// The line shown for a pulse that ran out; a fixed text, never translated.
inline constexpr const char* kTimeout = "Timeout";

// One blink code as it is read: the pulses counted per digit, and the digits
// finished so far appended to Code in decimal (a digit of ten pulses adds "10").
struct TBlinkCode {
    std::array<int, 4> Pulses{};
    std::string Code;
};

// The engine unit's blink-code decoder. The unit blinks its diagnosis line:
// pulses closer together than TimeoutPulse ticks belong to one digit, a longer
// gap ends the digit, four digits make a code, the next code must start within
// TimeoutGroup ticks, at most two codes are read and "4444" (no fault) ends the
// reading at once.
//
// It knows nothing of timers or ports: the reader calls Step() once per reader
// tick with whether the line is active (a pulse is the line pulled low), and
// stops its timer when Step() reports that the reading has finished. All limits
// are counts of reader ticks and are exceeded only when strictly greater.
class BlinkCodeDecoder {
public:
    // ReadState values.
    static constexpr int kIdle = 0;
    static constexpr int kWaitFirstPulse = 1;
    static constexpr int kInPulse = 2;
    static constexpr int kWaitNextCode = 3;
    static constexpr int kInPause = 4;
    static constexpr int kFinished = 99;

    int ReadState = kIdle;
    int TickCount = 0;  // ticks since the last transition
    std::array<TBlinkCode, 2> Codes;
    int DigitIndex = 0;  // 0..3, the digit pulses are counted into
    int CodeIndex = 0;   // 0..2; 2 means no further code is read
    int TimeoutSignal = 200;
    int TimeoutPulse = 12;
    int TimeoutGroup = 40;
    DecoderStop Stop = DecoderStop::None;
    // Whether the last Step() ran into its state's limit (a length ran out)
    // rather than following the line.
    bool LimitReached = false;

    // Forgets the last reading: both codes empty, no stop, indices 0,
    // idle. The limits are kept. This is what the read button does first.
    void Clear();
    // Clear(), then waits for the first pulse with the tick count at zero; called
    // when the wake hold is over and the reader timer starts.
    void Start();
    // One reader tick. In states 1 to 4 the tick count grows by one and is
    // checked against the state's limit before the line is looked at; other
    // states ignore the tick. Returns true when this tick finished the reading.
    bool Step(bool lineActive);
    bool Finished() const { return ReadState == kFinished; }
    // True while a reading waits for or counts pulses (states 1 to 4).
    bool Reading() const { return ReadState >= kWaitFirstPulse && ReadState <= kInPause; }

private:
    void Finish() { ReadState = kFinished; }
    void CountPulse() { ++Codes[CodeIndex].Pulses[DigitIndex]; }
    void EndOfDigit();
};

// The text of a code: the first entry of `table` whose code equals `code`
// exactly, else the current unknown-fault text followed by the code in
// brackets ("Unbekannter Fehler [1231]").
std::string GET_ERROR(const std::string& code, std::span<const TCodeText> table);

}  // namespace diagnostics
