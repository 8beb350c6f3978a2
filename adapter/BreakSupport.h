#pragma once
#include <optional>
#include <string>
#include <vector>

namespace adapter {

// Why a basic adapter's port cannot hold the ABS reset line (a break).
struct BreakLimit {
    enum class Why {
        Bluetooth,  // rfcomm ports send a break as a short signal
        Driver,     // the USB chip's driver only simulates a break
        Refused,    // the driver refused the break when it was asked for
    } why = Why::Refused;
    std::string driver;  // Driver: the kernel driver's name
    bool operator==(const BreakLimit&) const = default;
};

// Why the port at `devicePath` cannot hold a break, or nothing when no reason
// is known. The tty's name is that of the device file (links resolved); its
// kernel driver is the last part of the link <sysClassTty><name>/device/driver.
// The one table of such ports is in BreakSupport.cpp: Bluetooth serial ports
// (rfcomm) and USB chips whose driver only simulates a break.
std::optional<BreakLimit> FakedBreak(const std::string& devicePath, const std::string& sysClassTty = "/sys/class/tty/");

// The warning in the current language: what cannot be done, why, what to use
// instead; one text per line.
std::vector<std::string> BreakWarningLines(const BreakLimit& limit);
// The same, short enough for one line of a status text.
std::string BreakWarningText(const BreakLimit& limit);

}  // namespace adapter
