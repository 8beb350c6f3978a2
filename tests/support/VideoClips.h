#pragma once
#include <string>

// A test video made by the clip maker from its command-line options (the
// output file's extension picks the codec), kept in a folder shared by every
// test run of this build (and by the sanitizer runs, which name it in
// TORVAN_VIDEO_CLIPS), so each clip is encoded once. Returns its path;
// throws when it cannot be made.
std::string VideoClip(const std::string& options, const std::string& extension);
