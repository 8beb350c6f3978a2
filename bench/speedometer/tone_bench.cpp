// bench_tone: what one 16-bit value of the speed signal costs on the playback thread (goal: 20 ns or less;
// the device asks for 88200 a second), and how closely 10 s of tone captured from the real output path
// (SDL's disk driver, no sound card needed) follows the frequency law (goal: error below 0.01 %) at full
// scale.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/audio/SdlAudioOutput.h"
#include "speedometer/SignalStreamProc.h"
#include "speedometer/TyreGeometry.h"
#include "tests/speedometer/ToneMeasure.h"

namespace {

using namespace speedometer;
using Steady = std::chrono::steady_clock;

// Nanoseconds per value for buffers of SDL's size, over 10 s worth of tone (so the phase grows as it does
// on the device), best of five runs.
double FillCost(double frequency) {
    std::vector<std::int16_t> buffer(2 * platform::SdlAudioOutput::kBufferFrames);
    const std::size_t buffers = 10 * 88200 / buffer.size();
    double best = 1e9;
    long checksum = 0;
    for (int run = 0; run < 5; ++run) {
        SignalState state;
        StartSignal(state, frequency);
        const auto start = Steady::now();
        for (std::size_t i = 0; i < buffers; ++i) {
            SignalStreamProc(state, buffer);
            checksum += buffer[i % buffer.size()];
        }
        const double ns = std::chrono::duration<double, std::nano>(Steady::now() - start).count();
        best = std::min(best, ns / static_cast<double>(buffers * buffer.size()));
    }
    if (checksum == 42) std::puts("");  // keeps the work observable
    return best;
}

struct Case {
    const char* name;
    int speed;
    bool newTyre;
    bool mph;
};

}  // namespace

int main() {
    const double larger = ComputeTyre(130, 80, 17).circumference / ComputeTyre(140, 80, 17).circumference;
    const Case cases[] = {
        {"25 km/h", 25, false, false},
        {"100 km/h", 100, false, false},
        {"240 km/h", 240, false, false},
        {"100 mph", 100, false, true},
        {"100 km/h, new tyre R 0.97560", 100, true, false},
    };

    std::printf("fill procedure, buffers of %d frames, 10 s of tone, best of 5:\n",
                platform::SdlAudioOutput::kBufferFrames);
    for (double f : {20.0, 80.0, 192.0})
        std::printf("  %6.1f Hz  %6.2f ns per 16-bit value (goal <= 20 ns)\n", f, FillCost(f));

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("torvan-bench-tone-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::printf("10 s of tone through SDL's disk driver, measured from the rising zero crossings:\n");
    for (const Case& c : cases) {
        const SignalPlan plan = PlanSignal(c.speed, c.newTyre, c.newTyre ? larger : 1.0, c.mph);
        SignalState state;
        platform::SdlAudioOutput out;
        if (!out.Init()) {
            std::printf("  audio output: %s\n", out.LastError().c_str());
            return 0;
        }
        StartSignal(state, plan.frequency);
        const auto stream = out.CreateStream([&state](std::span<std::int16_t> v) { SignalStreamProc(state, v); });
        out.Play(stream);
        // The stream is running once the phase moves; from then on wait for 10 s of it.
        while (state.phase.load() < 10 * 2 * plan.frequency + 2 * plan.frequency * 0.05)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        out.Stop(stream);
        out.Free();

        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        // The tone is the stretch after the silence the opened device wrote before Play.
        const auto first = std::find_if(values.begin(), values.end(), [](std::int16_t v) { return v != 0; });
        const std::size_t start = static_cast<std::size_t>(first - values.begin()) & ~std::size_t{1};
        const std::size_t length = std::min<std::size_t>(10 * 88200, values.size() - start);
        const std::span<const std::int16_t> tone(values.data() + start, length);

        const tone::Measure left = tone::MeasureChannel(tone, 0), right = tone::MeasureChannel(tone, 1);
        const auto [low, high] = std::minmax_element(tone.begin(), tone.end());
        // The same number of values straight from the fill procedure: the law itself.
        SignalState lawState;
        StartSignal(lawState, plan.frequency);
        std::vector<std::int16_t> law(length);
        SignalStreamProc(lawState, law);
        const auto differing = std::inner_product(tone.begin(), tone.end(), law.begin(), std::size_t{0}, std::plus<>(),
                                                  std::not_equal_to<>());
        const double error =
            std::max(std::abs(left.frequency - plan.frequency), std::abs(right.frequency - plan.frequency)) /
            plan.frequency;
        std::printf(
            "  %-30s law %9.4f Hz  measured %11.6f / %11.6f Hz  error %.1e %%  peak %+d/%+d  "
            "values unlike the law %zu of %zu\n",
            c.name, plan.frequency, left.frequency, right.frequency, 100 * error, *high, *low, differing, length);
    }
    std::filesystem::remove(file);
    return 0;
}
