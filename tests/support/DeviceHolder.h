#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// Another program that has a device open (without locking it), under a name
// of our choosing, as /proc shows it, until this object goes.
class DeviceHolder {
public:
    DeviceHolder(const std::string& device, const char* name) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::prctl(PR_SET_NAME, name);
            const int fd = ::open(device.c_str(), O_RDONLY);
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(fd >= 0 ? 0 : 1);
        }
        char byte = 0;
        const bool opened = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
        if (!opened) throw std::runtime_error("the holder did not start");
    }
    ~DeviceHolder() { Release(); }
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;

    // The holder ends and its descriptor with it.
    void Release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};
