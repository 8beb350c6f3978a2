#pragma once
#include <string>
#include <vector>

namespace setup {

// Serial devices present below `devDir` ("/dev/" in the program): ttyUSB0 to
// ttyUSB20 by number, then rfcomm0 to rfcomm20, then ttyACM0 to ttyACM20.
std::vector<std::string> ScanPorts(const std::string& devDir = "/dev/");

// The device in a port list text: the text before its first "=", trimmed,
// when it holds one; the whole text otherwise.
// A USB modem port (ttyACM): its driver reports CTS always on, so only the
// smart adapter can work there.
bool ModemPort(const std::string& device);

std::string PortDevice(const std::string& portText);

// The first entry that contains `stored`, or -1 (always for an empty name).
int MatchStoredPort(const std::vector<std::string>& entries, const std::string& stored);

}  // namespace setup
