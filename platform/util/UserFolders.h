#pragma once
#include <string>

namespace platform {

// The file the build puts into the run-time tree it makes; an installed copy
// has none.
inline constexpr const char* kBuildTreeMarker = "build-tree.marker";

enum class UserFiles { Config, Data };

// The folder, with a trailing "/", where the program writes files of `kind`.
// Run from its build tree (the marker beside the program) with a writable
// config/ folder, that folder: settings and records stay with the build. An
// installed copy writes only below the user's XDG folders ($XDG_CONFIG_HOME
// or ~/.config, $XDG_DATA_HOME or ~/.local/share, each + "/torvan/"), never
// below its own prefix, even run as root. "" when neither is known.
std::string UserFolder(const std::string& appDir, UserFiles kind);

}  // namespace platform
