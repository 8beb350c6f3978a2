// A blink-code reading of about 60 s (codes 8787 and 8788 at the simulator's
// usual blink timing) through the real engine unit window, over a pty, against
// torvan-bikesim in its own process with the smart adapter: three "=5"
// exchanges per reader tick. Reports the program's CPU share during the
// reading and the reader tick's interval (p50, p99, max), once on an idle
// machine and once with every core kept busy by spinning child processes.
//
// usage: bench_blink_reading PATH/TO/torvan-bikesim   (under a display)
#include <fcntl.h>
#include <gtkmm.h>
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

#include "adapter/AdapterLink.h"
#include "adapter/unitHint.h"
#include "diagnostics/unitMotronic.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/widgets/Style.h"
#include "shell/AdapterHub.h"
#include "shell/Forms.h"
#include "shell/unitMain.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoDesktop : public platform::Desktop {
public:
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

bool Run(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto end = Clock::now() + limit;
    platform::TTimer poke(20);
    poke.SetEnabled(true);
    platform::Application->WaitUntil([&] { return done() || Clock::now() > end; });
    return done();
}

// The simulator as a child process; its standard input takes the keys.
struct Simulator {
    pid_t pid = -1;
    int keys = -1;
    Simulator(const std::string& exe, const std::string& link, const std::string& script) {
        int p[2];
        if (::pipe(p) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(p[0], STDIN_FILENO);
            ::close(p[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execl(exe.c_str(), exe.c_str(), "--script", script.c_str(), link.c_str(), static_cast<char*>(nullptr));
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

struct Figures {
    double seconds = 0, cpuPercent = 0, p50 = 0, p99 = 0, max = 0;
    std::size_t ticks = 0;
    std::vector<std::string> memo;
};

Figures OneReading(const Simulator& sim) {
    Figures f;
    auto* form = FormMotronic;
    form->show();
    Run(std::chrono::seconds(2), [&] { return !form->TimerStart.Enabled(); });
    std::vector<Clock::time_point> ticks;
    auto original = form->TimerReadMotronic.OnTimer;
    form->TimerReadMotronic.OnTimer = [&](platform::TTimer& t) {
        ticks.push_back(Clock::now());
        original(t);
    };
    // Ignition on when the pop-up asks for the engine start, off again after.
    platform::TTimer watcher(50);
    bool switched = false;
    watcher.OnTimer = [&](platform::TTimer&) {
        if (!switched && FormHint->get_visible() && FormHint->Label1.get_text() == "Motor starten") {
            sim.Key('i');
            switched = true;
        }
    };
    watcher.SetEnabled(true);
    form->BitBtn1Click();
    watcher.SetEnabled(false);
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    Run(std::chrono::seconds(120), [&] { return form->Decoder.Finished(); });
    f.seconds = std::chrono::duration<double>(Clock::now() - wall0).count();
    f.cpuPercent = 100.0 * (CpuSeconds() - cpu0) / f.seconds;
    f.memo = form->Memo1.Lines();
    form->TimerReadMotronic.OnTimer = original;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back(std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    f.ticks = ticks.size();
    if (!gaps.empty()) {
        f.p50 = gaps[gaps.size() / 2];
        f.p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
        f.max = gaps.back();
    }
    form->Close();
    sim.Key('i');  // ignition off for the next reading
    Run(std::chrono::seconds(1), [] { return false; });
    return f;
}

void Print(const char* label, const Figures& f) {
    std::printf(
        "%-22s reading %.1f s, %zu ticks, CPU %.2f %% of a core, tick interval p50 %.1f ms, p99 %.1f ms, "
        "max %.1f ms; memo:",
        label, f.seconds, f.ticks, f.cpuPercent, f.p50, f.p99, f.max);
    for (const auto& l : f.memo) std::printf(" [%s]", l.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_blink_reading PATH/TO/torvan-bikesim\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("torvan-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "app/config");
    fs::create_directories(dir / "dev");
    fs::copy_file(fs::path(TORVAN_DATA) / "config/TORVAN_MODELS.ini", dir / "app/config/TORVAN_MODELS.ini");
    fs::copy_file(fs::path(TORVAN_DATA) / "config/FINAL_DRIVE.ini", dir / "app/config/FINAL_DRIVE.ini");
    std::ofstream(dir / "app/config/TORVAN.ini") << "[COM]\nPORT=ttyUSB0\n";
    std::ofstream(dir / "script") << "0 codes 8787 8788\n";
    const Simulator sim(argv[1], (dir / "dev/ttyUSB0").string(), (dir / "script").string());
    for (int i = 0; i < 50 && !fs::exists(dir / "dev/ttyUSB0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    Gtk::Main kit(argc, argv);
    platform::InstallStyle();
    {
        platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<NoDesktop>());
        shell::CreateForms((dir / "app").string() + "/", (dir / "dev").string() + "/");
        Form1->show();
        if (!Run(std::chrono::seconds(3), [] { return adapter::AdapterKind == 1 && shell::AdapterPort().Active(); })) {
            std::fprintf(stderr, "the simulated smart adapter did not answer\n");
            return 1;
        }
        Print("idle:", OneReading(sim));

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
        Print(label, OneReading(sim));
        for (const pid_t p : spinners) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
        shell::CloseAllForms();
        shell::DestroyForms();
    }
    fs::remove_all(dir);
    return 0;
}
