#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/SerialPort.h"

namespace adapter {

// The adapter's three inputs and two outputs, by their numbers on the connector.
enum class Input { One = 1, Two = 2, Three = 3 };
enum class Output {
    One = 1,    // the engine unit's diagnosis line (basic: DTR); the smart adapter's ABS reset pulse
    Three = 3,  // the throttle check (basic: RTS)
};

// The levels of the three inputs, active = true.
struct Inputs {
    bool pin1 = false, pin2 = false, pin3 = false;
    bool Active(Input input) const {
        return input == Input::One ? pin1 : input == Input::Two ? pin2 : pin3;
    }
    // Input 1 in bit 0, 2 in bit 1, 3 in bit 2: how the trace and the record keep them.
    unsigned Mask() const { return (pin1 ? 1u : 0u) | (pin2 ? 2u : 0u) | (pin3 ? 4u : 0u); }
    static Inputs FromMask(unsigned mask) { return {(mask & 1u) != 0, (mask & 2u) != 0, (mask & 4u) != 0}; }
    bool operator==(const Inputs&) const = default;
};

// What one look at the inputs gave.
enum class ReadStatus {
    Reading,    // `inputs` hold the levels
    NoReading,  // a smart adapter gave no answer, or one that is not a reading
    Lost,       // the port failed (unplugged, a write or read error)
};
struct InputsReading {
    ReadStatus status = ReadStatus::NoReading;
    Inputs inputs;
};

// The smart adapter's commands.
inline constexpr std::string_view kCmdIdentify = "=0\r";
inline constexpr std::string_view kCmdReadInputs = "=5\r";
inline constexpr std::string_view kCmdAllOff = "=X\r";
// "=" + output digit + state digit, no terminator ("=11", "=30").
std::string OutputCommand(int output, bool on);

// How long one "=5" exchange waits for its answer.
inline constexpr int kReplyWaitMs = 100;

// What the crash and exit release must do on the port's descriptor: plain
// flags, readable in a signal handler.
struct ReleaseSteps {
    bool allOffCommand = false;  // write "=X" CR
    bool dropLines = false;      // clear a break, drop DTR and RTS
};

// One kind of adapter: how its inputs are read and its outputs switched, and
// what it can do. The two kinds are the basic adapter on the modem lines and
// the smart adapter that answers text commands; code asks an adapter, never
// which kind it is.
class Adapter {
public:
    virtual ~Adapter() = default;

    // "basic" or "smart": the key the record keeps.
    virtual std::string_view Key() const = 0;
    // Whether it answers text commands (identify, the inputs); one that does
    // not sits on the modem lines, which a USB modem port (ttyACM) lacks.
    virtual bool AnswersCommands() const = 0;
    // Whether the ABS reset pulse is a break held on the TX line (the port
    // must be able to hold one); otherwise it is output 1.
    virtual bool ResetsAbsWithBreak() const = 0;

    // One look at all three inputs; a port failure throws SerialError.
    virtual InputsReading Read(platform::SerialPort& line) const = 0;
    // Switches one output; a port failure throws SerialError.
    virtual void Switch(platform::SerialPort& line, Output output, bool on) const = 0;
    // Switches every output off on an open port; a port failure throws SerialError.
    virtual void AllOff(platform::SerialPort& line) const = 0;
    virtual ReleaseSteps Release() const = 0;
};

// The basic adapter: inputs on CTS, DSR and DCD (a closed port reads all
// inactive); output 1 is DTR, output 3 is RTS; the ABS reset is a break.
const Adapter& BasicAdapter();
// The smart adapter: "=5" CR for the inputs (every byte already waiting is
// dropped first; the first line within kReplyWaitMs is the answer, and only a
// line whose characters 3 to 5 are each "0" or "1" is a reading; a closed
// port gives none); "=11"/"=10", "=31"/"=30" for the outputs, "=X" CR for all
// off; the ABS reset is output 1.
const Adapter& SmartAdapter();

// --- reply parsing (pure; fuzzed) ---

// The adapter name in an identify reply: the text after the first space, or
// the whole line when it has none.
std::string AdapterNameFromReply(std::string_view line);
// The inputs in a "=5" reply: characters 3, 4, 5 (1-based) are inputs 1, 2,
// 3, "1" active and "0" inactive. Anything else (a short line, another
// character there) is no reading.
std::optional<Inputs> ParseInputsReply(std::string_view line);

}  // namespace adapter
