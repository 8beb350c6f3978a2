#include "record/ProcessIdentity.h"

#include <signal.h>

#include <cerrno>
#include <fstream>

namespace record {

const std::string& ThisBootId() {
    static const std::string id = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string line;
        std::getline(in, line);
        return line;
    }();
    return id;
}

bool StillRunning(const Pending& pending) {
    if (pending.pid <= 0 || pending.bootId.empty() || pending.bootId != ThisBootId()) return false;
    // Signal 0 only asks whether the process exists; EPERM: it does, another user's.
    return ::kill(pending.pid, 0) == 0 || errno == EPERM;
}

}  // namespace record
