// The program side of the crash and exit release tests, as a process of its
// own: connects to the smart adapter at DEVICE, then ends the way MODE says.
//   crash_release_child DEVICE SIGNAL|exit [close]
// With "close" the port is closed the orderly way first.
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "adapter/AdapterPort.h"
#include "adapter/CrashRelease.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/serial/PosixSerialPort.h"

namespace {
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    platform::TApplication app{std::make_unique<platform::GLibLoop>(), std::make_unique<platform::NoDesktop>()};
    adapter::AdapterPort port{std::make_unique<platform::PosixSerialPort>()};
    port.Device = argv[1];
    adapter::InstallCrashRelease();
    adapter::InstallExitRelease();
    try {
        if (adapter::DetectAdapter(port, app) != "TORVAN Smart") return 10;
    } catch (const platform::SerialError&) {
        return 11;
    }
    const std::string mode = argv[2];
    if (argc > 3 && std::string(argv[3]) == "close") port.SetActive(false);
    if (mode == "twice") {
        // However many endings run into it, the release is written once.
        adapter::ReleaseTargetOnce();
        adapter::ReleaseTargetOnce();
        std::raise(SIGABRT);
    }
    if (mode == "exit") std::exit(3);
    std::raise(std::atoi(mode.c_str()));
    return 12;
}
