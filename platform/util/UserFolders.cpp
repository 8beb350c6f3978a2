#include "platform/util/UserFolders.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/util/AppDir.h"

namespace platform {

std::string UserFolder(const std::string& appDir, UserFiles kind) {
    const std::string beside = appDir + "config/";
    if (FileExists(appDir + kBuildTreeMarker) && ::access(beside.c_str(), W_OK) == 0) return beside;
    const bool config = kind == UserFiles::Config;
    if (const char* xdg = std::getenv(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/torvan/";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + (config ? "/.config" : "/.local/share") + "/torvan/";
    return "";
}

}  // namespace platform
