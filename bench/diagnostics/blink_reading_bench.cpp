// A blink-code reading of about 60 s (codes 8787 and 8788 at the simulator's
// usual blink timing) run by the engine unit's session on the program's real
// event loop and termios port, over a pty, against torvan-bikesim in its own
// process with the smart adapter answering every query 16 ms late (the
// default latency timer of common USB serial chips). No window: the session
// talks to a view that only takes notes.
//
// Reports whether the codes came out right, the program's CPU share during
// the reading, and the sampling interval (the time between reader ticks,
// p50/p99/max) with the share of ticks that came late, once on an idle machine
// and once with every core kept busy by spinning child processes.
//
// usage: bench_blink_reading PATH/TO/torvan-bikesim [REPLY_DELAY_MS]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapter/AdapterPort.h"
#include "diagnostics/MotronicSession.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/serial/PosixSerialPort.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoDesktop : public platform::Desktop {
public:
    bool Ask(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void MessageBox(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool OpenDocument(const std::string&) override { return false; }
};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The simulator as a child process; its standard input takes the keys.
struct Simulator {
    pid_t pid = -1;
    int keys = -1;
    Simulator(const std::string& exe, const std::string& link, const std::string& script, const std::string& delay) {
        int p[2];
        if (::pipe(p) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(p[0], STDIN_FILENO);
            ::close(p[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execl(exe.c_str(), exe.c_str(), "--script", script.c_str(), "--delay", delay.c_str(),
                    link.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(p[0]);
        keys = p[1];
    }
    void Key(char k) const {
        if (::write(keys, &k, 1) != 1) std::perror("simulator key");
    }
    ~Simulator() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (keys >= 0) ::close(keys);
    }
};

// What a window would show, reduced to what the figures need.
struct NotesView : diagnostics::SessionView {
    std::vector<std::string> memo;
    std::vector<Clock::time_point> ticks;  // one per reader tick that sampled
    std::function<void(int)> onHint;
    bool done = false;
    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const std::string& line) override { memo.push_back(line); }
    void SetLamp(int, bool) override {}
    void ShowProgress(double) override {}
    void SetProgress(double) override {}
    void HideProgress() override {}
    void AddTraceSample(int) override {
        const auto now = Clock::now();
        if (ticks.empty() || now - ticks.back() > std::chrono::microseconds(500)) ticks.push_back(now);
    }
    void ResetTrace() override {}
    void ShowHint(adapter::HintStep step) override {
        if (onHint) onHint(static_cast<int>(step));
    }
    void ShowBlink(bool) override {}
    void EnableActions(const diagnostics::Actions&) override {}
    void Finished(const diagnostics::Result& r) override {
        if (r.procedure == diagnostics::Procedure::MotronicReading) done = true;
    }
};

struct Figures {
    double seconds = 0, cpuPercent = 0, p50 = 0, p99 = 0, max = 0;
    std::size_t ticks = 0, late = 0;
    std::vector<std::string> memo;
};

Figures OneReading(const Simulator& sim, adapter::AdapterPort& port) {
    auto& app = *platform::Application;
    diagnostics::SequenceSettings settings;
    NotesView view;
    struct : diagnostics::ResultSink {
        void Begun(diagnostics::Procedure) override {}
        void LineDriven(bool) override {}
        void Finished(const diagnostics::Result&) override {}
    } nowhere;  // nothing is kept: only the timing counts
    diagnostics::MotronicSession session(port, app, settings, view, nowhere);
    if (!session.Startup(false)) return {};
    // Ignition on when the pop-up asks for the engine start.
    view.onHint = [&](int step) {
        if (step == 3) sim.Key('i');
    };
    session.Read();
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    view.ticks.clear();
    platform::TTimer limit(120000);
    limit.OnTimer = [&](platform::TTimer&) { view.done = true; };
    limit.SetEnabled(true);
    app.WaitUntil([&] { return view.done; });
    Figures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - wall0).count();
    f.cpuPercent = 100.0 * (CpuSeconds() - cpu0) / f.seconds;
    f.memo = view.memo;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < view.ticks.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(view.ticks[i] - view.ticks[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    f.ticks = view.ticks.size();
    for (const double g : gaps) f.late += g > 75;
    if (!gaps.empty()) {
        f.p50 = gaps[gaps.size() / 2];
        f.p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
        f.max = gaps.back();
    }
    session.Closing();
    sim.Key('i');  // ignition off for the next reading
    app.WaitTill(app.NowMs() + 1000);
    return f;
}

void Print(const char* label, const Figures& f) {
    const bool right = f.memo == std::vector<std::string>{"Unbekannter Fehler [8787]", "Unbekannter Fehler [8788]"};
    std::printf(
        "%-22s reading %.1f s, codes %s, CPU %.2f %% of a core, sampling interval p50 %.1f ms, p99 %.1f ms, "
        "max %.1f ms (%zu ticks, %zu late); memo:",
        label, f.seconds, right ? "right" : "WRONG", f.cpuPercent, f.p50, f.p99, f.max, f.ticks, f.late);
    for (const auto& l : f.memo) std::printf(" [%s]", l.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_blink_reading PATH/TO/torvan-bikesim [REPLY_DELAY_MS]\n");
        return 2;
    }
    const std::string delay = argc > 2 ? argv[2] : "16";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("torvan-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "script") << "0 codes 8787 8788\n";
    const Simulator sim(argv[1], (dir / "ttyUSB0").string(), (dir / "script").string(), delay);
    for (int i = 0; i < 50 && !fs::exists(dir / "ttyUSB0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<NoDesktop>());
        adapter::AdapterPort port(std::make_unique<platform::PosixSerialPort>());
        port.Device = (dir / "ttyUSB0").string();
        try {
            if (adapter::DetectAdapter(port, app) != "TORVAN Smart") {
                std::fprintf(stderr, "the simulated smart adapter did not answer\n");
                return 1;
            }
        } catch (const platform::SerialError& e) {
            std::fprintf(stderr, "cannot open the simulator's port: %s\n", e.what());
            return 1;
        }
        std::printf("replies %s ms late\n", delay.c_str());
        Print("idle:", OneReading(sim, port));

        std::vector<pid_t> spinners;
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                volatile unsigned long x = 0;
                for (;;) x = x + 1;
            }
            spinners.push_back(p);
        }
        char label[64];
        std::snprintf(label, sizeof label, "%u cores busy:", cores);
        Print(label, OneReading(sim, port));
        for (const pid_t p : spinners) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
    }
    fs::remove_all(dir);
    return 0;
}
