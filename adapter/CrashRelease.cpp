#include "adapter/CrashRelease.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "adapter/Detection.h"

namespace adapter {

namespace {
// What the handler may touch: plain values, published before they are used.
std::atomic<int> targetFd{-1};
std::atomic<dev_t> targetDevice{0};
std::atomic<ino_t> targetInode{0};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void OnCrash(int sig) {
    const int fd = targetFd.load();
    struct stat now {};
    // The descriptor must still be the adapter's: a port closed behind our
    // back (an unplug) may have left the number to another file.
    if (fd >= 0 && ::fstat(fd, &now) == 0 && now.st_rdev == targetDevice.load() && now.st_ino == targetInode.load()) {
        [[maybe_unused]] const auto n = ::write(fd, kCmdAllOff.data(), kCmdAllOff.size());
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
}  // namespace

void InstallCrashRelease() {
    for (const int sig : kCrashSignals) {
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &action, nullptr);
    }
}

void ClearCrashRelease() { targetFd = -1; }

void UpdateCrashRelease(const TLazSerial& port) {
    const int fd = port.Active() && (AdapterKind == 1 || DetectionUnderWay()) ? port.NativeHandle() : -1;
    struct stat info {};
    targetFd = -1;  // never a half-updated target
    if (fd < 0 || ::fstat(fd, &info) != 0) return;
    targetDevice = info.st_rdev;
    targetInode = info.st_ino;
    targetFd = fd;
}

}  // namespace adapter
