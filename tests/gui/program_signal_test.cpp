#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "simulator/PtySimulator.h"
#include "tests/support/TempDir.h"

using namespace std::chrono_literals;
using simulator::SmartCommand;

namespace {
// A device name the port scan lists, linked to the pseudo-terminal; removed again.
class DeviceLink {
public:
    explicit DeviceLink(const std::string& target) {
        if (geteuid() != 0 || std::filesystem::exists(kPath)) return;
        made_ = symlink(target.c_str(), kPath) == 0;
    }
    ~DeviceLink() {
        if (made_) unlink(kPath);
    }
    bool Made() const { return made_; }
    static constexpr const char* kPath = "/dev/ttyUSB19";

private:
    bool made_ = false;
};

std::size_t CountAllOff(const simulator::PtySimulator& sim) {
    std::size_t n = 0;
    for (const auto& r : sim.ReceivedCommands()) n += r.command.kind == SmartCommand::Kind::AllOff;
    return n;
}
}  // namespace

// The built program against the simulated smart adapter on a pseudo-terminal,
// in real time: SIGTERM ends it the orderly way, switching the outputs off.
TEST(Program, TerminateSignalSwitchesTheOutputsOff) {
    TempDir app;
    namespace fs = std::filesystem;
    fs::copy_file(std::string(TORVAN_BUILT_APP) + "/torvan", app.File("torvan"));
    fs::permissions(app.File("torvan"), fs::perms::owner_all);
    simulator::PtySimulator sim;
    // The program only lists /dev/ttyUSB* and /dev/rfcomm*: give the pty such a name.
    DeviceLink link(sim.SlavePath());
    if (!link.Made()) GTEST_SKIP() << "needs root and a free " << DeviceLink::kPath;
    app.Write("config/TORVAN.ini", std::string("[COM]\nPORT=") + DeviceLink::kPath + "\n");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(app.File("torvan").c_str(), "torvan", static_cast<char*>(nullptr));
        _exit(127);
    }
    // identify, then "=X" when the outputs are switched off at start
    const bool connected = sim.WaitForCommands(2, 10s);
    const std::size_t before = CountAllOff(sim);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end on SIGTERM";
    }
    ASSERT_TRUE(connected) << "the program never talked to the adapter";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(CountAllOff(sim), before + 1);
}
