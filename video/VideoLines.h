#pragma once
#include <string>
#include <vector>

#include "video/VideoReading.h"

namespace video {

// The memo lines of a video reading, in the applied language: the codes'
// texts or the ABS unit's text as a live reading shows them, what to know of
// the reading (a code left out, codes that may follow), or why there is no
// result and what to do about it.
std::vector<std::string> VideoReadingLines(const VideoReading& reading);

}  // namespace video
