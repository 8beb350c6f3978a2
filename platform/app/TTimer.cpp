/*
 * Holds a timer's settings and passes each change to the application's loop as a disarm, followed
 * by a fresh arm if it should still tick.
 */
#include "platform/app/TTimer.h"

#include "platform/app/Application.h"

namespace platform {

TTimer::TTimer(Millis interval) : interval_(interval) {}

TTimer::~TTimer() {
    if (enabled_ && Application) Application->Loop().Disarm(*this);
}

void TTimer::SetInterval(Millis ms) {
    interval_ = ms;
    if (enabled_) Rearm();
}

void TTimer::SetEnabled(bool on) {
    enabled_ = on;
    Rearm();
}

void TTimer::Rearm() {
    // Without an application object the settings are stored but nothing is armed.
    if (!Application) return;
    auto& loop = Application->Loop();
    loop.Disarm(*this);
    if (enabled_ && interval_ > 0) loop.Arm(*this, interval_);
}

void TTimer::Fire() {
    if (enabled_ && OnTimer) OnTimer(*this);
}

}  // namespace platform
