#pragma once
#include <ostream>
#include <string>

#include "diagnostics/SequenceSettings.h"
#include "video/VideoReading.h"

namespace shell {

// torvan --read-video FILE [--abs]: reads the video and prints each code (or
// the ABS pulse count) with its text in the applied language, one a line,
// then the outcome's key ("completed", "signal unclear", "lamp not found",
// ...). What the user should know besides (a code left out, codes that may
// follow, why the signal was unclear, what to install) goes to `err`.
// Returns 0 only for a clean reading: completed, nothing left out, nothing
// that may have followed.
int ReadVideoCommand(const std::string& file, bool abs, const diagnostics::SequenceSettings& settings,
                     std::ostream& out, std::ostream& err);

}  // namespace shell
