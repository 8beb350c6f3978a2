#include "platform/app/Application.h"

#include <stdexcept>

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<EventLoop> loop, std::unique_ptr<Desktop> desktop)
    : loop_(std::move(loop)), desktop_(std::move(desktop)) {
    if (Application) throw std::logic_error("only one application object may exist");
    Application = this;
}

TApplication::~TApplication() { Application = nullptr; }

std::array<int, 4> FileVersion() {
    return {TORVAN_VERSION_MAJOR, TORVAN_VERSION_MINOR, TORVAN_VERSION_PATCH, TORVAN_VERSION_TWEAK};
}

}  // namespace platform
