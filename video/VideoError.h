#pragma once
#include <stdexcept>
#include <string>

namespace video {

// A video that could not be read: GStreamer's own reason, and for a codec or
// container this computer cannot decode, the Debian package that can.
class VideoError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,     // GStreamer's reason (in its own words)
        MissingPlugin,  // what is missing (GStreamer's name for it), and the package when known
        NoFile,         // the path
        NoPicture,      // the file holds no video stream
        SizeChanges,    // the picture's size changes within the video
    };
    VideoError(Kind kind, const std::string& what, std::string package = "")
        : std::runtime_error(what), kind_(kind), package_(std::move(package)) {}
    Kind kind() const { return kind_; }
    const std::string& package() const { return package_; }

private:
    Kind kind_;
    std::string package_;
};

}  // namespace video
