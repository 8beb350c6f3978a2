/*
 * Lists the serial devices that exist and turns port list texts and stored names into a device or
 * a list row.
 */
#include "setup/PortScan.h"

#include <filesystem>
#include <system_error>

#include "platform/util/Numbers.h"

namespace setup {

// The name is appended to devDir as it stands, so devDir must end in a slash.
std::vector<std::string> ScanPorts(const std::string& devDir) {
    std::vector<std::string> found;
    for (const char* prefix : {"ttyUSB", "rfcomm", "ttyACM"}) {
        for (int n = 0; n <= 20; ++n) {
            const std::string path = devDir + prefix + std::to_string(n);
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) found.push_back(path);
        }
    }
    return found;
}

bool ModemPort(const std::string& device) { return device.find("/ttyACM") != std::string::npos; }

// "/dev/ttyUSB0 = x" gives "/dev/ttyUSB0"; a text without "=" is not trimmed.
std::string PortDevice(const std::string& portText) {
    const auto eq = portText.find('=');
    if (eq == std::string::npos) return portText;
    return platform::Trim(std::string_view(portText).substr(0, eq));
}

// A part of the entry is enough: "ttyUSB0" finds "/dev/ttyUSB0".
int MatchStoredPort(const std::vector<std::string>& entries, const std::string& stored) {
    if (stored.empty()) return -1;  // an empty name is contained in nothing
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].find(stored) != std::string::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace setup
