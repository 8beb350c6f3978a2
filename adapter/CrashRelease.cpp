#include "adapter/CrashRelease.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "adapter/Detection.h"

namespace adapter {

namespace {
// What the handlers may touch: plain values, published before they are used.
constexpr int kReleaseSmart = 1;
constexpr int kReleaseBasic = 2;
std::atomic<int> targetFd{-1};
std::atomic<int> targetKinds{0};
std::atomic<dev_t> targetDevice{0};
std::atomic<ino_t> targetInode{0};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void OnCrash(int sig) {
    ReleaseTargetOnce();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnExit() { ReleaseTargetOnce(); }
}  // namespace

void ReleaseTargetOnce() {
    const int fd = targetFd.exchange(-1);
    if (fd < 0) return;
    struct stat now {};
    // The descriptor must still be the adapter's: a port closed behind our
    // back (an unplug) may have left the number to another file.
    if (::fstat(fd, &now) != 0 || now.st_rdev != targetDevice.load() || now.st_ino != targetInode.load()) return;
    const int kinds = targetKinds.load();
    if (kinds & kReleaseSmart) {
        [[maybe_unused]] const auto n = ::write(fd, kCmdAllOff.data(), kCmdAllOff.size());
    }
    if (kinds & kReleaseBasic) {
        ::ioctl(fd, TIOCCBRK);
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(fd, TIOCMBIC, &lines);
    }
}

void InstallCrashRelease() {
    for (const int sig : kCrashSignals) {
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(sig, &action, nullptr);
    }
}

void InstallExitRelease() { std::atexit(OnExit); }

void ClearCrashRelease() { targetFd = -1; }

void UpdateCrashRelease(const AdapterPort& port) {
    const int fd = port.Active() ? port.NativeHandle() : -1;
    struct stat info {};
    targetFd = -1;  // never a half-updated target
    if (fd < 0 || ::fstat(fd, &info) != 0) return;
    ReleaseSteps steps = port.Kind().Release();
    if (DetectionUnderWay()) {  // not known yet: either adapter's steps
        steps.allOffCommand = true;
        steps.dropLines = true;
    }
    targetKinds = (steps.allOffCommand ? kReleaseSmart : 0) | (steps.dropLines ? kReleaseBasic : 0);
    targetDevice = info.st_rdev;
    targetInode = info.st_ino;
    targetFd = fd;
}

}  // namespace adapter
