#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace video {

// How a picture is cut into tiles: square blocks of `tile` pixels, whole
// ones only (a strip at the right or bottom edge narrower than a tile is
// left out).
struct TileLayout {
    int width = 0, height = 0;  // the picture, in pixels
    int tile = 1;               // a tile's side, in pixels
    int across = 0, down = 0;   // tiles per row, rows
    std::size_t Cells() const { return static_cast<std::size_t>(across) * static_cast<std::size_t>(down); }
};

// A decoded video as the lamp reader needs it: every frame's time and the
// mean brightness of each of its tiles, measured on the full picture.
struct TileClip {
    TileLayout layout;
    std::vector<double> times;        // seconds, in order, the first frame's at 0
    std::vector<std::uint8_t> means;  // frame after frame, each row after row
    double nominalPeriod = 0;         // seconds between frames as the file states it; 0 when it varies

    std::size_t Frames() const { return times.size(); }
    std::span<const std::uint8_t> Frame(std::size_t i) const {
        return {means.data() + i * layout.Cells(), layout.Cells()};
    }
};

}  // namespace video
