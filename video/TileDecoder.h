#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "video/TileClip.h"
#include "video/VideoError.h"

namespace video {

// What decoding may use and report.
struct DecodeOptions {
    // The most tiles across a picture; fewer when the clip is long, so that
    // the whole clip's tiles stay within `budgetBytes`.
    int maxTilesAcross = 320;
    std::size_t budgetBytes = 48u << 20;
    // Set from another thread to stop decoding soon (Decode then returns
    // what it has, with `cancelled` set).
    const std::atomic<bool>* cancel = nullptr;
    // Told the share of the clip decoded so far (0..1), from the decoding thread.
    std::function<void(double)> progress;
};

struct Decoded {
    TileClip clip;
    bool cancelled = false;
};

// Decodes the video file at `path` with GStreamer (any container and codec
// its installed plugins read) into grey tiles per frame. Blocks until the
// end of the file: run it off the window's thread. Throws VideoError.
Decoded DecodeTiles(const std::string& path, const DecodeOptions& options = {});

}  // namespace video
