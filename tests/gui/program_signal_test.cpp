#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "simulator/PtySimulator.h"
#include "tests/support/TempDir.h"

using namespace std::chrono_literals;
using simulator::SmartCommand;

// The built program against the simulated smart adapter on a pseudo-terminal,
// in real time. The program looks for its port in a folder of the test's own
// (--devices), where ttyUSB0 links to the pseudo-terminal.
class Program : public ::testing::Test {
protected:
    Program() {
        namespace fs = std::filesystem;
        fs::copy_file(std::string(TORVAN_BUILT_APP) + "/torvan", app.File("torvan"));
        fs::permissions(app.File("torvan"), fs::perms::owner_all);
        fs::create_directories(devices.Dir());
        fs::create_symlink(sim.SlavePath(), devices.File("ttyUSB0"));
        app.Write("config/TORVAN.ini", "[COM]\nPORT=" + devices.File("ttyUSB0") + "\n");
    }
    ~Program() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the program; with `fullDisk` no file it writes may grow (as for a
    // read-only config folder, but binding for root too).
    void Launch(bool fullDisk = false) {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (fullDisk) {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &none);
            }
            execl(app.File("torvan").c_str(), "torvan", "--devices", devices.Dir().c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Whether the program ended within `limit`; its exit status in `status`.
    bool Ended(std::chrono::milliseconds limit, int& status) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    SmartCommand::Kind LastCommand() const {
        const auto received = sim.ReceivedCommands();
        return received.empty() ? SmartCommand::Kind::Unknown : received.back().command.kind;
    }

    TempDir app;
    TempDir devices;
    simulator::PtySimulator sim;
    pid_t pid_ = -1;
};

// Every signal that ends a program from outside (a kill, Ctrl-C, the terminal
// or the desktop session closing, Ctrl-\) releases the adapter: "=X" is the
// last thing it hears.
TEST_F(Program, EndingSignalsReleaseTheAdapterLast) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        const std::size_t before = sim.ReceivedCommands().size();
        Launch();
        // identify, then "=X" when the outputs are switched off at start
        ASSERT_TRUE(sim.WaitForCommands(before + 2, 10s)) << "the program never talked to the adapter";
        std::this_thread::sleep_for(100ms);
        kill(pid_, sig);
        int status = 0;
        ASSERT_TRUE(Ended(5s, status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(LastCommand(), SmartCommand::Kind::AllOff);
        EXPECT_GT(sim.ReceivedCommands().size(), before + 2);
    }
}

// A save that fails on the way out must not keep the program (and the
// adapter's outputs) waiting for someone to close a message box.
TEST_F(Program, FailedSaveOnASignalStillEndsAtOnce) {
    Launch(true);
    ASSERT_TRUE(sim.WaitForCommands(2, 10s));
    std::this_thread::sleep_for(100ms);
    kill(pid_, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Ended(1s, status)) << "the program waits on the failed save";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(LastCommand(), SmartCommand::Kind::AllOff);
}

// An ending while the start-up detection waits for the identify answer: the
// kind is not known yet, and the release must still reach a smart adapter.
TEST_F(Program, EndingDuringTheDetectionReleasesTheAdapterThatAnswered) {
    for (const int delayMs : {0, 30, 60, 90}) {
        SCOPED_TRACE(delayMs);
        const std::size_t before = sim.ReceivedCommands().size();
        Launch();
        ASSERT_TRUE(sim.WaitForCommands(before + 1, 10s));  // "=0" is on its way
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid_, SIGTERM);
        int status = 0;
        ASSERT_TRUE(Ended(5s, status)) << "the program did not end";
        EXPECT_EQ(LastCommand(), SmartCommand::Kind::AllOff);
    }
}
