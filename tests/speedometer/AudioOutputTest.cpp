// The sound output: the fake the window tests drive, and the speed signal end to end through SDL2's disk
// audio driver, which writes what the device would play into a file and needs no sound card.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "speedometer/SignalStreamProc.h"
#include "speedometer/TyreGeometry.h"
#include "tests/speedometer/ToneMeasure.h"

namespace {

using namespace speedometer;
using platform::FakeAudioOutput;
using platform::SdlAudioOutput;
using platform::StreamHandle;

std::vector<std::int16_t> Law(double frequency, std::size_t values) {
    SignalState state;
    StartSignal(state, frequency);
    std::vector<std::int16_t> out(values);
    SignalStreamProc(state, out);
    return out;
}

TEST(FakeAudioOutput, RecordsCallsPlaysOnlyWhenStartedAndAppliesTheVolume) {
    FakeAudioOutput out;
    SignalState state;
    ASSERT_TRUE(out.Init());
    out.SetVolume(0.37f);
    StartSignal(state, 80);
    const StreamHandle h = out.CreateStream([&](std::span<std::int16_t> v) { SignalStreamProc(state, v); });
    EXPECT_EQ(out.Pull(4), std::vector<std::int16_t>(8, 0));  // created, not yet playing
    ASSERT_TRUE(out.Play(h));
    const std::vector<std::int16_t> played = out.Pull(3000, 512);
    std::vector<std::int16_t> expected = Law(80, 6000);
    platform::ApplyVolume(expected, 0.37f);
    EXPECT_EQ(played, expected);
    EXPECT_EQ(*std::max_element(played.begin(), played.end()), 12123);  // 32766 × 0.37, truncated
    out.Stop(h);
    EXPECT_EQ(out.Pull(4), std::vector<std::int16_t>(8, 0));
    out.FreeStream(h);
    out.Free();
    EXPECT_EQ(out.Calls(), (std::vector<std::string>{"Init", "SetVolume 0.37", "CreateStream 1", "Play 1", "Stop 1",
                                                     "FreeStream 1", "Free"}));
}

TEST(FakeAudioOutput, CanBeToldToFail) {
    FakeAudioOutput out;
    out.failInit = "no sound card";
    EXPECT_FALSE(out.Init());
    EXPECT_EQ(out.LastError(), "no sound card");
    EXPECT_EQ(out.CreateStream([](std::span<std::int16_t>) {}), 0u);  // no device

    out.failInit.clear();
    out.failCreateStream = "out of streams";
    ASSERT_TRUE(out.Init());
    EXPECT_EQ(out.CreateStream([](std::span<std::int16_t>) {}), 0u);
    EXPECT_EQ(out.LastError(), "out of streams");
    EXPECT_FALSE(out.Play(0));
}

TEST(ApplyVolume, FullVolumeLeavesTheSamplesExactlyAndLowerOnesTruncate) {
    std::vector<std::int16_t> v = {32767, -32767, 1000, -1000, 1};
    platform::ApplyVolume(v, 1.0f);
    EXPECT_EQ(v, (std::vector<std::int16_t>{32767, -32767, 1000, -1000, 1}));
    platform::ApplyVolume(v, 0.5f);
    EXPECT_EQ(v, (std::vector<std::int16_t>{16383, -16383, 500, -500, 0}));
    platform::ApplyVolume(v, 0.0f);
    EXPECT_EQ(v, std::vector<std::int16_t>(5, 0));
}

// SDL's disk driver, writing to a file of our own; it plays in real time by default, the delay per buffer
// makes it a few times faster.
class SdlDiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() / ("torvan-audio-" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "5", 1);
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::uintmax_t Written() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file_, ec);
        return ec ? 0 : size;
    }
    // Waits until the driver has written `frames` more stereo frames (plus what its file buffer holds back).
    void WaitFrames(std::size_t frames) const {
        const std::uintmax_t target = Written() + frames * 4 + 16384;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Written() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GE(Written(), target) << "the disk driver stopped writing";
    }
    std::vector<std::int16_t> Captured() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        return values;
    }

    std::filesystem::path file_;
};

// The stretches of sound between runs of silence (the stopped device writes zeros).
std::vector<std::vector<std::int16_t>> Tones(const std::vector<std::int16_t>& values) {
    constexpr std::size_t kSilence = 256;  // values; a tone touches 0 only for a value or two at its crossings
    std::vector<std::vector<std::int16_t>> tones;
    std::size_t i = 0;
    while (i < values.size()) {
        while (i < values.size() && values[i] == 0) ++i;
        if (i == values.size()) break;
        // A stream starts at sin(0) = 0 on the left: the tone begins one value before the first sound.
        const std::size_t start = i > 0 ? i - 1 : 0;
        std::size_t zeros = 0, end = i;
        for (; i < values.size() && zeros < kSilence; ++i) {
            zeros = values[i] == 0 ? zeros + 1 : 0;
            if (values[i] != 0) end = i + 1;
        }
        tones.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(start),
                           values.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return tones;
}

TEST_F(SdlDiskAudio, SpeedSignalsPlayExactlyAsTheLawThenFallSilent) {
    struct Case {
        const char* name;
        int speed;
        bool newTyre;
        double ratio;
        bool mph;
        float volume;
        double frequency;
        int peak;
    };
    const double larger = ComputeTyre(130, 80, 17).circumference / ComputeTyre(140, 80, 17).circumference;
    const Case cases[] = {
        {"25 km/h", 25, false, 1.0, false, 1.0f, 20, 32766},
        {"100 km/h", 100, false, 1.0, false, 1.0f, 80, 32766},
        {"100 mph", 100, false, 1.0, true, 1.0f, 128.7472, 32766},
        {"new tyre R 0.97560 at 100 km/h", 100, true, larger, false, 1.0f, 82, 32767},
        {"100 km/h at volume 3.7", 100, false, 1.0, false, 0.37f, 80, 12123},
    };
    constexpr std::size_t kFrames = 22050;  // half a second of each tone: 82 Hz reaches -32767 at 0.375 s

    SignalState state;
    SdlAudioOutput out;
    ASSERT_TRUE(out.Init()) << out.LastError();
    StreamHandle stream = 0;
    for (const Case& c : cases) {
        const SignalPlan plan = PlanSignal(c.speed, c.newTyre, c.ratio, c.mph);
        ASSERT_TRUE(plan.run) << c.name;
        out.SetVolume(c.volume);
        out.FreeStream(stream);
        StartSignal(state, plan.frequency);
        stream = out.CreateStream([&state](std::span<std::int16_t> v) { SignalStreamProc(state, v); });
        ASSERT_NE(stream, 0u) << out.LastError();
        ASSERT_TRUE(out.Play(stream));
        WaitFrames(kFrames);
        // 1 km/h: the frequency truncates to 0, so the window stops the stream and puts the lamp out.
        const SignalPlan slow = PlanSignal(1, c.newTyre, c.ratio, c.mph);
        ASSERT_FALSE(slow.run);
        out.Stop(stream);
        WaitFrames(2 * SdlAudioOutput::kBufferFrames);
    }
    out.Free();

    const std::vector<std::int16_t> captured = Captured();
    const auto tones = Tones(captured);
    ASSERT_EQ(tones.size(), std::size(cases));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t>& t = tones[i];
        ASSERT_GE(t.size(), kFrames * 2);
        // Sample for sample what the fill procedure makes, so no conversion happened on the way.
        std::vector<std::int16_t> law = Law(PlanSignal(c.speed, c.newTyre, c.ratio, c.mph).frequency, t.size());
        platform::ApplyVolume(law, c.volume);
        EXPECT_EQ(t, law);
        for (int channel : {0, 1}) {
            const tone::Measure m = tone::MeasureChannel(t, channel);
            EXPECT_NEAR(m.frequency, c.frequency, c.frequency * 1e-5) << "channel " << channel;
        }
        const auto [low, high] = std::minmax_element(t.begin(), t.end());
        EXPECT_EQ(*high, c.peak);
        EXPECT_EQ(*low, -c.peak);
        const tone::Measure left = tone::MeasureChannel(t, 0), right = tone::MeasureChannel(t, 1);
        EXPECT_NEAR(left.firstCrossing - right.firstCrossing, 1 / 88200.0, 2e-7);  // ±1 of truncation
    }
    // The file ends in silence: the last tone stopped.
    ASSERT_GT(captured.size(), 4u * SdlAudioOutput::kBufferFrames);
    EXPECT_TRUE(std::all_of(captured.end() - 2 * SdlAudioOutput::kBufferFrames, captured.end(),
                            [](std::int16_t v) { return v == 0; }));
}

TEST_F(SdlDiskAudio, FailuresCarrySdlsReason) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioOutput out;
    EXPECT_FALSE(out.Init());
    EXPECT_NE(out.LastError(), "");
    EXPECT_EQ(out.CreateStream([](std::span<std::int16_t>) {}), 0u);
    EXPECT_FALSE(out.Play(1));
    out.Stop(1);  // ignored without a device
    out.FreeStream(1);
    out.Free();
}

}  // namespace

// SDL is loaded when a device is first opened: without it the output fails
// with the loader's reason (the window shows it under its own message), and
// it stays usable, as every failure leaves it.
TEST(SdlLoading, AMissingLibraryIsAFailureWithTheLoadersReason) {
    SdlAudioOutput out("libSDL-not-installed-2.0.so.0");
    EXPECT_FALSE(out.Init());
    EXPECT_NE(out.LastError().find("libSDL-not-installed-2.0.so.0"), std::string::npos) << out.LastError();
    EXPECT_EQ(out.CreateStream([](std::span<std::int16_t>) {}), 0u);
    out.Free();
    EXPECT_FALSE(out.Init()) << "the second try says the same";
}
