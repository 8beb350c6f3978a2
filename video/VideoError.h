#pragma once
#include <stdexcept>
#include <string>

namespace video {

// A video that could not be read: GStreamer's own reason, and for a codec or
// container this computer cannot decode, the Debian package that can.
class VideoError : public std::runtime_error {
public:
    enum class Kind { Unreadable, MissingPlugin };
    VideoError(Kind kind, const std::string& what, std::string package = "")
        : std::runtime_error(what), kind_(kind), package_(std::move(package)) {}
    Kind kind() const { return kind_; }
    const std::string& package() const { return package_; }

private:
    Kind kind_;
    std::string package_;
};

}  // namespace video
