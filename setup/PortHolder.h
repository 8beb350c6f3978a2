#pragma once
#include <string>

namespace setup {

// The name of a process that has `device` open (as /proc/PID/comm gives it),
// or "" when none can be seen (no such process, or its descriptors are not
// ours to look at). Used to say who holds a busy port.
std::string PortHolder(const std::string& device);

// The reason line for a busy port: the plain sentence, naming the holder
// when one can be seen.
std::string BusyPortReason(const std::string& device);

}  // namespace setup
