#include "tests/support/VideoClips.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Options.h"

namespace {

std::string Folder() {
    const char* shared = std::getenv("TORVAN_VIDEO_CLIPS");
    return shared && *shared ? shared : TORVAN_VIDEO_CLIPS_DEFAULT;
}

}  // namespace

std::string VideoClip(const std::string& options, const std::string& extension) {
    namespace fs = std::filesystem;
    const fs::path folder = Folder();
    fs::create_directories(folder);
    // The name stands for the options: another spec is another file.
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(options + "|" + extension) << "." << extension;
    const fs::path path = folder / name.str();
    if (fs::exists(path)) return path.string();
    // Written under a name of its own and moved in whole, so a test running
    // at the same time never reads half a clip.
    const fs::path part = folder / (name.str() + ".part" + std::to_string(::getpid()) + "." + extension);
    std::vector<std::string> args = clipmaker::SplitBatchLine(options);
    args.push_back(part.string());
    const clipmaker::ClipJob job = clipmaker::ParseClipOptions(args);
    clipmaker::WriteClip(job.spec, job.out);
    fs::rename(part, path);
    return path.string();
}
