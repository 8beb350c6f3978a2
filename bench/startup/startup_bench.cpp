// Start-up of the program beside a bare gtkmm window, timed the same way for
// both: from exec to the first window of the process being mapped, seen as
// the X server's MapNotify (no polling, so the measuring costs the measured
// nothing). Each process is killed the moment its window maps and its own
// accounting gives the CPU it used to get there and its peak memory. The two
// programs run in turn, A B A B ..., and each figure's ratio is taken pair by
// pair; the medians are printed. The program's title, set by its start-up
// step 100 ms after the window shows, is timed on its own.
//
// usage: bench_startup PROGRAM BARE_WINDOW [RUNS]   (under a display, e.g. xvfb-run)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double mappedMs = 0, cpuMs = 0, peakMiB = 0;
    bool ok = false;
};

// The title of `w`, "" when it has none yet.
std::string Title(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string t = name;
        XFree(name);
        return t;
    }
    return "";
}

// Runs `program` once; when `titlePrefix` is given, waits for a mapped
// window's title to start with it instead of for the first map.
Run Once(Display* d, const std::string& program, const std::string& titlePrefix = "") {
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);  // nothing from earlier runs
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run r;
    const auto deadline = start + std::chrono::seconds(20);
    std::vector<Window> mapped;
    while (Clock::now() < deadline) {
        if (XPending(d) == 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return r;  // ended before its window showed
            usleep(200);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            if (titlePrefix.empty()) {
                r.ok = true;
                break;
            }
            mapped.push_back(e.xmap.window);
            XSelectInput(d, e.xmap.window, PropertyChangeMask);
        }
        if (!titlePrefix.empty() && (e.type == MapNotify || e.type == PropertyNotify)) {
            const Window w = e.type == MapNotify ? e.xmap.window : e.xproperty.window;
            if (Title(d, w).rfind(titlePrefix, 0) == 0) {
                r.ok = true;
                break;
            }
        }
    }
    r.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.cpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    r.peakMiB = u.ru_maxrss / 1024.0;
    // The X server tidies up after a client it lost: the next start must not pay for that.
    XSync(d, True);
    usleep(200000);
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup PROGRAM BARE_WINDOW [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1], bare = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_startup: no display (run it under xvfb-run)\n");
        return 1;
    }
    Once(d, program);  // warm the caches for both
    Once(d, bare);
    std::vector<double> mapped[2], cpu[2], peak[2], rMapped, rCpu, rPeak, ready;
    for (int i = 0; i < runs; ++i) {
        const Run a = Once(d, program), b = Once(d, bare);
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "bench_startup: a window did not map\n");
            return 1;
        }
        mapped[0].push_back(a.mappedMs), mapped[1].push_back(b.mappedMs);
        cpu[0].push_back(a.cpuMs), cpu[1].push_back(b.cpuMs);
        peak[0].push_back(a.peakMiB), peak[1].push_back(b.peakMiB);
        rMapped.push_back(a.mappedMs / b.mappedMs);
        rCpu.push_back(a.cpuMs / std::max(b.cpuMs, 0.001));
        rPeak.push_back(a.peakMiB / b.peakMiB);
    }
    for (int i = 0; i < runs; ++i) {
        const Run t = Once(d, program, "TORVAN V");
        if (t.ok) ready.push_back(t.mappedMs);
    }
    std::printf("start-up, median of %d pairs (program / bare gtkmm window):\n", runs);
    std::printf("  exec -> window mapped  %7.1f ms / %7.1f ms   ratio %.2f\n", Median(mapped[0]), Median(mapped[1]),
                Median(rMapped));
    std::printf("  CPU until mapped       %7.1f ms / %7.1f ms   ratio %.2f\n", Median(cpu[0]), Median(cpu[1]),
                Median(rCpu));
    std::printf("  peak memory            %7.1f MiB / %6.1f MiB  ratio %.2f\n", Median(peak[0]), Median(peak[1]),
                Median(rPeak));
    std::printf("  program's title set by its start-up step: %.1f ms after exec\n", Median(ready));
    XCloseDisplay(d);
    return 0;
}
