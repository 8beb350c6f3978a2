/*
 * Chooses the folder by the first rule that holds: the build tree for settings, then the XDG
 * variable, then HOME.
 */
#include "platform/util/UserFolders.h"

#include <cstdlib>

#include "platform/util/AppDir.h"

namespace platform {

bool IsBuildTree(const std::string& appDir) { return FileExists(appDir + kBuildTreeMarker); }

std::string UserFolder(const std::string& appDir, UserFiles kind) {
    const bool config = kind == UserFiles::Config;
    if (config && IsBuildTree(appDir)) return appDir + "config/";
    // An unset, empty or relative value is passed over, so the result never depends on the working
    // directory here.
    if (const char* xdg = std::getenv(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/torvan/";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + (config ? "/.config" : "/.local/share") + "/torvan/";
    return "";
}

}  // namespace platform
