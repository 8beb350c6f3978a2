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

#include "simulator/PtySimulator.h"

namespace {

using namespace std::chrono_literals;
using Kind = simulator::SmartCommand::Kind;

// Runs the release child against `device`: it connects, optionally closes
// the port again, then ends with `mode` (a signal number, "exit" or
// "twice"). Returns its wait status.
int RunChild(const std::string& device, const std::string& mode, bool closeFirst) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(TORVAN_RELEASE_CHILD, TORVAN_RELEASE_CHILD, device.c_str(), mode.c_str(), closeFirst ? "close" : "",
              static_cast<char*>(nullptr));
        _exit(127);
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
        const int status = RunChild(sim.SlavePath(), std::to_string(sig), false);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die of the signal: " << status;
        EXPECT_EQ(WTERMSIG(status), sig);  // the default course after the write
        ASSERT_TRUE(sim.WaitForCommands(before + 2, 2s));
        EXPECT_EQ(Last(sim), Kind::AllOff);
        EXPECT_EQ(sim.ReceivedCommands().size(), before + 2);  // identify, then the crash's "=X"
    }
}

TEST(CrashRelease, AClosedPortIsLeftAlone) {
    simulator::PtySimulator sim;
    const int status = RunChild(sim.SlavePath(), std::to_string(SIGABRT), true);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    std::this_thread::sleep_for(100ms);  // nothing more may come
    EXPECT_EQ(sim.ReceivedCommands().size(), 1u);
    EXPECT_EQ(Last(sim), Kind::Identify);
}

TEST(CrashRelease, ExitFromTheMiddleReleasesOnce) {
    simulator::PtySimulator sim;
    const int status = RunChild(sim.SlavePath(), "exit", false);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    ASSERT_TRUE(sim.WaitForCommands(2, 2s));
    std::this_thread::sleep_for(100ms);  // nothing more may come
    EXPECT_EQ(sim.ReceivedCommands().size(), 2u);  // identify, then the exit's "=X"
    EXPECT_EQ(Last(sim), Kind::AllOff);
}

TEST(CrashRelease, ExitAfterTheOrderlyCloseSendsNothing) {
    simulator::PtySimulator sim;
    const int status = RunChild(sim.SlavePath(), "exit", true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(1, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim.ReceivedCommands().size(), 1u);
}

// However many endings run into it (an exit() whose clean-up crashes), the
// release is written once.
TEST(CrashRelease, TheReleaseRunsOncePerTarget) {
    simulator::PtySimulator sim;
    const int status = RunChild(sim.SlavePath(), "twice", false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_TRUE(sim.WaitForCommands(2, 2s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim.ReceivedCommands().size(), 2u);
}
