#pragma once
#include <string>

#include "record/RecordTypes.h"

namespace record {

// This machine's current boot ("" where the system does not say): a process
// id is only meaningful within one boot.
const std::string& ThisBootId();

// Whether the process that began `pending` still runs: the same boot, and
// its process id still taken. A pending entry whose process is gone was ended
// by the program being killed (or the machine going down).
bool StillRunning(const Pending& pending);

}  // namespace record
