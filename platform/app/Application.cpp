/*
 * Waits are built here from the event loop plus one timer that WaitTill shares between calls.
 * Arming it for the time left lets a blocking HandleMessage wake at the deadline even when nothing
 * else happens. The constructor publishes the object in the global pointer that ShowFault checks.
 */
#include "platform/app/Application.h"

#include <cstdio>
#include <stdexcept>

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<EventLoop> loop, std::unique_ptr<Desktop> desktop)
    : loop_(std::move(loop)), desktop_(std::move(desktop)) {
    if (Application) throw std::logic_error("only one application object may exist");
    Application = this;
}

TApplication::~TApplication() {
    // Must come before the pointer is cleared: after that the timer can no longer reach the loop
    // to disarm itself.
    if (wake_) wake_->SetEnabled(false);
    Application = nullptr;
}

bool TApplication::WaitTill(Millis at, const Cancellation* cancel) {
    if (!wake_) {
        wake_ = std::make_unique<TTimer>();
        wake_->OnTimer = [](TTimer& t) { t.SetEnabled(false); };
    }
    for (;;) {
        if (Stopping(cancel)) break;
        // With `at` 5000 and the clock at 4200 this arms 800 ms; another event at 4500 leads to a
        // pass that arms 500.
        const Millis left = at - NowMs();
        if (left <= 0) {
            wake_->SetEnabled(false);
            return true;
        }
        // Armed again on every pass: a nested wait may have taken the timer.
        wake_->SetInterval(left);
        wake_->SetEnabled(true);
        HandleMessage();
    }
    wake_->SetEnabled(false);
    return false;
}

void TApplication::ShowFault(const std::string& what) { MessageBox("Unexpected error:\n" + what); }

void ShowFault(const std::string& what) {
    if (Application)
        Application->ShowFault(what);
    else
        std::fprintf(stderr, "TORVAN: unexpected error: %s\n", what.c_str());
}

std::array<int, 4> FileVersion() {
    return {TORVAN_VERSION_MAJOR, TORVAN_VERSION_MINOR, TORVAN_VERSION_PATCH, TORVAN_VERSION_TWEAK};
}

}  // namespace platform
