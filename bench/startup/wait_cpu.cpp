// CPU time of a 5 s wait on a 100 ms timer tag in real time, the way the
// program waits: HandleMessage sleeps until the next event.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/app/TTimer.h"

namespace {
using platform::NoDesktop;
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main() {
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<NoDesktop>());
    platform::TTimer timer(100);
    timer.OnTimer = [](platform::TTimer& t) { t.Tag += 100; };
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    timer.SetEnabled(true);
    while (timer.Tag < 5000) app.HandleMessage();
    timer.SetEnabled(false);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::printf("5 s HandleMessage wait: wall %.3f s, CPU %.4f s = %.3f %% of a core\n", wall, cpu, 100.0 * cpu / wall);
    return 0;
}
