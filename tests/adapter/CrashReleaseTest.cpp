// Endings that skip the orderly release still release a smart adapter, once:
// each crashing signal, and an exit() from the middle of the program (what
// the toolkit does when the display connection breaks), in a child process
// connected over a pseudo-terminal, leave "=X" as the last command.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "adapter/AdapterLink.h"
#include "adapter/CrashRelease.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/serial/PosixSerialPort.h"
#include "simulator/PtySimulator.h"

namespace {

using namespace std::chrono_literals;
using Kind = simulator::SmartCommand::Kind;

struct NullDesktop : platform::Desktop {
    void MessageBox(const std::string&, const std::string&) override {}
    bool OpenDocument(const std::string&) override { return false; }
};

constexpr int kExit = 0;  // end through exit() instead of a signal

// Connects to the simulated adapter, optionally closes the port again, then
// dies of `sig` (or calls exit(3) for kExit). Returns the child's wait status.
int CrashAfterConnecting(const std::string& device, int sig, bool closeFirst) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<NullDesktop>()};
        adapter::TLazSerial port{std::make_unique<platform::PosixSerialPort>()};
        port.Device = device;
        adapter::InstallCrashRelease();
        adapter::InstallExitRelease();
        try {
            if (adapter::DETECT_ADAPTER(port) != "TORVAN Smart") _exit(10);
        } catch (const platform::SerialError&) {
            _exit(11);
        }
        if (closeFirst) port.SetActive(false);
        if (sig == kExit) std::exit(3);
        raise(sig);
        _exit(12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

Kind Last(const simulator::PtySimulator& sim) {
    const auto received = sim.ReceivedCommands();
    return received.empty() ? Kind::Unknown : received.back().command.kind;
}

}  // namespace

TEST(CrashRelease, EachCrashSignalSendsAllOffToASmartAdapter) {
    simulator::PtySimulator sim;
    for (const int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
        SCOPED_TRACE(strsignal(sig));
        const std::size_t before = sim.ReceivedCommands().size();
        const int status = CrashAfterConnecting(sim.SlavePath(), sig, false);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die of the signal: " << status;
        EXPECT_EQ(WTERMSIG(status), sig);  // the default course after the write
        ASSERT_TRUE(sim.WaitForCommands(before + 2, 2s));
        EXPECT_EQ(Last(sim), Kind::AllOff);
        EXPECT_EQ(sim.ReceivedCommands().size(), before + 2);  // identify, then the crash's "=X"
    }
}

TEST(CrashRelease, AClosedPortIsLeftAlone) {
    simulator::PtySimulator sim;
    const int status = CrashAfterConnecting(sim.SlavePath(), SIGABRT, true);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    std::this_thread::sleep_for(100ms);  // nothing more may come
    EXPECT_EQ(sim.ReceivedCommands().size(), 1u);
    EXPECT_EQ(Last(sim), Kind::Identify);
}

TEST(CrashRelease, ExitFromTheMiddleReleasesOnce) {
    simulator::PtySimulator sim;
    const int status = CrashAfterConnecting(sim.SlavePath(), kExit, false);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    ASSERT_TRUE(sim.WaitForCommands(2, 2s));
    std::this_thread::sleep_for(100ms);  // nothing more may come
    EXPECT_EQ(sim.ReceivedCommands().size(), 2u);  // identify, then the exit's "=X"
    EXPECT_EQ(Last(sim), Kind::AllOff);
}

TEST(CrashRelease, ExitAfterTheOrderlyCloseSendsNothing) {
    simulator::PtySimulator sim;
    const int status = CrashAfterConnecting(sim.SlavePath(), kExit, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim.ReceivedCommands().size(), 1u);
}

// However many endings run into it (an exit() whose clean-up crashes), the
// release is written once.
TEST(CrashRelease, TheReleaseRunsOncePerTarget) {
    simulator::PtySimulator sim;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<NullDesktop>()};
        adapter::TLazSerial port{std::make_unique<platform::PosixSerialPort>()};
        port.Device = sim.SlavePath();
        if (adapter::DETECT_ADAPTER(port) != "TORVAN Smart") _exit(10);
        adapter::ReleaseTargetOnce();
        adapter::ReleaseTargetOnce();
        adapter::InstallCrashRelease();
        raise(SIGABRT);
        _exit(12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(2, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim.ReceivedCommands().size(), 2u);
}
