#pragma once
#include <string>

namespace platform {

// The file the build puts into the run-time tree it makes; an installed copy
// has none.
inline constexpr const char* kBuildTreeMarker = "build-tree.marker";

enum class UserFiles { Config, Data };

// The folder, with a trailing "/", where the program keeps files of `kind`.
//
// The user's data (the workshop history) outlives any copy of the program:
// it lives below $XDG_DATA_HOME (or ~/.local/share) + "/torvan/" for the
// build tree and an installed copy alike, so a `make clean`, a fresh clone
// or a move to the installed copy keeps it.
//
// The settings stay with the copy: beside the program in its build tree
// (the marker beside the program), writable or not (a folder that cannot be
// written is said when saving fails, never swapped for another silently); an
// installed copy never writes below its own prefix, even run as root, and
// keeps them below $XDG_CONFIG_HOME (or ~/.config) + "/torvan/".
//
// "" when the user's folders are not known (no absolute XDG folder or HOME).
std::string UserFolder(const std::string& appDir, UserFiles kind);

// Whether `appDir` is a build tree (it carries the marker).
bool IsBuildTree(const std::string& appDir);

}  // namespace platform
