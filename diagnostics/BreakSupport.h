#pragma once
#include <optional>
#include <string>

namespace diagnostics {

// The memo line shown when the basic adapter's port cannot hold the ABS reset
// line (a break): the driver refused it, or it is known to fake a break with a
// short pulse.
inline constexpr const char* kBreakNotHeld =
    "This adapter or port cannot hold the reset line: use the smart adapter or another USB serial adapter.";

// Why the port at `devicePath` cannot hold a break, or nothing when no reason
// is known. The tty's name is that of the device file (links resolved); its
// kernel driver is the last part of the link <sysClassTty><name>/device/driver.
// The one table of such ports is in BreakSupport.cpp: Bluetooth serial ports
// (rfcomm) and USB chips whose driver only simulates a break.
std::optional<std::string> FakedBreakReason(const std::string& devicePath,
                                            const std::string& sysClassTty = "/sys/class/tty/");

}  // namespace diagnostics
