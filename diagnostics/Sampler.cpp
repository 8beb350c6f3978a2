/*
 * Drives a tick on fixed deadlines: Start sets the zero point, ArmNext times the next whole
 * period, and OnTimer reports the periods passed and arms again.
 */
#include "diagnostics/Sampler.h"

#include <algorithm>

#include "platform/app/Application.h"

namespace diagnostics {

Sampler::Sampler(Tick tick, platform::Millis period) : tick_(std::move(tick)), period_(period), timer_(period) {
    timer_.OnTimer = [this](platform::TTimer&) { OnTimer(); };
}

void Sampler::Start() {
    start_ = platform::Application->NowMs();
    done_ = 0;
    running_ = true;
    ArmNext();
}

void Sampler::Stop() {
    running_ = false;
    timer_.SetEnabled(false);
}

void Sampler::ArmNext() {
    const platform::Millis next = start_ + (done_ + 1) * period_;
    timer_.SetInterval(std::max<platform::Millis>(1, next - platform::Application->NowMs()));
    timer_.SetEnabled(true);
}

void Sampler::OnTimer() {
    timer_.SetEnabled(false);
    if (!running_) return;
    // With a 50 ms period and one period done, a call at 170 ms gives 170 / 50 - 1 = 2.
    const long long passed = (platform::Application->NowMs() - start_) / period_ - done_;
    if (passed > 0) {
        done_ += passed;
        tick_(static_cast<int>(std::min<long long>(passed, 1'000'000)));
    }
    // The tick may have called Stop.
    if (running_) ArmNext();
}

}  // namespace diagnostics
