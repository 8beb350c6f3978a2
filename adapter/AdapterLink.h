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

private:
    std::unique_ptr<platform::SerialPort> port_;
    std::optional<platform::SerialError> lastError_;
};

// 0 = basic adapter, 1 = smart adapter. Set only by DETECT_ADAPTER.
extern int AdapterKind;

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
// leaves AdapterKind and the port as they were), sends identify, waits 100 ms
// and looks once for an answer. Returns the adapter's name and sets AdapterKind.
std::string DETECT_ADAPTER(TLazSerial& port);

// Pin 1..3. Active = true. A smart adapter that does not answer within about
// 100 ms, a closed port or an unplugged adapter read false.
bool READ_PIN(TLazSerial& port, int Pin);

// All three pins in one exchange. False (outputs untouched) when a smart
// adapter did not answer.
bool READ_PINS(TLazSerial& port, bool& Pin1, bool& Pin2, bool& Pin3);

// --- reply parsing (pure; fuzzed) ---

// The adapter name in an identify reply: the text after the first space, or
// the whole line when it has none.
std::string AdapterNameFromReply(std::string_view line);
// Whether pin 1..3 is active in a "=5" reply: the character at 1-based
// position Pin + 2 is '1'. Short replies and other pins read inactive.
bool PinFromReply(std::string_view line, int Pin);

// The line a window shows for a port failure.
std::string SerialErrorReason(const platform::SerialError& e);

}  // namespace adapter
