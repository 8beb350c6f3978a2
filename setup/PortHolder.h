#pragma once
#include <string>

namespace setup {

// The name of a process that has `device` open (as /proc/PID/comm gives it),
// or "" when none can be seen (no such process, or its descriptors are not
// ours to look at). Used to say who holds a busy port.
std::string PortHolder(const std::string& device);

// The reason for a busy port in the current language: the sentence, naming
// the holder when one can be seen, then on a second line what to do.
std::string BusyPortReason(const std::string& device);
// The same for a known holder ("" when none can be seen).
std::string BusyPortText(const std::string& holder);

}  // namespace setup
