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

TApplication::~TApplication() { Application = nullptr; }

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
