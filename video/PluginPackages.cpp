#include "video/PluginPackages.h"

#include <array>
#include <utility>

namespace video {

std::string PackageForMissing(const std::string& detail) {
    // What a phone or a camera writes, and the package of Debian 12 that
    // decodes or unpacks it. The most specific names come first.
    static constexpr std::array<std::pair<const char*, const char*>, 13> kPackages{{
        {"video/x-h264", "gstreamer1.0-libav"},
        {"video/x-h265", "gstreamer1.0-libav"},
        {"video/x-divx", "gstreamer1.0-libav"},
        {"video/mpeg", "gstreamer1.0-libav"},
        {"video/x-vp8", "gstreamer1.0-plugins-good"},
        {"video/x-vp9", "gstreamer1.0-plugins-good"},
        {"video/quicktime", "gstreamer1.0-plugins-good"},
        {"video/x-matroska", "gstreamer1.0-plugins-good"},
        {"video/webm", "gstreamer1.0-plugins-good"},
        {"video/x-msvideo", "gstreamer1.0-plugins-good"},
        {"image/jpeg", "gstreamer1.0-plugins-good"},
        {"video/x-theora", "gstreamer1.0-plugins-base"},
        {"application/ogg", "gstreamer1.0-plugins-base"},
    }};
    for (const auto& [media, package] : kPackages)
        if (detail.find(media) != std::string::npos) return package;
    return "";
}

}  // namespace video
