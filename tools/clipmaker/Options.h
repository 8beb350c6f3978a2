#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/clipmaker/ClipMaker.h"

// The clip maker's command line: options that fill a ClipSpec, and the file
// to write.
namespace clipmaker {

// A command line the clip maker cannot follow; the message names the option.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ClipJob {
    ClipSpec spec;
    std::string out;
};

// Reads one clip's options and its output file (the one argument that is no
// option). A relative output file is taken relative to `folder` unless that
// is empty. Without --codec the output file's extension (.webm, .mp4, .avi)
// picks the codec. Throws OptionError, also for options that make a clip
// that cannot be filmed (a variable rate in an AVI, say).
ClipJob ParseClipOptions(const std::vector<std::string>& args, const std::string& folder = "");

// Splits a batch file's line into arguments at white space; an empty line or
// one whose first non-blank character is # gives none.
std::vector<std::string> SplitBatchLine(const std::string& line);

// The options, for --help.
const char* OptionsHelp();

}  // namespace clipmaker
