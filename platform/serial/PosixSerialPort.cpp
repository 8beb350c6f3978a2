#include "platform/serial/PosixSerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

SerialFailure OpenFailure(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return SerialFailure::PermissionDenied;
        case EBUSY: return SerialFailure::Busy;
        case ENOENT:
        case ENODEV:
        case ENXIO: return SerialFailure::Missing;
        default: return SerialFailure::Other;
    }
}

// errno values that mean the device itself is gone.
bool DeviceGone(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE; }

// errno values of a tty without modem lines (a pseudo-terminal).
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL; }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

PosixSerialPort::~PosixSerialPort() { Close(); }

void PosixSerialPort::Open(const std::string& device) {
    Lock lock(mutex_);
    CloseLocked();

    Fd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        throw SerialError(OpenFailure(err), "cannot open " + device + ": " + ErrnoText(err));
    }
    if (!::isatty(fd.get())) throw SerialError(SerialFailure::NotSerial, device + " is not a serial port");

    // The advisory lock keeps out programs that honour it (other instances,
    // modem managers); TIOCEXCL makes the kernel refuse further opens.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) throw SerialError(SerialFailure::Busy, device + " is locked by another program");
        throw SerialError(SerialFailure::Other, "cannot lock " + device + ": " + ErrnoText(err));
    }
    if (::ioctl(fd.get(), TIOCEXCL) != 0) {
        const int err = errno;
        throw SerialError(err == EBUSY ? SerialFailure::Busy : SerialFailure::Other,
                          "cannot get " + device + " for exclusive use: " + ErrnoText(err));
    }

    termios tio{};
    if (::tcgetattr(fd.get(), &tio) != 0) {
        const int err = errno;
        throw SerialError(OpenFailure(err), "cannot read the settings of " + device + ": " + ErrnoText(err));
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 1 with O_NONBLOCK: an empty buffer reads as EAGAIN, so a read of 0
    // bytes only ever means the line was hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    if (::tcsetattr(fd.get(), TCSANOW, &tio) != 0) {
        const int err = errno;
        throw SerialError(OpenFailure(err), "cannot set up " + device + ": " + ErrnoText(err));
    }
    termios check{};
    if (::tcgetattr(fd.get(), &check) != 0 || ::cfgetospeed(&check) != B57600 || (check.c_cflag & CSIZE) != CS8 ||
        (check.c_cflag & (PARENB | CSTOPB | CRTSCTS)) != 0) {
        throw SerialError(SerialFailure::NotSerial, device + " does not take 57600 baud 8N1");
    }
    // Replies as soon as they arrive; drivers without the setting (a pty, a
    // Bluetooth port) refuse, and are used as they are.
    serial_struct serial{};
    if (::ioctl(fd.get(), TIOCGSERIAL, &serial) == 0 && !(serial.flags & ASYNC_LOW_LATENCY)) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd.get(), TIOCSSERIAL, &serial);
    }
    // Whatever arrived before we owned the line is not an answer to us.
    ::tcflush(fd.get(), TCIFLUSH);

    fd_ = fd.release();
    device_ = device;
    reader_.Clear();
}

void PosixSerialPort::Close() {
    Lock lock(mutex_);
    CloseLocked();
}

void PosixSerialPort::CloseLocked() {
    if (fd_ < 0) return;
    // Clear a running break first; closing alone leaves it to the driver.
    if (breakOn_) ::ioctl(fd_, TIOCCBRK);
    breakOn_ = false;
    ::close(fd_);  // releases the flock; HUPCL drops DTR and RTS
    fd_ = -1;
    reader_.Clear();
}

bool PosixSerialPort::IsOpen() const {
    Lock lock(mutex_);
    return fd_ >= 0;
}

bool PosixSerialPort::BreakActive() const {
    Lock lock(mutex_);
    return breakOn_;
}

void PosixSerialPort::Unplugged(const std::string& what) {
    const std::string device = device_;
    CloseLocked();
    throw SerialError(SerialFailure::Unplugged, device + ": " + what);
}

void PosixSerialPort::Write(std::string_view bytes) {
    Lock lock(mutex_);
    if (fd_ < 0) throw SerialError(SerialFailure::Other, "the port is not open");
    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        const int err = n < 0 ? errno : EAGAIN;
        if (err == EINTR) continue;
        if (err == EAGAIN || err == EWOULDBLOCK) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
            if (left <= 0) throw SerialError(SerialFailure::Other, device_ + ": write timed out");
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno != EINTR) throw SerialError(SerialFailure::Other, device_ + ": " + ErrnoText(errno));
            if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLOUT)) Unplugged("hung up");
            continue;
        }
        if (DeviceGone(err)) Unplugged(ErrnoText(err));
        throw SerialError(SerialFailure::Other, device_ + ": write failed: " + ErrnoText(err));
    }
}

void PosixSerialPort::PullLocked() {
    if (fd_ < 0) return;
    // Read straight away (the descriptor does not block): a read that finds
    // nothing costs what a look would, and one that finds less than it asked
    // for has taken all there was. Bounded, so a device that floods us cannot
    // keep the caller here.
    for (int round = 0; round < 64; ++round) {
        char buf[1024];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            reader_.Append(std::string_view(buf, static_cast<std::size_t>(n)));
            if (static_cast<std::size_t>(n) < sizeof buf) return;
            continue;
        }
        if (n == 0) Unplugged("end of file");  // a hung-up line reads as the end of the file
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EAGAIN || err == EWOULDBLOCK) return;
        if (DeviceGone(err)) Unplugged(ErrnoText(err));
        throw SerialError(SerialFailure::Other, device_ + ": read failed: " + ErrnoText(err));
    }
}

bool PosixSerialPort::DataWaiting() {
    Lock lock(mutex_);
    PullLocked();
    return !reader_.Empty();
}

void PosixSerialPort::WaitForLine(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int fd = -1;
        {
            Lock lock(mutex_);
            if (reader_.HasLine() || fd_ < 0) return;
            fd = fd_;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        // Returns at once when something waits already (or the line hung up).
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r == 0) return;  // time is up
        if (r < 0 && errno != EINTR) return;
        Lock lock(mutex_);
        PullLocked();
    }
}

void PosixSerialPort::DiscardInput() {
    Lock lock(mutex_);
    if (fd_ < 0) return;
    PullLocked();
    reader_.Clear();
}

void PosixSerialPort::CheckConnected() {
    Lock lock(mutex_);
    if (fd_ < 0) return;
    PullLocked();
    // A basic adapter's line may never carry a byte: ask for the modem lines too.
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) != 0 && DeviceGone(errno)) Unplugged(ErrnoText(errno));
}

std::string PosixSerialPort::ReadLine() {
    Lock lock(mutex_);
    if (!reader_.HasLine()) PullLocked();
    auto line = reader_.TakeLine();
    return line ? std::move(*line) : std::string();
}

bool PosixSerialPort::ModemBit(int bit) {
    Lock lock(mutex_);
    if (fd_ < 0) return false;
    int status = 0;
    if (::ioctl(fd_, TIOCMGET, &status) != 0) {
        // A pty has no status lines; a device that went away answers EIO.
        const int err = errno;
        if (DeviceGone(err)) Unplugged(ErrnoText(err));
        return false;
    }
    return (status & bit) != 0;
}

bool PosixSerialPort::CTS() { return ModemBit(TIOCM_CTS); }
bool PosixSerialPort::DSR() { return ModemBit(TIOCM_DSR); }
bool PosixSerialPort::DCD() { return ModemBit(TIOCM_CAR); }

void PosixSerialPort::ModemSet(int bit, bool on) {
    Lock lock(mutex_);
    if (fd_ < 0) return;
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return;
    const int err = errno;
    if (NoModemLines(err)) return;
    if (DeviceGone(err)) Unplugged(ErrnoText(err));
    throw SerialError(SerialFailure::Other, device_ + ": cannot set a control line: " + ErrnoText(err));
}

void PosixSerialPort::SetDTR(bool on) { ModemSet(TIOCM_DTR, on); }
void PosixSerialPort::SetRTS(bool on) { ModemSet(TIOCM_RTS, on); }

void PosixSerialPort::SetBreak(bool on) {
    Lock lock(mutex_);
    if (fd_ < 0) return;
    if (!on) {
        if (breakOn_) ::ioctl(fd_, TIOCCBRK);
        breakOn_ = false;
        return;
    }
    if (::ioctl(fd_, TIOCSBRK) != 0) {
        const int err = errno;
        if (DeviceGone(err)) Unplugged(ErrnoText(err));
        throw SerialError(SerialFailure::Other, device_ + ": cannot hold a break: " + ErrnoText(err));
    }
    breakOn_ = true;
}

}  // namespace platform
