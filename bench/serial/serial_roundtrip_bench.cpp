// bench_serial: how long a smart-adapter pin read takes over a real tty
// (a pseudo-terminal with the simulator behind it), next to what the bytes
// alone cost on a 57600 baud wire; and how much CPU a 5 s wait on the event
// loop burns when it waits the program's way (HandleMessage on a 100 ms timer).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "adapter/AdapterPort.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/app/TTimer.h"
#include "platform/serial/PosixSerialPort.h"
#include "simulator/PtySimulator.h"

namespace {

using Steady = std::chrono::steady_clock;


double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void Report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("%-44s n=%zu  median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, samples.size(), at(0.5), at(0.99),
                samples.back());
}

std::vector<double> Time(int n, const std::function<void()>& once) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto start = Steady::now();
        once();
        out.push_back(Ms(Steady::now() - start));
    }
    return out;
}

}  // namespace

int main() {
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<platform::NoDesktop>());
    constexpr int kReads = 500;

    // Wire time: "=5" CR out, "=5101" CR LF back, 10 bits a byte at 57600 baud.
    constexpr int kBytes = 3 + 7;
    const double wireMs = kBytes * 10 * 1000.0 / 57600.0;
    std::printf("wire time of %d bytes at 57600 baud (10 bits each): %.3f ms\n", kBytes, wireMs);

    {
        simulator::PtySimulator sim;
        sim.SetReplyDelay(0);
        adapter::AdapterPort port(std::make_unique<platform::PosixSerialPort>());
        port.Device = sim.SlavePath();
        const std::string name = adapter::DetectAdapter(port, app);
        if (!port.Kind().AnswersCommands()) {
            std::fprintf(stderr, "the simulator was not detected (got \"%s\")\n", name.c_str());
            return 1;
        }
        auto& line = port.Line();

        // The exchange itself: send, then poll the port without sleeping
        // until the reply line is in.
        Report("raw exchange (write, poll until the line)", Time(kReads, [&] {
                   line.Write(adapter::kCmdReadInputs);
                   while (line.ReadLine().empty()) {}
               }));

        // One look at the inputs as the program takes it: what waits is
        // dropped, "=5" goes out, the reply is taken the moment it is whole.
        int unanswered = 0, behind = 0;
        Report("ReadInputs (one \"=5\" exchange)", Time(kReads, [&] {
                   if (line.DataWaiting()) ++behind;
                   if (adapter::ReadInputs(port).status != adapter::ReadStatus::Reading) ++unanswered;
               }));
        std::printf("  no reading %d, exchanges that found bytes waiting before them %d\n", unanswered, behind);
        adapter::SetPortActive(port, false);
    }

    {
        // The engine-state watch's sleep: 50 looks 100 ms apart, each a wait
        // on the clock that dispatches events until its time.
        const double cpu0 = CpuMs();
        const auto wall0 = Steady::now();
        long loops = 0;
        for (platform::Millis at = app.NowMs() + 100; loops < 50; at += 100, ++loops) app.WaitTill(at);
        const double wall = Ms(Steady::now() - wall0);
        const double cpu = CpuMs() - cpu0;
        std::printf("5 s wait in 100 ms looks on the clock: wall %.1f ms, CPU %.2f ms (%.3f %%), %ld looks\n",
                    wall, cpu, 100.0 * cpu / wall, loops);
    }
    return 0;
}
