#pragma once
#include <mutex>
#include <string>

#include "platform/serial/LineReader.h"
#include "platform/serial/SerialPort.h"

namespace platform {

// The real serial device (or a pseudo-terminal) through termios.
//
// Open: O_RDWR|O_NOCTTY|O_NONBLOCK|O_CLOEXEC, exclusive (flock + TIOCEXCL),
// raw 57600 8N1, no flow control, CLOCAL|CREAD, HUPCL so the kernel drops
// DTR/RTS when the last descriptor closes, even after a crash. Opening a tty
// raises DTR and RTS (the kernel does that); lowering them is the caller's job.
//
// Nothing ever blocks except Write (a bounded wait for room) and WaitForLine.
// When the device goes away (EIO, POLLHUP/POLLERR, end of file, a modem-line
// request answered with EIO) the port closes itself and the call that noticed
// throws SerialError(Unplugged); after that it behaves as any closed port.
//
// Open also asks the driver for low latency (ASYNC_LOW_LATENCY: a USB serial
// chip then hands over each reply at once instead of after its latency timer,
// 16 ms on common chips); a driver that refuses is used as it is.
//
// Control lines on a closed port are not driven: SetDTR/SetRTS do nothing,
// CTS/DSR/DCD read false, SetBreak does nothing. A pseudo-terminal has no
// modem lines: its status lines read false and DTR/RTS changes are ignored.
class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    void Open(const std::string& device) override;
    void Close() override;
    bool IsOpen() const override;
    int NativeHandle() const override { return fd_; }

    void Write(std::string_view bytes) override;
    bool DataWaiting() override;
    std::string ReadLine() override;
    // Sleeps in poll() on the device, so a reply is taken the moment its line is complete.
    void WaitForLine(int ms) override;
    void DiscardInput() override;
    void CheckConnected() override;

    bool CTS() override;
    bool DSR() override;
    bool DCD() override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    // TIOCSBRK / TIOCCBRK. A pseudo-terminal accepts both and does nothing.
    void SetBreak(bool on) override;

    // True while a break started by SetBreak holds (for tests and diagnostics).
    bool BreakActive() const;

    // Longest time Write waits for the driver to take more bytes.
    static constexpr int kWriteTimeoutMs = 500;

private:
    using Lock = std::unique_lock<std::mutex>;
    void CloseLocked();
    [[noreturn]] void Unplugged(const std::string& what);
    // Moves whatever the driver holds into reader_; throws when unplugged.
    void PullLocked();
    bool ModemBit(int bit);
    void ModemSet(int bit, bool on);

    mutable std::mutex mutex_;
    int fd_ = -1;
    bool breakOn_ = false;
    std::string device_;
    LineReader reader_;
};

}  // namespace platform
