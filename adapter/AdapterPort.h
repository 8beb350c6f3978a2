#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial/SerialPort.h"

namespace adapter {

// The main window's serial port object (LazSerial1): a device path and an
// Active switch over a SerialPort.
class TLazSerial {
public:
    explicit TLazSerial(std::unique_ptr<platform::SerialPort> port);

    // The device path used by the next opening.
    std::string Device = "COM1";

    bool Active() const;
    // True opens `Device` (nothing when already open); a failure throws
    // platform::SerialError and leaves the port inactive. False closes it
    // (nothing when already closed).
    void SetActive(bool on);

    // The line itself, for the diagnostic windows' outputs and waits.
    platform::SerialPort& Port() { return *port_; }
    int NativeHandle() const { return port_->NativeHandle(); }
    void WriteData(std::string_view bytes) { port_->Write(bytes); }
    void SetDTR(bool on) { port_->SetDTR(on); }
    void SetRTS(bool on) { port_->SetRTS(on); }
    void SetBreak(bool on) { port_->SetBreak(on); }

    // The last port failure that an adapter operation swallowed (a pin read
    // on an unplugged adapter reads inactive instead of throwing). Taking it
    // clears it.
    std::optional<platform::SerialError> TakeError();
    void NoteError(const platform::SerialError& e) { lastError_ = e; }

    // 0 = basic adapter, 1 = smart adapter: the kind the last DETECT_ADAPTER
    // found on this port. It stays when the port closes.
    int AdapterKind = 0;

private:
    std::unique_ptr<platform::SerialPort> port_;
    std::optional<platform::SerialError> lastError_;
};

// The smart adapter's commands.
inline constexpr std::string_view kCmdIdentify = "=0\r";
inline constexpr std::string_view kCmdReadInputs = "=5\r";
inline constexpr std::string_view kCmdAllOff = "=X\r";
// "=" + output digit + state digit, no terminator ("=11", "=30").
std::string OutputCommand(int output, bool on);

// Name shown when no smart adapter answers the identify command.
inline constexpr const char* kBasicAdapterName = "TORVAN Basic";

// Active=false closes the port. Active=true opens it if closed and switches
// every output off (basic: RTS off, then DTR off; smart: "=X" CR). True when
// all of that worked; a failure is noted in the port (TakeError), not thrown.
bool SET_PORT_ACTIVE(TLazSerial& port, bool Active);

// Reopens the port with its current Device (a failure throws SerialError and
// leaves the port's AdapterKind and the port as they were), sends identify,
// waits 100 ms and looks once for an answer. Returns the adapter's name and
// sets the port's AdapterKind.
std::string DETECT_ADAPTER(TLazSerial& port);

// The three inputs, active = true.
struct Inputs {
    bool pin1 = false, pin2 = false, pin3 = false;
    // Pin 1..3; any other number reads inactive.
    bool Pin(int pin) const { return pin == 1 ? pin1 : pin == 2 ? pin2 : pin == 3 && pin3; }
    bool operator==(const Inputs&) const = default;
};

// What one look at the inputs gave.
enum class ReadStatus {
    Reading,    // `inputs` hold the levels
    NoReading,  // a smart adapter gave no answer, or one that is not a reading
    Lost,       // the port failed (unplugged, a write or read error); noted in the port
};
struct InputsReading {
    ReadStatus status = ReadStatus::NoReading;
    Inputs inputs;
};

// How long one "=5" exchange waits for its answer.
inline constexpr int kReplyWaitMs = 100;

// One look at all three inputs. Basic adapter: CTS, DSR, DCD (a closed port
// reads all inactive). Smart adapter: every byte already waiting is dropped,
// "=5" CR is sent and the first line that arrives within kReplyWaitMs is the
// answer; only a line whose characters 3 to 5 are each "0" or "1" is a
// reading. No events are dispatched meanwhile, so no other exchange can start
// inside this one and take its answer.
InputsReading ReadInputs(TLazSerial& port);

// Pin 1..3 through ReadInputs: true only for a reading that shows it active.
bool READ_PIN(TLazSerial& port, int Pin);

// All three pins through ReadInputs. False (outputs untouched) without a reading.
bool READ_PINS(TLazSerial& port, bool& Pin1, bool& Pin2, bool& Pin3);

// --- reply parsing (pure; fuzzed) ---

// The adapter name in an identify reply: the text after the first space, or
// the whole line when it has none.
std::string AdapterNameFromReply(std::string_view line);
// The inputs in a "=5" reply: characters 3, 4, 5 (1-based) are inputs 1, 2,
// 3, "1" active and "0" inactive. Anything else (a short line, another
// character there) is no reading.
std::optional<Inputs> ParseInputsReply(std::string_view line);

// The line a window shows for a port failure.
std::string SerialErrorReason(const platform::SerialError& e);

}  // namespace adapter
