#pragma once
#include <string>

namespace platform {

// The directory of the running program file (links resolved), with a trailing "/".
std::string ProgramDir();

// True when `path` names an existing regular file.
bool FileExists(const std::string& path);

}  // namespace platform
