#pragma once
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/VirtualLoop.h"
#include "tests/support/RecordingDesktop.h"

// The application object on virtual time, with a desktop that records instead
// of showing dialogs or starting programs.
struct VirtualApp {
    VirtualApp() {
        auto vl = std::make_unique<platform::VirtualLoop>();
        auto rd = std::make_unique<RecordingDesktop>();
        loop = vl.get();
        desktop = rd.get();
        app = std::make_unique<platform::TApplication>(std::move(vl), std::move(rd));
    }
    platform::VirtualLoop* loop = nullptr;
    RecordingDesktop* desktop = nullptr;
    std::unique_ptr<platform::TApplication> app;
};
