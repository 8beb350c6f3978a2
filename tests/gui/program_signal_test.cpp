#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/util/UserFolders.h"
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
        app.Write(platform::kBuildTreeMarker, "");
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

// How soon a program must end on a signal when nothing may hold it: a box or
// a wait would keep it for ever, while a sanitizer build's own exit (its leak
// check reads the whole heap) takes up to a few seconds on a busy machine.
constexpr auto kPromptEnd = 3s;

// A save that fails on the way out must not keep the program (and the
// adapter's outputs) waiting for someone to close a message box.
TEST_F(Program, FailedSaveOnASignalStillEndsAtOnce) {
    Launch(true);
    ASSERT_TRUE(sim.WaitForCommands(2, 10s));
    std::this_thread::sleep_for(100ms);
    kill(pid_, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Ended(kPromptEnd, status)) << "the program waits on the failed save";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(LastCommand(), SmartCommand::Kind::AllOff);
}

// A message box open when the signal comes (here the notice that the
// settings file cannot be read, shown at start) is answered as if closed:
// the program ends promptly as it would without the box, and the
// adapter hears "=X" last.
TEST_F(Program, AnOpenMessageBoxDoesNotKeepTheProgram) {
    std::filesystem::remove(app.File("config/TORVAN.ini"));
    std::filesystem::create_directories(app.File("config/TORVAN.ini"));  // exists, cannot be read
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Launch();
        // The notice is up once the start-up step has run.
        std::this_thread::sleep_for(1500ms);
        int status = 0;
        ASSERT_FALSE(Ended(0ms, status)) << "the program ended by itself";
        kill(pid_, sig);
        ASSERT_TRUE(Ended(kPromptEnd, status)) << "the open box keeps the program";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (!sim.ReceivedCommands().empty()) {
            EXPECT_EQ(LastCommand(), SmartCommand::Kind::AllOff);
        }
    }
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

namespace {

// An X server of the test's own, so that it can be taken away from under
// the program the way a logout or a dropped ssh -X does.
class OwnDisplay {
public:
    OwnDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~OwnDisplay() { Kill(); }
    const std::string& Name() const { return name_; }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Runs an xdotool command on this display; its first line of output.
    std::string Xdotool(const std::string& args) const {
        const std::string command = "DISPLAY=" + name_ + " timeout 10 xdotool " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char line[256];
            if (fgets(line, sizeof line, p)) out = line;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace

// The display goes away (the X server ends, a logout, a dropped ssh -X) while
// the throttle check drives output 3: the toolkit ends the program through
// exit(), and the adapter still hears "=X" last.
TEST(LostDisplay, OutputThreeOnWhenTheDisplayGoesIsReleased) {
    simulator::PtySimulator sim(simulator::BikeConfig{.connector = simulator::Connector::Tps});
    TempDir app, devices;
    namespace fs = std::filesystem;
    fs::copy_file(std::string(TORVAN_BUILT_APP) + "/torvan", app.File("torvan"));
    fs::permissions(app.File("torvan"), fs::perms::owner_all);
    fs::create_directories(app.File("config"));
    app.Write(platform::kBuildTreeMarker, "");
    fs::copy_file(std::string(TORVAN_TEST_DATA) + "/config/TORVAN_MODELS.ini", app.File("config/TORVAN_MODELS.ini"));
    fs::copy_file(std::string(TORVAN_TEST_DATA) + "/config/FINAL_DRIVE.ini", app.File("config/FINAL_DRIVE.ini"));
    fs::create_symlink(sim.SlavePath(), devices.File("ttyUSB0"));
    // A four-valve model, so the throttle window can be opened.
    app.Write("config/TORVAN.ini", "[MAIN]\nMODEL=3\n[COM]\nPORT=" + devices.File("ttyUSB0") + "\n");

    OwnDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("DISPLAY", display.Name().c_str(), 1);
        unsetenv("GTK_MODULES");
        execl(app.File("torvan").c_str(), "torvan", "--devices", devices.Dir().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto ended = [pid](std::chrono::milliseconds limit, int& status) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    int status = 0;
    const auto stop = [&] {
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    };
    ASSERT_TRUE(sim.WaitForCommands(2, 10s)) << "the program never talked to the adapter";

    // The main window's TPS button, then the check's switch, as a user clicks them.
    const std::string main = display.Xdotool("search --sync --onlyvisible --name 'TORVAN V'");
    ASSERT_FALSE(main.empty()) << "no main window";
    display.Xdotool("mousemove --window " + main + " 392 430 click 1");
    const std::string tps = display.Xdotool("search --sync --onlyvisible --name '^TPS$'");
    ASSERT_FALSE(tps.empty()) << "the throttle window did not open";
    std::this_thread::sleep_for(300ms);
    display.Xdotool("mousemove --window " + tps + " 666 38 click 1");
    // The ignition is off: after its debounce the check switches output 3 on.
    const auto outputOn = [&] {
        for (const auto& r : sim.ReceivedCommands())
            if (r.command.raw == "=31") return true;
        return false;
    };
    for (int i = 0; i < 500 && !outputOn(); ++i) std::this_thread::sleep_for(10ms);
    if (!outputOn()) stop();
    ASSERT_TRUE(outputOn()) << "output 3 never went on";

    display.Kill();
    const bool gone = ended(5s, status);
    if (!gone) stop();
    ASSERT_TRUE(gone) << "the program outlived its display";
    const auto received = sim.ReceivedCommands();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().command.kind, SmartCommand::Kind::AllOff);
}
