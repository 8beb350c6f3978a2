// The speed signal: the frequency law, the start/stop decision and the sample law of the fill procedure,
// pulled directly from SignalStreamProc.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "speedometer/SignalStreamProc.h"
#include "speedometer/TripCounter.h"
#include "speedometer/TyreGeometry.h"
#include "tests/speedometer/ToneMeasure.h"

namespace {

using namespace speedometer;

// R for 130/80-17 as stock and 140/80-17 as the new tyre: 0.97560.
const double kLargerNewTyre = ComputeTyre(130, 80, 17).circumference / ComputeTyre(140, 80, 17).circumference;

std::vector<std::int16_t> Tone(double frequency, std::size_t frames) {
    SignalState state;
    StartSignal(state, frequency);
    std::vector<std::int16_t> values(frames * 2);
    SignalStreamProc(state, values);
    return values;
}

TEST(Signal, FrequencyLawAndTheStartStopDecision) {
    struct Case {
        const char* name;
        int speed;
        bool newTyre;
        double ratio;
        bool mph;
        double frequency;
        bool run;
    };
    const Case cases[] = {
        {"25 km/h", 25, false, 1.0, false, 20, true},
        {"100 km/h", 100, false, 1.0, false, 80, true},
        {"240 km/h", 240, false, 1.0, false, 192, true},
        {"100 mph: 80 Hz × 1.60934, no second truncation", 100, false, 1.0, true, 128.7472, true},
        {"new tyre R 0.97560 at 100 km/h", 100, true, kLargerNewTyre, false, 82, true},
        {"new tyre selected with R 1", 100, true, 1.0, false, 80, true},
        {"1 km/h: 0.8 truncates to 0, so the tone stops", 1, false, 1.0, false, 0, false},
        {"2 km/h: 1.6 truncates to 1", 2, false, 1.0, false, 1, true},
        {"0 km/h", 0, false, 1.0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SignalPlan plan = PlanSignal(c.speed, c.newTyre, c.ratio, c.mph);
        EXPECT_DOUBLE_EQ(plan.frequency, c.frequency);
        EXPECT_EQ(plan.run, c.run);
        EXPECT_EQ(plan.tripStep, c.run ? TripStep(c.speed) : 0.0);
    }
}

TEST(Signal, EachChannelCarriesTheFrequencyAtFullScale) {
    struct Case {
        double frequency;
        int peak;  // ±32767 only where a sample lands on the crest; elsewhere truncation leaves 32766
    };
    for (const Case c : {Case{20, 32766}, Case{80, 32766}, Case{128.7472, 32766}, Case{82, 32767}}) {
        const std::vector<std::int16_t> values = Tone(c.frequency, 44100);
        for (int channel : {0, 1}) {
            const tone::Measure m = tone::MeasureChannel(values, channel);
            EXPECT_NEAR(m.frequency, c.frequency, c.frequency * 1e-5) << c.frequency << " Hz, channel " << channel;
        }
        // Truncation toward zero keeps the wave symmetric; rounding down would reach one further below.
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        EXPECT_EQ(*high, c.peak) << c.frequency;
        EXPECT_EQ(*low, -c.peak) << c.frequency;
    }
}

TEST(Signal, PhaseStepsOncePerValueSoTheRightChannelLeads) {
    const std::vector<std::int16_t> v = Tone(80, 4);
    // Left starts at sin(0); right is one value step (π × 80 / 44100) ahead; the next left one more.
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 186);  // 32767 × sin(π × 80 / 44100) = 186.7
    EXPECT_EQ(v[2], 373);  // 32767 × sin(2π × 80 / 44100) = 373.4
    // Across a whole second: the right channel crosses zero one value step (1 / 88200 s) before the left.
    const std::vector<std::int16_t> tone = Tone(80, 44100);
    const tone::Measure left = tone::MeasureChannel(tone, 0), right = tone::MeasureChannel(tone, 1);
    EXPECT_NEAR(left.firstCrossing - right.firstCrossing, 1 / 88200.0, 2e-7);  // ±1 of truncation
}

TEST(Signal, BuffersOfAnySizeContinueTheSameWaveAndThePhaseIsNeverWrapped) {
    const std::vector<std::int16_t> whole = Tone(192, 20000);
    SignalState state;
    StartSignal(state, 192);
    std::vector<std::int16_t> pieces(whole.size());
    std::size_t at = 0;
    for (std::size_t size : {1, 3, 7, 1024, 4095}) {
        for (int i = 0; i < 3 && at + size <= pieces.size(); ++i, at += size)
            SignalStreamProc(state, std::span(pieces).subspan(at, size));
    }
    SignalStreamProc(state, std::span(pieces).subspan(at));
    EXPECT_EQ(pieces, whole);
    // 40000 values at 192 Hz: φ = 40000 × 192 / 44100, far beyond one turn (2).
    EXPECT_NEAR(state.phase.load(), 40000 * 192.0 / 44100, 1e-9);
}

}  // namespace
