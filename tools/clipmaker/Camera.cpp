#include "tools/clipmaker/Camera.h"

#include <cmath>
#include <numbers>

#include "tools/clipmaker/Random.h"
#include "tools/clipmaker/Schedule.h"

namespace clipmaker::detail {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The hand: three slow sways adding up to at most 2 x 2 % of the picture
// (a sine less its start moves by up to twice its amplitude), and a faint
// tremor of a few hertz.
constexpr double kSwayShare = 0.02;
constexpr double kTremorShare = 0.002;
constexpr double kMaxTurn = 1.0 * std::numbers::pi / 180.0;  // twice this at most: 2 degrees

// Auto-exposure: a slow drift of up to +-20 % and, while the lamp is lit, a
// gain turned down by up to 30 %, taking effect between 0.15 and 0.45 s after
// the lamp changes.
constexpr double kGainDrift = 0.2;
constexpr double kLitDarkening = 0.3;
constexpr double kReactFrom = 0.15, kReactTo = 0.45;

}  // namespace

double Camera::Wave::At(double time) const {
    double sum = 0;
    for (std::size_t k = 0; k < amplitude.size(); ++k) {
        sum += amplitude[k] * (std::sin(kTwoPi * hertz[k] * time + phase[k]) - std::sin(phase[k]));
    }
    return sum;
}

Camera::Camera(const ClipSpec& spec) : spec_(spec) {
    Random drift(spec.seed, Stream::Drift);
    const auto sway = [&drift](Wave& wave, double total) {
        // Three slow components sharing `total`, then the tremor.
        double weights[3];
        double sum = 0;
        for (double& w : weights) sum += (w = drift.Uniform(0.5, 1.5));
        for (std::size_t k = 0; k < 3; ++k) {
            wave.amplitude[k] = total * weights[k] / sum;
            wave.hertz[k] = drift.Uniform(0.07, 0.4);
            wave.phase[k] = drift.Uniform(0, kTwoPi);
        }
        wave.amplitude[3] = total * kTremorShare / kSwayShare;
        wave.hertz[3] = drift.Uniform(1.5, 3.5);
        wave.phase[3] = drift.Uniform(0, kTwoPi);
    };
    sway(x_, kSwayShare * spec.width);
    sway(y_, kSwayShare * spec.height);
    sway(turn_, kMaxTurn);

    Random gain(spec.seed, Stream::Gain);
    for (std::size_t k = 0; k < gain_.amplitude.size(); ++k) {
        gain_.amplitude[k] = kGainDrift / 8.0;  // four sines less their start: +-8 amplitudes at most
        gain_.hertz[k] = gain.Uniform(0.04, 0.25);
        gain_.phase[k] = gain.Uniform(0, kTwoPi);
    }
}

Pose Camera::PoseAt(double time) const {
    if (!spec_.conditions.handHeld) return {};
    return {x_.At(time), y_.At(time), turn_.At(time)};
}

double Camera::GainAt(double time) const {
    if (!spec_.conditions.exposurePumping) return 1.0;
    const double reaction = LitOver(spec_.lit, time - kReactTo, time - kReactFrom);
    return (1.0 + gain_.At(time)) * (1.0 - kLitDarkening * reaction);
}

Point Camera::Place(Point scene, double time) const {
    const Pose pose = PoseAt(time);
    const double cx = spec_.width / 2.0, cy = spec_.height / 2.0;
    const double c = std::cos(pose.angle), s = std::sin(pose.angle);
    const double x = scene.x - cx, y = scene.y - cy;
    return {cx + c * x - s * y + pose.dx, cy + s * x + c * y + pose.dy};
}

}  // namespace clipmaker::detail

namespace clipmaker {

Point LampAt(const ClipSpec& spec, double time) {
    detail::CheckSpec(spec);
    return detail::Camera(spec).Place({spec.lampX * spec.width, spec.lampY * spec.height}, time);
}

}  // namespace clipmaker
