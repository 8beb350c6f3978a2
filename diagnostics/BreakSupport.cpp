/*
 * Tells whether a serial port is known to be unable to hold a break, and why. The device path is
 * reduced to a tty name, sysfs gives the driver bound to it, and both are compared with a short
 * table. No result means only that no entry matched.
 */
#include "diagnostics/BreakSupport.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace diagnostics {

namespace {

// Ports that cannot hold a break, matched by the tty's name prefix or by the
// name of its kernel driver.
struct FakedBreak {
    enum class Match { NamePrefix, Driver } match;
    const char* value;
    const char* why;
};

constexpr std::array kFakedBreaks = {
    FakedBreak{FakedBreak::Match::NamePrefix, "rfcomm",
               "Bluetooth serial ports send a break as a short signal and cannot hold it"},
    FakedBreak{FakedBreak::Match::Driver, "ch341-uart",
               "the CH340/CH341 driver simulates a break with one slow NUL byte on chips without a real one"},
};

}  // namespace

std::optional<std::string> FakedBreakReason(const std::string& devicePath, const std::string& sysClassTty) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path device(devicePath);
    // Resolves links, so that an alias yields the real tty name; if that fails, the path is used
    // as given.
    const fs::path resolved = fs::canonical(device, ec);
    const std::string name = (ec ? device : resolved).filename().string();
    if (name.empty()) return std::nullopt;

    std::string driver;
    const fs::path link = fs::path(sysClassTty) / name / "device" / "driver";
    const fs::path target = fs::read_symlink(link, ec);
    // Without a driver link the driver stays empty and only name prefixes can match.
    if (!ec) driver = target.filename().string();

    for (const auto& entry : kFakedBreaks) {
        // "rfcomm" matches rfcomm0, while a driver name must be equal in full.
        const bool hit = entry.match == FakedBreak::Match::NamePrefix ? name.rfind(entry.value, 0) == 0
                                                                      : !driver.empty() && driver == entry.value;
        if (hit) return std::string(entry.why);
    }
    return std::nullopt;
}

}  // namespace diagnostics
