#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Why a port operation failed; the windows turn it into the text they show.
// NotSerial: the device is no serial port, or not one that takes the adapter's line settings.
enum class SerialFailure { PermissionDenied, Busy, Missing, Unplugged, NotSerial, Other };

class SerialError : public std::runtime_error {
public:
    SerialError(SerialFailure why, const std::string& what) : std::runtime_error(what), reason(why) {}
    SerialFailure reason;
};

// The adapter's serial line: 57600 baud, 8N1, no flow control, read line by line.
// Every call is made on the user-interface thread, except SetBreak, which the
// ABS reset's worker may call while the user-interface thread waits for it.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens `device` with the fixed line settings; throws SerialError.
    virtual void Open(const std::string& device) = 0;
    // Closes the port; nothing happens when it is closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Throws SerialError when the port is closed or the device went away.
    virtual void Write(std::string_view bytes) = 0;
    // True when received bytes are waiting (never blocks).
    virtual bool DataWaiting() = 0;
    // The text up to the next CR LF pair, without the pair; "" when no whole
    // line has arrived. Never blocks.
    virtual std::string ReadLine() = 0;

    // Waits up to `ms` for a whole line to arrive, returning as soon as one
    // has. Ports that cannot wait on a descriptor sleep on the application's
    // clock for the whole time. Throws SerialError(Unplugged) when the device
    // went away.
    virtual void WaitForLine(int ms);

    // Drops every byte received so far, whole lines and a line still being
    // received alike, so that the next line is an answer to what is sent
    // next. Throws SerialError(Unplugged) when the device went away; nothing
    // on a closed port.
    virtual void DiscardInput() = 0;
    // Throws SerialError(Unplugged) when the device went away (the port is
    // closed then); nothing otherwise, and nothing on a closed port. For
    // stretches in which nothing else touches the line (a hold).
    virtual void CheckConnected() = 0;

    // Modem status lines; all read false on a closed port. A device that went
    // away throws SerialError(Unplugged) and closes the port.
    virtual bool CTS() = 0;
    virtual bool DSR() = 0;
    virtual bool DCD() = 0;
    // Modem control lines.
    virtual void SetDTR(bool on) = 0;
    virtual void SetRTS(bool on) = 0;
    // Starts (true) or ends (false) a break condition on the transmit line. A
    // started break holds until it is ended or the port closes; there is no
    // timed break. Starting one throws SerialError when the driver refuses;
    // on a closed port both do nothing.
    virtual void SetBreak(bool on) = 0;

    // The open port's file descriptor, for a crash handler's last write;
    // -1 when closed or when the port has none (a fake).
    virtual int NativeHandle() const { return -1; }
};

}  // namespace platform
