#pragma once
#include <optional>
#include <string>

#include "diagnostics/Outcome.h"
#include "diagnostics/SequenceSettings.h"
#include "video/TileClip.h"
#include "video/TileDecoder.h"
#include "video/VideoError.h"

namespace video {

// Why a video's reading could not be trusted (outcome SignalUnclear).
enum class Unclear {
    None,
    Faint,         // the lamp's two levels are too close for the picture's noise
    Line,          // the light glitched where it mattered
    Gaps,          // frames were missing where a length mattered
    StartsInside,  // the clip starts inside the unit's output, and nothing complete follows
    EndsEarly,     // the clip ends before the unit's output did
};

// What a video reading found.
struct VideoReading {
    // As a live reading's: the procedure (engine or ABS reading), the
    // outcome (Completed, PulseTimeout, SignalUnclear, LampNotFound or
    // VideoUnreadable), codes or pulses, digits, the trace (one sample per
    // 50 ms from shortly before the first flash decoded) and the timing it
    // was read with.
    diagnostics::Result result;
    Unclear unclear = Unclear::None;
    // The clip starts inside a code: that code was left out, the codes read
    // are the complete ones after it.
    bool firstCodeLeftOut = false;
    // An engine reading whose clip ends before the unit could have sent a
    // further code: the codes read are complete, more may have followed.
    bool mayHaveMore = false;
    // Where the lamp was found, in pixels of the first frame.
    bool lampFound = false;
    double lampX = 0, lampY = 0, lampRadius = 0;
    int width = 0, height = 0;
    std::size_t previewFrame = 0;  // a frame with the lamp lit
    // Where the first frame's picture lies in the preview frame, in pixels
    // (a hand-held phone moved it): the lamp is at (lampX, lampY) + shift there.
    double previewShiftX = 0, previewShiftY = 0;
    // A video that could not be read: GStreamer's reason, and the package
    // with the missing plugin when that was the reason.
    std::string problem;
    std::string package;
    VideoError::Kind problemKind = VideoError::Kind::Unreadable;
};

// Reads the blink code (engine) or pulse group (ABS) a decoded clip shows,
// with the decoders, the glitch filter and the judge of a live reading and
// `settings`' limits. The lamp is found by itself, or near `lampAt` (pixels
// of the first frame) when the user chose it.
VideoReading ReadClip(const TileClip& clip, diagnostics::Procedure procedure,
                      const diagnostics::SequenceSettings& settings,
                      std::optional<std::pair<double, double>> lampAt = std::nullopt);

// A reading that ended without one: decoding cancelled, or the video could
// not be read (`error`).
VideoReading NotRead(diagnostics::Procedure procedure, const diagnostics::SequenceSettings& settings,
                     const VideoError* error);
// Names the file the reading came from, with where its lamp was.
void NameSource(VideoReading& reading, const std::string& path);

// Decodes the file and reads it. A video that cannot be decoded ends as
// VideoUnreadable; a cancelled decoding as Cancelled.
VideoReading ReadVideoFile(const std::string& path, diagnostics::Procedure procedure,
                           const diagnostics::SequenceSettings& settings, const DecodeOptions& options = {});

}  // namespace video
