#pragma once
#include <string>
#include <vector>

namespace setup {

// Serial devices present below `devDir` ("/dev/" in the program): ttyUSB0 to
// ttyUSB20 by number, then rfcomm0 to rfcomm20.
std::vector<std::string> ScanPorts(const std::string& devDir = "/dev/");

// The first entry that contains `stored`, or -1 (always for an empty name).
int MatchStoredPort(const std::vector<std::string>& entries, const std::string& stored);

}  // namespace setup
