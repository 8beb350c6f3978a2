#include "video/VideoReading.h"

#include <algorithm>
#include <filesystem>

#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"
#include "diagnostics/SignalTrace.h"
#include "video/FrameTicks.h"
#include "video/LampFinder.h"
#include "video/MotionTracker.h"

namespace video {

namespace {

using diagnostics::LineReading;
using diagnostics::Outcome;
using diagnostics::Procedure;

// The lamp's two levels must stand this far apart from their scatter for a
// reading: closer, a noisy frame could fall to the other level.
constexpr double kClearEnough = 8;
// Reader periods decoded before the first flash.
constexpr std::size_t kLead = 4;

// The longest pause within the unit's output, in reader periods: inside a
// code a digit's pulses are at most TimeoutPulse apart and the next digit
// follows within another TimeoutPulse; inside the ABS group at most
// TimeoutPulseABS. A longer dark stretch lies outside the output or between
// two codes.
int LongestPauseInside(Procedure procedure, const diagnostics::SequenceSettings& s) {
    return procedure == Procedure::AbsReading ? s.TimeoutPulseABS : 2 * s.TimeoutPulse + 1;
}

struct Start {
    std::size_t flash = 0;  // the first flash decoded
    int darkBefore = 0;     // dark periods seen right before it
    bool leftOut = false;   // flashes before it were left out
    bool found = false;
};

// Where decoding starts: at the first flash when at least the longest
// pause inside the output was seen dark before it, otherwise at the first
// flash after such a dark stretch (what came before belongs to a code whose
// beginning the clip missed).
Start FirstWholeFlash(const std::vector<LineReading>& readings, int longestPause) {
    Start start;
    int dark = 0;  // dark periods seen since the last flash (periods without a reading are not dark)
    bool flashSeen = false;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (readings[k] == LineReading::Inactive) ++dark;
        if (readings[k] != LineReading::Active) continue;
        if (dark > longestPause) {
            start.flash = k;
            start.darkBefore = dark;
            start.leftOut = flashSeen;
            start.found = true;
            return start;
        }
        flashSeen = true;
        dark = 0;
    }
    start.leftOut = flashSeen;
    return start;
}

int Sample(LineReading r) {
    using diagnostics::SignalTrace;
    return r == LineReading::None     ? SignalTrace::kGap
           : r == LineReading::Active ? SignalTrace::kLow
                                      : SignalTrace::kHigh;
}

// The readings as the trace shows them: a change between two frames leaves
// a period or two without a reading, shown with the level before it (as the
// decoders take it) so the trace draws its edge; a longer stretch without a
// reading stays a gap.
std::vector<LineReading> Shown(std::vector<LineReading> readings) {
    for (std::size_t k = 0; k < readings.size();) {
        if (readings[k] != LineReading::None || k == 0) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < readings.size() && readings[end] == LineReading::None) ++end;
        if (end < readings.size() && end - k < static_cast<std::size_t>(diagnostics::LineConditioner::kShortestRun))
            std::fill(readings.begin() + static_cast<std::ptrdiff_t>(k),
                      readings.begin() + static_cast<std::ptrdiff_t>(end), readings[k - 1]);
        k = end;
    }
    return readings;
}

void Unclearly(VideoReading& v, Unclear why) {
    v.result.outcome = Outcome::SignalUnclear;
    v.result.codes.clear();
    v.result.pulses = 0;
    v.result.digits.clear();
    v.unclear = why;
}

}  // namespace

VideoReading ReadClip(const TileClip& clip, Procedure procedure, const diagnostics::SequenceSettings& settings,
                      std::optional<std::pair<double, double>> lampAt) {
    VideoReading v;
    v.result.procedure = procedure;
    v.result.settings = settings;
    v.width = clip.layout.width;
    v.height = clip.layout.height;
    const std::vector<FrameMotion> motion = TrackMotion(clip);
    const std::optional<Lamp> lamp =
        lampAt ? LampNear(clip, motion, lampAt->first, lampAt->second) : FindLamp(clip, motion);
    if (!lamp) {
        v.result.outcome = Outcome::LampNotFound;
        return v;
    }
    v.lampFound = true;
    v.lampX = lamp->x;
    v.lampY = lamp->y;
    v.lampRadius = lamp->radius;
    v.previewFrame = static_cast<std::size_t>(std::max_element(lamp->brightness.begin(), lamp->brightness.end()) -
                                              lamp->brightness.begin());
    if (v.previewFrame < lamp->motion.size()) {
        v.previewShiftX = lamp->motion[v.previewFrame].dx * clip.layout.tile;
        v.previewShiftY = lamp->motion[v.previewFrame].dy * clip.layout.tile;
    }
    if (lamp->levels.Clarity() < kClearEnough) {
        Unclearly(v, Unclear::Faint);
        return v;
    }

    const std::vector<LineReading> readings = TicksFromFrames(clip.times, FrameStates(lamp->brightness, lamp->levels));
    const Start start = FirstWholeFlash(readings, LongestPauseInside(procedure, settings));
    v.firstCodeLeftOut = start.leftOut && procedure == Procedure::MotronicReading;
    if (!start.found) {
        // No flash after a long enough dark stretch: the clip starts inside
        // the output (or shows no flash at all) and nothing whole follows.
        if (start.leftOut)
            Unclearly(v, Unclear::StartsInside);
        else
            v.result.outcome = Outcome::LampNotFound;
        return v;
    }
    if (start.leftOut && procedure == Procedure::AbsReading) {
        // One group only: pulses before a long pause are part of it.
        Unclearly(v, Unclear::StartsInside);
        return v;
    }

    const std::size_t from = start.flash >= kLead ? start.flash - kLead : 0;
    std::unique_ptr<diagnostics::TickDecoder> line;
    diagnostics::BlinkCodeLine* engine = nullptr;
    diagnostics::AbsPulseLine* abs = nullptr;
    if (procedure == Procedure::AbsReading) {
        line = std::make_unique<diagnostics::AbsPulseLine>(settings);
        abs = static_cast<diagnostics::AbsPulseLine*>(line.get());
    } else {
        line = std::make_unique<diagnostics::BlinkCodeLine>(settings);
        engine = static_cast<diagnostics::BlinkCodeLine*>(line.get());
    }
    diagnostics::LineDecoding decoding(*line);
    diagnostics::Verdict verdict = diagnostics::Verdict::Decoding;
    const std::vector<LineReading> shown = Shown(readings);
    for (std::size_t k = from; k < readings.size() && verdict == diagnostics::Verdict::Decoding; ++k) {
        v.result.samples.push_back(Sample(shown[k]));
        v.result.inputs.push_back(shown[k] == LineReading::None ? diagnostics::Result::kNoReading : 0);
        verdict = decoding.Push(readings[k]);
    }

    // A digit without pulses is a longer pause inside a code: up to three
    // digit ends and the wait for the next pulse. When the dark before the
    // first flash was shorter than that and the first code has such a digit,
    // the clip may have begun inside it: the code is left out.
    const auto doubtfulFirst = [&] {
        if (!engine || start.darkBefore > 4 * (settings.TimeoutPulse + 1) - 1 || v.result.codes.empty() ||
            v.result.codes.front().find('0') == std::string::npos)
            return false;
        v.result.codes.erase(v.result.codes.begin());
        v.result.digits.erase(
            v.result.digits.begin(),
            v.result.digits.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, v.result.digits.size())));
        v.firstCodeLeftOut = true;
        if (v.result.codes.empty()) Unclearly(v, Unclear::StartsInside);
        return true;
    };

    switch (verdict) {
        case diagnostics::Verdict::Unclear: Unclearly(v, Unclear::Line); return v;
        case diagnostics::Verdict::Interrupted: Unclearly(v, Unclear::Gaps); return v;
        case diagnostics::Verdict::Finished: break;
        case diagnostics::Verdict::Decoding: {
            // The clip ended first. An engine unit's codes finished so far
            // stand; a further one may have followed. An ABS group may have
            // had more pulses.
            if (engine) {
                const auto& decoder = engine->Decoder();
                const int whole = decoder.DigitIndex == 0 ? decoder.CodeIndex : std::min(decoder.CodeIndex, 1);
                for (int c = 0; c < whole && c < 2; ++c)
                    if (!decoder.Codes[static_cast<std::size_t>(c)].Code.empty())
                        v.result.codes.push_back(decoder.Codes[static_cast<std::size_t>(c)].Code);
                if (!v.result.codes.empty()) {
                    const auto& digits = engine->Digits();
                    v.result.digits.assign(digits.begin(),
                                           digits.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                digits.size(), 4 * v.result.codes.size())));
                    v.result.outcome = Outcome::Completed;
                    v.mayHaveMore = true;
                    doubtfulFirst();
                    return v;
                }
            }
            Unclearly(v, Unclear::EndsEarly);
            return v;
        }
    }

    if (engine) {
        const auto& decoder = engine->Decoder();
        v.result.outcome =
            decoder.Stop == diagnostics::DecoderStop::PulseTimeout ? Outcome::PulseTimeout : Outcome::Completed;
        if (v.result.outcome == Outcome::Completed) {
            for (const auto& code : decoder.Codes)
                if (!code.Code.empty()) v.result.codes.push_back(code.Code);
            v.result.digits = engine->Digits();
            doubtfulFirst();
        }
    } else {
        const auto& decoder = abs->Decoder();
        v.result.outcome =
            decoder.Stop == diagnostics::DecoderStop::PulseTimeout ? Outcome::PulseTimeout : Outcome::Completed;
        v.result.pulses = decoder.PulseCount;
        if (v.result.outcome == Outcome::Completed && abs->AnyPulse())
            v.result.digits.push_back({abs->FirstPulse(), abs->LastPulse(), std::to_string(decoder.PulseCount)});
    }
    return v;
}

VideoReading NotRead(Procedure procedure, const diagnostics::SequenceSettings& settings, const VideoError* error) {
    VideoReading v;
    v.result.procedure = procedure;
    v.result.settings = settings;
    v.result.outcome = error ? Outcome::VideoUnreadable : Outcome::Cancelled;
    if (error) {
        v.problem = error->what();
        v.package = error->package();
        v.problemKind = error->kind();
    }
    return v;
}

void NameSource(VideoReading& v, const std::string& path) {
    v.result.video =
        diagnostics::VideoSource{std::filesystem::path(path).filename().string(), v.lampX, v.lampY, v.lampRadius};
}

VideoReading ReadVideoFile(const std::string& path, Procedure procedure, const diagnostics::SequenceSettings& settings,
                           const DecodeOptions& options) {
    VideoReading v;
    try {
        const Decoded decoded = DecodeTiles(path, options);
        v = decoded.cancelled ? NotRead(procedure, settings, nullptr) : ReadClip(decoded.clip, procedure, settings);
    } catch (const VideoError& e) {
        v = NotRead(procedure, settings, &e);
    }
    NameSource(v, path);
    return v;
}

}  // namespace video
