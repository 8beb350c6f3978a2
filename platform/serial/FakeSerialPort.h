#pragma once
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/serial/LineReader.h"
#include "platform/serial/SerialPort.h"

namespace platform {

// The three modem status lines as the device on the far end drives them.
struct ModemStatus {
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
    bool operator==(const ModemStatus&) const = default;
};

enum class ControlLine { DTR, RTS, Break };

// Bytes the far end sends back, `latencyMs` after the write that caused them.
// A line carries its own "\r\n", so a peer can also send half lines or noise.
struct PeerReply {
    Millis latencyMs = 0;
    std::string bytes;
};

// What sits at the other end of a FakeSerialPort: the virtual motorcycle with
// its adapter, or a test's own stand-in. All times are the port's clock.
class FakeSerialPeer {
public:
    virtual ~FakeSerialPeer() = default;
    // Bytes the program wrote; returns what the far end answers, and when.
    virtual std::vector<PeerReply> OnWrite(Millis now, std::string_view bytes) = 0;
    // The modem status lines at `now`.
    virtual ModemStatus StatusAt(Millis now) = 0;
    // A control line changed (or was set again) at `at`.
    virtual void OnControlLine(Millis at, ControlLine line, bool on) = 0;
};

// An in-process serial port on a clock, for tests. Replies of the peer (and
// injected bytes) become visible to DataWaiting/ReadLine only once the clock
// has reached their time. Every open, close, write and control-line change is
// recorded in `Log` with its time.
//
// It behaves as the Linux driver does where the program can tell: opening
// raises DTR and RTS, closing drops them (HUPCL) and ends a break, bytes that
// arrive while the port is closed are lost, a closed port reads all status
// lines inactive, Write on it throws, SetDTR/SetRTS on it do nothing.
//
// Destroying the port tells the peer nothing (the peer may be gone already).
//
// SetBreak records when the break began and ended on the port's clock; Close
// ends a running break. It may come from another thread (the ABS reset's
// worker): it then stamps the event with the clock as it stands, so the
// thread that moves the clock must be waiting for the worker meanwhile, as
// the reset does in its start and release handshakes. Nothing here sleeps or
// moves the clock.
class FakeSerialPort : public SerialPort {
public:
    struct Event {
        enum class Kind { Open, Close, Write, DTR, RTS, Break };
        Millis at = 0;
        Kind kind = Kind::Write;
        std::string bytes;  // Write: the bytes; Open: the device
        bool on = false;    // DTR, RTS, Break
        bool operator==(const Event&) const = default;
    };

    FakeSerialPort(const Clock& clock, FakeSerialPeer& peer);
    ~FakeSerialPort() override;
    FakeSerialPort(const FakeSerialPort&) = delete;
    FakeSerialPort& operator=(const FakeSerialPort&) = delete;

    void Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override;
    void Write(std::string_view bytes) override;
    bool DataWaiting() override;
    std::string ReadLine() override;
    // Sleeps on the application's clock until the next line is complete or
    // `ms` have passed, whichever comes first, as a port waiting in poll()
    // would.
    void WaitForLine(int ms) override;
    void DiscardInput() override;
    void CheckConnected() override;
    bool CTS() override;
    bool DSR() override;
    bool DCD() override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    void SetBreak(bool on) override;
    // Whether a break holds now.
    bool BreakOn() const;

    // Opening `device` fails with `why` until cleared.
    void FailOpen(const std::string& device, SerialFailure why);
    void ClearOpenFailure(const std::string& device);
    // Starting a break fails, as on a driver that cannot hold one, until cleared.
    void RefuseBreak(bool refuse);
    // Bytes that arrive at time `at` without being asked for (a stray or late
    // line); a Close before they are read drops them.
    void Inject(Millis at, std::string bytes);
    // The device vanishes: the next call that touches the line closes the port
    // and throws SerialError(Unplugged); opening it again fails as Missing.
    void Unplug();

    std::string Device() const;
    int OpenCount() const;

    // Written under the port's lock; read it when no other thread uses the port.
    std::vector<Event> Log;
    // Events of one kind, in order (a copy).
    std::vector<Event> EventsOf(Event::Kind kind) const;
    // Every byte written so far, in order (taken from Log).
    std::string Written() const;

private:
    using Lock = std::unique_lock<std::mutex>;
    void Record(Millis at, Event::Kind kind, std::string bytes, bool on);
    void SetLine(Millis at, ControlLine line, bool on);
    void CloseLocked(Millis at);
    void CheckUnplugLocked();
    void DeliverLocked(Millis now);
    bool StatusLocked(bool ModemStatus::*line);

    const Clock& clock_;
    FakeSerialPeer& peer_;
    mutable std::mutex mutex_;
    bool open_ = false;
    bool unplugged_ = false;
    bool refuseBreak_ = false;
    int openCount_ = 0;
    std::string device_;
    std::map<std::string, SerialFailure> failures_;
    bool dtr_ = false, rts_ = false, break_ = false;
    // Bytes on their way to us, by arrival time; same-time chunks keep their order.
    std::multimap<Millis, std::string> inFlight_;
    LineReader reader_;
};

const char* ToString(FakeSerialPort::Event::Kind kind);

}  // namespace platform
