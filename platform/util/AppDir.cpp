/*
 * Locates the program through /proc and tests for files. Filesystem errors come back as plain
 * values, "./" or false, not as exceptions.
 */
#include "platform/util/AppDir.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramDir() {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return "./";
    return exe.parent_path().string() + "/";
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
