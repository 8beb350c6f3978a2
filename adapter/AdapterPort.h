#pragma once
#include <memory>
#include <optional>
#include <string>

#include "adapter/Adapter.h"
#include "platform/app/Application.h"
#include "platform/serial/SerialPort.h"

namespace adapter {

// The serial port the adapter hangs on: a device path and an on/off switch
// over a SerialPort, and the adapter the last detection found on it.
class AdapterPort {
public:
    explicit AdapterPort(std::unique_ptr<platform::SerialPort> port);

    // The device path used by the next opening.
    std::string Device = "COM1";

    bool Active() const;
    // True opens `Device` (nothing when already open); a failure throws
    // platform::SerialError and leaves the port inactive. False closes it
    // (nothing when already closed).
    void SetActive(bool on);

    // The line itself, for what does not depend on the adapter (dropping
    // DTR and RTS after an opening, a break, a connection check).
    platform::SerialPort& Line() { return *port_; }
    int NativeHandle() const { return port_->NativeHandle(); }

    // The adapter the last detection found here: basic until a smart one
    // answers. It stays when the port closes.
    const Adapter& Kind() const { return *adapter_; }
    void Use(const Adapter& adapter);

    // The last port failure that an adapter operation swallowed (a look at
    // the inputs of an unplugged adapter reads as lost instead of throwing).
    // Taking it clears it.
    std::optional<platform::SerialError> TakeError();
    void NoteError(const platform::SerialError& e) { lastError_ = e; }

private:
    std::unique_ptr<platform::SerialPort> port_;
    const Adapter* adapter_ = &BasicAdapter();
    std::optional<platform::SerialError> lastError_;
};

// Name shown when no smart adapter answers the identify command.
inline constexpr const char* kBasicAdapterName = "TORVAN Basic";

// Active=false closes the port. Active=true opens it if closed and switches
// every output off. True when all of that worked; a failure is noted in the
// port (TakeError), not thrown.
bool SetPortActive(AdapterPort& port, bool Active);

// Reopens the port with its current Device (a failure throws SerialError and
// leaves the port and its adapter as they were), sends identify, waits
// 100 ms on `app`'s clock and looks once for an answer: an answer is a smart
// adapter, none a basic one. Returns the adapter's name and makes the port
// use it.
std::string DetectAdapter(AdapterPort& port, platform::TApplication& app);

// One look at all three inputs through the port's adapter. No events are
// dispatched meanwhile, so no other exchange can start inside this one and
// take its answer. A port failure reads as Lost and is noted in the port.
InputsReading ReadInputs(AdapterPort& port);

// The line a window shows for a port failure.
std::string SerialErrorReason(const platform::SerialError& e);

}  // namespace adapter
