// PosixSerialPort over a real pseudo-terminal: the test holds the master side
// and plays the adapter byte by byte.
#include "platform/serial/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace {

using platform::PosixSerialPort;
using platform::SerialError;
using platform::SerialFailure;
using namespace std::chrono_literals;

// A pty whose master the test writes to and reads from.
class PtyPair {
public:
    // A constructor cannot use ASSERT, so a failure is recorded and path_ stays empty; tests check
    // Path() before they go on. The slave can be opened only after grantpt and unlockpt.
    PtyPair() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) == 0) path_ = name;
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& Path() const { return path_; }
    // A failed ASSERT here returns from Send only; the calling test runs on.
    void Send(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the port wrote, once `n` bytes are there (bounded real wait).
    std::string Receive(std::size_t n) {
        // May return fewer than n bytes when the 2 s run out, or more when a read finds extra, so
        // callers compare the result themselves.
        std::string got;
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            // The short poll of 20 ms lets the loop look at its deadline again even when nothing
            // arrives.
            if (::poll(&p, 1, 20) > 0) {
                char buf[4096];
                const ssize_t k = ::read(master_, buf, sizeof buf);
                if (k > 0) got.append(buf, static_cast<std::size_t>(k));
            }
        }
        return got;
    }
    // Closing the master hangs up the slave, which is how the tests imitate an unplugged adapter.
    // The -1 turns a second call, such as the destructor's, into a no-op.
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string path_;
};

// The pty moves bytes to the slave asynchronously: give it a moment.
bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // One last look, so that a condition that came true during the final sleep still counts.
    return done();
}

// Packs the outcome into one int that RunAsNobody can pass back: 0 for a successful open,
// otherwise 10 plus the reason. The offset keeps a reason whose value is 0 apart from success.
int ReasonCode(const std::string& device) {
    PosixSerialPort port;
    try {
        port.Open(device);
        return 0;
    } catch (const SerialError& e) {
        return 10 + static_cast<int>(e.reason);
    }
}

class PosixPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // terminal.
        ASSERT_FALSE(pty.Path().empty());
        port.Open(pty.Path());
    }
    // Declared before the port, so the port is destroyed first, while the master is normally still
    // open.
    PtyPair pty;
    PosixSerialPort port;
};

TEST_F(PosixPortTest, OpensRaw57600_8N1WithoutFlowControl) {
    // Settings belong to the terminal, not to a descriptor, so a second descriptor sees what the
    // port has set. The port holds the device exclusively, which only a privileged process can get
    // past; others skip.
    const int probe = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << "cannot look at the slave (not root?)";
    termios tio{};
    ASSERT_EQ(::tcgetattr(probe, &tio), 0);
    ::close(probe);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B57600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // CLOCAL ignores the carrier line, CREAD turns the receiver on, and HUPCL drops the modem
    // lines at the last close.
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD | HUPCL), static_cast<tcflag_t>(CLOCAL | CREAD | HUPCL));
    // Any of these would swallow or change bytes or stop the flow. ICRNL, for one, would turn the
    // CR of a line's ending into LF.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    // ICANON would hold bytes back until a newline, and ECHO would send the adapter its own bytes
    // again.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(PosixPortTest, WritesBytesUntranslated) {
    port.Write("=5\r");
    port.Write("=11");
    EXPECT_EQ(pty.Receive(6), "=5\r=11");
}

// More than the pty holds: the port must wait for room and carry on after
// partial writes, losing and repeating nothing.
TEST_F(PosixPortTest, LongWriteSurvivesFullBuffers) {
    std::string sent;
    // Counting numbers make each stretch of text different, so a lost, repeated or swapped piece
    // shows up in the comparison.
    for (int i = 0; sent.size() < 256 * 1024; ++i) sent += std::to_string(i) + ',';
    std::string got;
    // The reader has to run before Write starts, since Write can finish only when somebody empties
    // the terminal. The string got is looked at only after the join.
    std::thread reader([&] { got = pty.Receive(sent.size()); });
    port.Write(sent);
    reader.join();
    EXPECT_EQ(got.size(), sent.size());
    // A plain comparison keeps a failure from printing both quarter-megabyte strings.
    EXPECT_TRUE(got == sent);
}

TEST_F(PosixPortTest, ReadLineJoinsPartialWrites) {
    EXPECT_FALSE(port.DataWaiting());
    EXPECT_EQ(port.ReadLine(), "");

    pty.Send("=51");
    ASSERT_TRUE(WaitFor([&] { return port.DataWaiting(); }));
    EXPECT_EQ(port.ReadLine(), "");  // no pair yet
    // CR and LF go out in separate writes, so the pair may be split between two reads. The second
    // write ends the first line and also brings a whole line and a partial one.
    pty.Send("01\r");
    pty.Send("\nTVN TORVAN Smart\r\nrest");
    std::string line;
    // An empty result means no full line yet. The lambda keeps the line it got, because ReadLine
    // has already removed it from the port.
    ASSERT_TRUE(WaitFor([&] { return !(line = port.ReadLine()).empty(); }));
    EXPECT_EQ(line, "=5101");
    EXPECT_EQ(port.ReadLine(), "TVN TORVAN Smart");
    EXPECT_EQ(port.ReadLine(), "");
    EXPECT_TRUE(port.DataWaiting());  // "rest" is still there
}

TEST_F(PosixPortTest, PtyHasNoModemLines) {
    // Setting the outputs must not throw even though a pty has no such lines, and the inputs then
    // read as off.
    port.SetDTR(true);
    port.SetRTS(true);
    EXPECT_FALSE(port.CTS());
    EXPECT_FALSE(port.DSR());
    EXPECT_FALSE(port.DCD());
}

TEST_F(PosixPortTest, ReopenDropsWhatArrivedBefore) {
    pty.Send("stale\r\n");
    // Without this wait the bytes could still be under way at Close and arrive after the reopen.
    ASSERT_TRUE(WaitFor([&] { return port.DataWaiting(); }));
    port.Close();
    EXPECT_FALSE(port.DataWaiting());
    port.Open(pty.Path());
    EXPECT_EQ(port.ReadLine(), "");
}

// Unplugging while the program polls for a reply: the poll ends with
// SerialError(Unplugged), the port is closed, and later calls are quiet.
TEST_F(PosixPortTest, UnplugDuringReadClosesThePort) {
    // The delay lets the polling below get going first, so the hang-up comes in the middle of it.
    std::thread unplug([&] {
        std::this_thread::sleep_for(20ms);
        pty.CloseMaster();
    });
    SerialFailure seen = SerialFailure::Other;
    bool thrown = false;
    long polls = 0;
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!thrown && std::chrono::steady_clock::now() < end) {
        try {
            ++polls;
            if (port.DataWaiting()) port.ReadLine();
            std::this_thread::sleep_for(1ms);
        } catch (const SerialError& e) {
            thrown = true;
            seen = e.reason;
        }
    }
    // Joined before the ASSERT, which may leave the test: destroying a thread that is still
    // joinable ends the whole program.
    unplug.join();
    ASSERT_TRUE(thrown) << "no error after " << polls << " polls";
    EXPECT_EQ(seen, SerialFailure::Unplugged);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NO_THROW(port.DataWaiting());
    EXPECT_EQ(port.ReadLine(), "");
    EXPECT_FALSE(port.CTS());
    // Write is the exception among the later calls: it throws, so a command cannot vanish
    // unnoticed.
    EXPECT_THROW(port.Write("=5\r"), SerialError);
}

TEST_F(PosixPortTest, UnplugSeenByWriteAndLines) {
    pty.CloseMaster();
    // Both calls share one try block, so whichever of them throws must report Unplugged.
    try {
        port.SetDTR(false);
        port.Write("=5\r");
        FAIL() << "writing to a hung-up line worked";
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, SerialFailure::Unplugged);
    }
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PosixPortTest, SecondOpenIsRefused) {
    // In this process the flock refuses it, even for root.
    PosixSerialPort other;
    // A flock belongs to the open file, not to the process, so two ports in one process still
    // conflict.
    try {
        other.Open(pty.Path());
        FAIL() << "opened twice";
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, SerialFailure::Busy);
    }
    // Another user's open() is refused by TIOCEXCL before any lock is tried.
    ASSERT_EQ(::chown(pty.Path().c_str(), 65534, 65534), ::geteuid() == 0 ? 0 : -1);
    const std::string path = pty.Path();
    // A plain open() without the class. As root, the chown above hands the device over first, so
    // that file permissions do not refuse with EACCES before the exclusive flag can answer EBUSY.
    const int rawOpen = RunAsNobody([&] {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd < 0 && errno == EBUSY ? 0 : 1;
    });
    EXPECT_EQ(rawOpen, 0) << "TIOCEXCL did not refuse the open";
    // Through the class the same refusal arrives as Busy.
    EXPECT_EQ(RunAsNobody([&] { return ReasonCode(path); }), 10 + static_cast<int>(SerialFailure::Busy));

    // Closing gives up both the lock and the exclusive flag. The object whose Open failed before
    // can then be used for a new one.
    port.Close();
    EXPECT_NO_THROW(other.Open(pty.Path()));
}

// A pseudo-terminal takes TIOCSBRK and TIOCCBRK; the break holds until it is
// ended or the port closes, and a closed port ignores both.
TEST_F(PosixPortTest, BreakHoldsUntilEndedOrClosed) {
    port.SetBreak(true);
    EXPECT_TRUE(port.BreakActive());
    port.SetBreak(false);
    EXPECT_FALSE(port.BreakActive());
    // Without std::launch::async the call could be deferred, and wait_for would report that
    // instead of running it.
    auto worker = std::async(std::launch::async, [&] { port.SetBreak(true); });
    ASSERT_EQ(worker.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(port.BreakActive());
    port.Close();
    EXPECT_FALSE(port.BreakActive());
    EXPECT_NO_THROW(port.SetBreak(true));
    EXPECT_FALSE(port.BreakActive());
}

struct OpenFailureCase {
    const char* name;
    std::string device;
    SerialFailure reason;
};
// Failure messages name the case instead of dumping its bytes.
void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }

class PosixOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(PosixOpenFailure, ReportsWhy) {
    PosixSerialPort port;
    try {
        port.Open(GetParam().device);
        FAIL() << "opened " << GetParam().device;
    } catch (const SerialError& e) {
        EXPECT_EQ(e.reason, GetParam().reason) << e.what();
    }
    EXPECT_FALSE(port.IsOpen());
}

// /dev/null opens but is no terminal, while a directory cannot be opened for writing at all and
// falls under Other.
INSTANTIATE_TEST_SUITE_P(Cases, PosixOpenFailure,
                         ::testing::Values(OpenFailureCase{"missing", "/dev/ttyUSB_torvan_none",
                                                           SerialFailure::Missing},
                                           OpenFailureCase{"not_a_tty", "/dev/null", SerialFailure::NotSerial},
                                           OpenFailureCase{"directory", "/tmp", SerialFailure::Other}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(PosixOpenPermission, ForeignDeviceIsPermissionDenied) {
    PtyPair pty;
    ASSERT_FALSE(pty.Path().empty());
    // Mode 0600 leaves access to the owner alone. No port has this device open, so the refusal
    // cannot be Busy.
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0600), 0);
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the device to another user";
    ASSERT_EQ(::chown(pty.Path().c_str(), 0, 0), 0);
    const std::string path = pty.Path();
    // Root passes file permission checks, so the open has to be tried from a child process running
    // as another user.
    EXPECT_EQ(RunAsNobody([&] { return ReasonCode(path); }), 10 + static_cast<int>(SerialFailure::PermissionDenied));
}

}  // namespace
