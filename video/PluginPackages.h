#pragma once
#include <string>

namespace video {

// The Debian package whose GStreamer plugin reads what a missing-plugin
// notice names (its installer detail, e.g. "gstreamer|1.0|torvan|H.264
// decoder|decoder-video/x-h264, level=(string)4"); "" when none is known.
std::string PackageForMissing(const std::string& detail);

}  // namespace video
