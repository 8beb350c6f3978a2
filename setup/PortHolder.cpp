/*
 * Looks for the process that has a serial device open and words the message for a busy port. The
 * search walks the numbered directories of /proc and compares the link of each open descriptor
 * with the device's resolved path. BusyPortReason() does both steps, while BusyPortText() takes a
 * holder already found.
 */
#include "setup/PortHolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "i18n/ResourceStrings.h"

namespace setup {

std::string PortHolder(const std::string& device) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Descriptor links name the real device, so a symbolic link given as the device has to be
    // resolved before comparing.
    const fs::path target = fs::canonical(device, ec);
    if (ec) return "";
    const std::string self = std::to_string(::getpid());
    for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        // Separate from ec, so a process whose descriptors cannot be read is skipped without
        // ending the outer walk.
        std::error_code fdError;
        for (fs::directory_iterator fd(proc->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd->path(), linkError) != target || linkError) continue;
            std::ifstream comm(proc->path() / "comm");
            std::string name;
            std::getline(comm, name);
            if (!name.empty()) return name;
        }
    }
    return "";
}

std::string BusyPortReason(const std::string& device) { return BusyPortText(PortHolder(device)); }

std::string BusyPortText(const std::string& holder) {
    // A holder running as another user (ModemManager runs as root) cannot be
    // seen; what to do is said either way.
    const std::string what =
        holder.empty() ? i18n::Text("setup.busy") : i18n::Text("setup.busy_by") + " " + holder;
    return what + "\n" + i18n::Text("setup.busy_todo");
}

}  // namespace setup
